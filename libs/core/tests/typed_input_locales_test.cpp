// Typed input under regional locales. Every locale here is built from the
// presets; nothing depends on the machine's own settings.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/date_serial.h"
#include "core/typed_input.h"
#include "this_year.h"

namespace core {
namespace typed_input_locales_test {

// A tag without a preset records a failure but still returns a usable locale, so the remaining
// cases run under the default one and their mismatches follow from that first failure. EXPECT is
// needed here because a gtest ASSERT can only return from a void function.
NumberLocale locale_of(std::string_view tag) {
  std::optional<NumberLocale> locale = locale_from_tag(tag);
  EXPECT_TRUE(locale) << tag;
  return locale ? *locale : default_locale();
}

using testdates::this_year_serial;

struct Case {
  std::string_view text;
  std::optional<double> value;  // none: not a number
  // Compared only when a value is expected, so rows without a number leave it empty. On a number
  // row an empty string is a real expectation: the text must suggest no format.
  std::string_view format;
};

// The tag only labels the trace and the locale alone decides the parse, so a locale with changed
// separators can come with a free label such as "en-US ,.".
void expect_cases(std::string_view tag, const NumberLocale& locale, std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + std::string(c.text) + "' under " + std::string(tag));
    std::optional<ParsedNumber> parsed = parse_number_input(c.text, false, locale);
    if (!c.value) {
      // The streamed values are evaluated only when the check fails, which is when parsed holds
      // something to dereference.
      EXPECT_FALSE(parsed) << "gave " << parsed->value << " " << parsed->format;
      continue;
    }
    // A failure here leaves this helper only: the remaining cases of the same list are skipped,
    // while the calling test goes on with its next list.
    ASSERT_TRUE(parsed);
    // Allows a few units in the last place, since expected times are quotients such as 12.5 / 24
    // that need not round the way the parser's own sum does.
    EXPECT_DOUBLE_EQ(parsed->value, *c.value);
    EXPECT_EQ(parsed->format, c.format);
  }
}

// For locales taken unchanged from a preset, where the tag serves both as the lookup key and as
// the trace label.
void expect_cases(std::string_view tag, std::initializer_list<Case> cases) {
  expect_cases(tag, locale_of(tag), cases);
}

const std::nullopt_t no = std::nullopt;

// The dot has two roles here. Followed by three digits it groups ("1.234.567"), and with a shorter
// group it separates day and month, so "1.2" is 1 February. Currency formats put the symbol after
// the number even when it was typed in front: "€ 12" and "12 €" give the same format.
TEST(TypedInputGerman, NumbersCurrencyAndDates) {
  expect_cases("de-DE", {
                            {"1.234,5", 1234.5, "#,##0.00"},
                            {"1.234.567", 1234567, "#,##0"},
                            {"1,5", 1.5, ""},
                            {"-1,5", -1.5, ""},
                            {"1,5%", 0.015, "0.00%"},
                            {"1e3", 1000, "0.00E+00"},
                            {"12,5 €", 12.5, "#,##0.00 [$€-407]"},
                            {"12 €", 12, "#,##0 [$€-407]"},
                            {"€ 12", 12, "#,##0 [$€-407]"},
                            {"-12,5 €", -12.5, "#,##0.00 [$€-407]"},
                            {"€-3", -3, "#,##0 [$€-407]"},
                            {"(1.000 €)", -1000, "#,##0 [$€-407]"},
                            {"1.2", this_year_serial(2, 1), "d-mmm"},  // short group, so a date
                            {"1.5", this_year_serial(5, 1), "d-mmm"},
                            {"14.3.2024", 45365, "m/d/yyyy"},
                            {"14.03.24", 45365, "m/d/yyyy"},
                            {"14/3/2024", 45365, "m/d/yyyy"},
                            {"2024-03-14", 45365, "yyyy-mm-dd"},
                            {"14 märz 2024", 45365, "d-mmm-yy"},
                            {"14 MÄRZ 2024", 45365, "d-mmm-yy"},
                            {"14-Mrz-2024", 45365, "d-mmm-yy"},
                            {"Jan 5, 2024", 45296, "d-mmm-yy"},  // English names work everywhere
                            {"14. März 2024", no, ""},           // "14." keeps its dot
                            {"3/14/2024", no, ""},               // day 3 of month 14
                            {"12:30", 12.5 / 24, "h:mm"},
                            {"0:00:15,5", 15.5 / 86400, "mm:ss.0"},
                            {"7 pm", 19.0 / 24, "h:mm AM/PM"},
                            {"14.3.2024 18:00", 45365.75, "m/d/yyyy h:mm"},
                            {"1 1/2", 1.5, "# ?/?"},
                            {"$5", no, ""},
                            {"1.234,5.6", no, ""},
                            {"1,234", 1.234, ""},  // the comma is the decimal separator here
                        });
}

// A plain space, U+00A0 and U+202F all group digits, but only in threes: "1 234,5" is 1234.5 while
// "1 23" is refused. "1 1/2" must still read as a fraction although the space is also the group
// separator, and a space may stand before "%" or the currency symbol.
TEST(TypedInputFrench, SpaceGroupsAndCurrencyAfter) {
  expect_cases("fr-FR", {
                            {"1 234,5", 1234.5, "#,##0.00"},
                            {"1\u202F234,5", 1234.5, "#,##0.00"},
                            {"1\u00A0234", 1234, "#,##0"},
                            {"12 345 678", 12345678, "#,##0"},
                            {"12 €", 12, "#,##0 [$€-40C]"},
                            {"12\u00A0€", 12, "#,##0 [$€-40C]"},
                            {"1 234,56 €", 1234.56, "#,##0.00 [$€-40C]"},
                            {"-3,5 %", -0.035, "0.00%"},
                            {"14/03/2024", 45365, "m/d/yyyy"},
                            {"14.3.2024", 45365, "m/d/yyyy"},  // two dots make "." a separator
                            {"14 mars 2024", 45365, "d-mmm-yy"},
                            {"5 janv. 2024", 45296, "d-mmm-yy"},
                            {"5 FÉVRIER 2024", *date_to_serial(false, 2024, 2, 5), "d-mmm-yy"},
                            {"1/2", this_year_serial(2, 1), "d-mmm"},
                            {"1 1/2", 1.5, "# ?/?"},
                            {"1.5", no, ""},  // neither separator, and one dot is no date
                            {"1 23", no, ""},
                            {"1,2,3", no, ""},
                        });
}

// The order of day and month comes from the locale: "1/2" is 1 February under en-GB, and
// "3/14/2024" fails there because there is no month 14. A month with a year stands for the first
// of that month, so "12/2024" is 45627. The format stays "m/d/yyyy" even where the day was typed
// first.
TEST(TypedInputOtherRegions, Table) {
  expect_cases("en-GB", {
                            {"14/3/2024", 45365, "m/d/yyyy"},
                            {"3/14/2024", no, ""},
                            {"14.3.2024", 45365, "m/d/yyyy"},
                            {"1/2", this_year_serial(2, 1), "d-mmm"},
                            {"12/2024", 45627, "mmm-yy"},
                            {"£5", 5, "[$£-809]#,##0"},
                            {"£1,234.50", 1234.5, "[$£-809]#,##0.00"},
                            {"$5", no, ""},
                        });
  expect_cases("ru-RU", {
                            {"1 234,5", 1234.5, "#,##0.00"},
                            {"1 234 ₽", 1234, "#,##0 [$₽-419]"},
                            {"5 март 2024", *date_to_serial(false, 2024, 3, 5), "d-mmm-yy"},
                            {"5 ЯНВ 2024", 45296, "d-mmm-yy"},
                            {"5.1.2024", 45296, "m/d/yyyy"},
                        });
  // Dates are read year first: "24/3/14" is 14 March 2024, the same serial as "2024/3/14", though
  // only the four-digit year gives "yyyy-mm-dd". In "5 5月 2024" the month name itself starts with
  // a digit and must not be taken for a second day number.
  expect_cases("ja-JP", {
                            {"24/3/14", 45365, "m/d/yyyy"},
                            {"2024/3/14", 45365, "yyyy-mm-dd"},
                            {"3/14", this_year_serial(3, 14), "d-mmm"},
                            {"¥1,000", 1000, "[$¥-411]#,##0"},
                            {"3:00 午後", 15.0 / 24, "h:mm AM/PM"},
                            {"5 5月 2024", *date_to_serial(false, 2024, 5, 5), "d-mmm-yy"},
                        });
  expect_cases("ko-KR", {
                            {"3:00 오후", 15.0 / 24, "h:mm AM/PM"},
                            {"₩1,000", 1000, "[$₩-412]#,##0"},
                        });
  expect_cases("zh-TW", {{"NT$100", 100, "[$NT$-404]#,##0"}});
  expect_cases("pt-BR", {
                            {"R$ 1.234,56", 1234.56, "[$R$-416] #,##0.00"},
                            {"5 março 2024", *date_to_serial(false, 2024, 3, 5), "d-mmm-yy"},
                        });
  expect_cases("nl-NL", {
                            {"€ 5", 5, "[$€-413] #,##0"},
                            {"14-3-2024", 45365, "m/d/yyyy"},
                            {"5 mrt 2024", *date_to_serial(false, 2024, 3, 5), "d-mmm-yy"},
                        });
  expect_cases("es-ES", {
                            {"5 ene. 2024", 45296, "d-mmm-yy"},
                            {"14 marzo 2024", 45365, "d-mmm-yy"},
                            {"1.000,5 €", 1000.5, "#,##0.00 [$€-C0A]"},
                        });
  // The afternoon marker adds twelve hours, so "7 odp." is 19 / 24, and the dot that ends it
  // belongs to the marker. In "1 234 Kč" the first space groups digits and the second sets off the
  // currency.
  expect_cases("cs-CZ", {
                            {"7 odp.", 19.0 / 24, "h:mm AM/PM"},
                            {"7 dop.", 7.0 / 24, "h:mm AM/PM"},
                            {"5 ČERVENEC 2024", *date_to_serial(false, 2024, 7, 5), "d-mmm-yy"},
                            {"1 234 Kč", 1234, "#,##0 [$Kč-405]"},
                        });
  expect_cases("vi-VN", {
                            {"7 CH", 19.0 / 24, "h:mm AM/PM"},
                            {"1.000 ₫", 1000, "#,##0 [$₫-42A]"},
                        });
  // The space typed after the symbol does not reach the format. The pt-BR and nl-NL formats above
  // do have one, so that spacing follows the locale and not the text.
  expect_cases("id-ID", {{"Rp 5.000", 5000, "[$Rp-421]#,##0"}});
  // "grudnia" is the inflected month name used inside a date, which must be recognised as well as
  // the base form.
  expect_cases("pl-PL", {
                            {"1 234,5 zł", 1234.5, "#,##0.00 [$zł-415]"},
                            {"2 grudnia 2026", 46358, "d-mmm-yy"},
                        });
}

TEST(TypedInputCustomSeparators, EnglishPresetWithSwappedSeparators) {
  // The decimal separator is passed before the group separator. Only these two change: the dates
  // stay month first and the currency stays "$", as the cases below show.
  const NumberLocale swapped = locale_with_separators(default_locale(), U',', U'.');
  expect_cases("en-US ,.", swapped,
               {
                   {"1.234,5", 1234.5, "#,##0.00"},
                   {"$5", 5, R"("$"#,##0)"},
                   {"5$", 5, R"("$"#,##0)"},  // only the default locale restricts "$" to the front
                   {"1.2", no, ""},           // one dot and a pattern without dots: no date
                   {"3/14/2024", 45365, "m/d/yyyy"},
               });
}

// "*" reads as a multiplication and is refused, so "2*3" stays text; "+" may
// separate, yet a leading "+" and the one after an exponent's "E" stay signs.
TEST(TypedInputCustomSeparators, PlusMaySeparateAndStarMayNot) {
  // With "*" refused the decimal separator is still the preset's comma, which is why "2,3" reads
  // as 2.3.
  const NumberLocale star = locale_with_separators(locale_of("de-DE"), U'*', U'\'');
  expect_cases("de-DE *'", star, {{"2*3", no, ""}, {"2,3", 2.3, ""}});
  // In "-1+5" the minus is a sign and the plus a decimal point, giving -1.5 and not a sum. The dot
  // is now neither separator, so "2.3" is no number.
  const NumberLocale plus_decimal = locale_with_separators(default_locale(), U'+', U',');
  expect_cases("en-US +,", plus_decimal,
               {
                   {"2+3", 2.3, ""},
                   {"+5", 5, ""},
                   {"-1+5", -1.5, ""},
                   {"1E+5", 100000, "0.00E+00"},
                   {"1,234+5", 1234.5, "#,##0.00"},
                   {"2.3", no, ""},
               });
  // As group separator "+" needs three digits after it, as in "1+234.5". In "2E+3" it follows the
  // exponent letter and must not be dropped as grouping, though here the value would come out the
  // same.
  const NumberLocale plus_group = locale_with_separators(default_locale(), U'.', U'+');
  expect_cases("en-US .+", plus_group, {{"1+234.5", 1234.5, "#,##0.00"}, {"2E+3", 2000, "0.00E+00"}});
}

// Names match whole and without regard to case, also beyond ASCII ("ČERVENEC", "ЯНВАРЬ"). A mere
// prefix is refused: "März" and "mrz" are month 3 but "mär" is none. Base and inflected forms both
// count, as in "ČERVENEC" and "července", and under ja-JP the bare digit "5" does too.
TEST(MonthFromNameRegional, Table) {
  const struct {
    std::string_view tag, text;
    std::optional<int> month;
  } cases[] = {
      {"de-DE", "März", 3},
      {"de-DE", "mrz", 3},
      {"de-DE", "MAI", 5},
      {"de-DE", "mär", std::nullopt},
      {"fr-FR", "févr.", 2},
      {"fr-FR", "FÉVRIER", 2},
      {"fr-FR", "mars", 3},
      {"ru-RU", "ЯНВАРЬ", 1},
      {"ru-RU", "янв", 1},
      {"pl-PL", "PAŹDZIERNIK", 10},
      {"vi-VN", "THÁNG MƯỜI HAI", 12},
      {"vi-VN", "thg12", 12},
      {"cs-CZ", "ČERVENEC", 7},
      {"cs-CZ", "čvc", 7},
      {"cs-CZ", "července", 7},
      {"pl-PL", "GRUDNIA", 12},
      {"ru-RU", "декабря", 12},
      {"ja-JP", "5", 5},
      {"ja-JP", "5月", 5},
      {"nl-NL", "mei", 5},
      {"nl-NL", "sept", 9},
      {"zh-TW", "十二月", 12},
      {"it-IT", "dicembre", 12},
      {"de-DE", "", std::nullopt},
      {"de-DE", "Monat", std::nullopt},
  };
  // Each row looks its locale up again by tag, so the rows do not depend on one another or on
  // their order.
  for (const auto& c : cases)
    EXPECT_EQ(month_from_name(c.text, locale_of(c.tag)), c.month) << c.tag << " " << c.text;
}

TEST(ParseInputRegional, BooleansAndErrorsStayEnglish) {
  const NumberLocale de = locale_of("de-DE");
  // The outer spaces are trimmed before the number is read, and the locale's separators still
  // apply after that.
  ParsedInput number = parse_input(" 1.234,5 ", false, de);
  EXPECT_TRUE(number.value == Value::number(1234.5));
  EXPECT_EQ(number.format, "#,##0.00");
  // The German word for true comes back as text under the German locale, while the English word
  // gives a boolean. Only numbers, dates and currency follow the locale.
  EXPECT_TRUE(parse_input("WAHR", false, de).value == Value::text("WAHR"));
  EXPECT_TRUE(parse_input("true", false, de).value == Value::boolean(true));
  EXPECT_TRUE(parse_input("#N/A", false, de).value == Value::error(CellError::NA));
  ParsedInput money = parse_input("12,5 €", false, de);
  EXPECT_TRUE(money.value == Value::number(12.5));
  EXPECT_EQ(money.format, "#,##0.00 [$€-407]");
}

}  // namespace typed_input_locales_test
}  // namespace core
