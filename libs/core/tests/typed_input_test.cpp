/*
 * Checks how typed text becomes a value and a suggested number format under the default locale and
 * a few hand-built ones. Tables of texts go through parse_number_input, which yields a number with
 * its format or nothing, and through parse_input, which also tells booleans, errors and plain text
 * apart. Further tests cover the narrower readers for times, date parts and month names. The last
 * test compares the direct reading of plain decimals with the full recognizers, bit for bit. Dates
 * are expected as serials, where 45365 is 14 March 2024 in the 1900 system.
 */
#include "core/typed_input.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <vector>
#include <cmath>
#include <string>

#include "core/date_serial.h"
#include "this_year.h"

namespace core {
namespace {

using testdates::this_year_serial;

struct NumberCase {
  std::string_view text;
  double value;
  std::string_view format;
};

// Stops at the first text that does not parse, since parsed cannot be dereferenced then; the later
// cases of that list do not run. A wrong value or format only records a failure and goes on. The
// trace names the text, which the failure message alone would not show.
void expect_numbers(const NumberLocale& locale, std::initializer_list<NumberCase> cases,
                    bool date1904 = false) {
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(std::string("'") + std::string(c.text) + "' under " + std::string(locale.preset->tag));
    std::optional<ParsedNumber> parsed = parse_number_input(c.text, date1904, locale);
    ASSERT_TRUE(parsed);
    EXPECT_DOUBLE_EQ(parsed->value, c.value);
    EXPECT_EQ(parsed->format, c.format);
  }
}

void expect_not_numbers(const NumberLocale& locale, std::initializer_list<std::string_view> texts) {
  for (std::string_view text : texts) {
    std::optional<ParsedNumber> parsed = parse_number_input(text, false, locale);
    // The message dereferences parsed, which is sound because gtest evaluates it only when the
    // check fails and parsed holds a number.
    EXPECT_FALSE(parsed) << "'" << text << "' under " << locale.preset->tag << " gave " << parsed->value
                         << " " << parsed->format;
  }
}

// The format records the kind of text, not its exact digits: one decimal typed already gives two
// places, so "12.5%" suggests "0.00%". Percent wins over grouping, so "1,000%" is 10 with "0%".
// Each pair of parentheses flips the sign, which makes "(5)" -5 but "((5))" 5 again. A sign may
// stand on either side of the currency symbol.
TEST(ParseNumberInput, PlainGroupedPercentCurrencyExponent) {
  expect_numbers(default_locale(), {
                                       {"0", 0, ""},
                                       {"42", 42, ""},
                                       {"-42", -42, ""},
                                       {"+42", 42, ""},
                                       {"- 42", -42, ""},
                                       {"3.25", 3.25, ""},
                                       {".5", 0.5, ""},
                                       {"1234.", 1234, ""},
                                       {"1,234", 1234, "#,##0"},
                                       {"1,234.5", 1234.5, "#,##0.00"},
                                       {"12,345,678", 12345678, "#,##0"},
                                       {"-1,234,567.25", -1234567.25, "#,##0.00"},
                                       {"12%", 0.12, "0%"},
                                       {"12.5%", 0.125, "0.00%"},
                                       {"-12 %", -0.12, "0%"},
                                       {"1,000%", 10, "0%"},
                                       {"$1,000", 1000, R"("$"#,##0)"},
                                       {"$5", 5, R"("$"#,##0)"},
                                       {"$ 5.5", 5.5, R"("$"#,##0.00)"},
                                       {"$-5", -5, R"("$"#,##0)"},
                                       {"-$5", -5, R"("$"#,##0)"},
                                       {"$1,234.50", 1234.5, R"("$"#,##0.00)"},
                                       {"1e5", 100000, "0.00E+00"},
                                       {"1.5E-3", 0.0015, "0.00E+00"},
                                       {"2E+3", 2000, "0.00E+00"},
                                       {"1e-400", 0, "0.00E+00"},  // underflows to zero, still finite
                                       {"(1,000)", -1000, "#,##0"},
                                       {"(5)", -5, ""},
                                       {"( 5 )", -5, ""},
                                       {"((5))", 5, ""},
                                       {"($5)", -5, R"("$"#,##0)"},
                                       {"(12%)", -0.12, "0%"},
                                   });
}

// Two-digit years split between 29 and 30: "1/2/29" is in 2029 and "1/2/30" in 1930. Serial 60 is
// 29 February 1900, a day that the 1900 date system has although the calendar does not. From 24
// hours on the format becomes "[h]:mm:ss", so "25:00" keeps its full count. A date with a time
// adds the two, so 10:30 pm gives 45365 + 22.5 / 24 = 45365.9375, and the format is "m/d/yyyy
// h:mm" however the date was written.
TEST(ParseNumberInput, FractionsTimesDates) {
  expect_numbers(default_locale(),
                 {
                     {"1 1/2", 1.5, "# ?/?"},
                     {"-1 1/2", -1.5, "# ?/?"},
                     {"0 3/4", 0.75, "# ?/?"},
                     {"2  1/4", 2.25, "# ?/?"},
                     {"12:30", 12.5 / 24, "h:mm"},
                     {"12:30:15", (12 * 3600 + 30 * 60 + 15) / 86400.0, "h:mm:ss"},
                     {"7 pm", 19.0 / 24, "h:mm AM/PM"},
                     {"7PM", 19.0 / 24, "h:mm AM/PM"},
                     {"7:15 a", (7 * 60 + 15) / 1440.0, "h:mm AM/PM"},
                     {"7:15:30 p", (19 * 3600 + 15 * 60 + 30) / 86400.0, "h:mm:ss AM/PM"},
                     {"12 am", 0, "h:mm AM/PM"},
                     {"12 pm", 0.5, "h:mm AM/PM"},
                     {"25:00", 25.0 / 24, "[h]:mm:ss"},
                     {"24:00:00", 1, "[h]:mm:ss"},
                     {"0:01:02.5", 62.5 / 86400, "mm:ss.0"},
                     {"0:0:5.", 5 / 86400.0, "mm:ss.0"},
                     {"3/14/2024", 45365, "m/d/yyyy"},
                     {"3-14-2024", 45365, "m/d/yyyy"},
                     {"3/14/24", 45365, "m/d/yyyy"},
                     {"1/2/29", *date_to_serial(false, 2029, 1, 2), "m/d/yyyy"},
                     {"1/2/30", *date_to_serial(false, 1930, 1, 2), "m/d/yyyy"},
                     {"2024-03-14", 45365, "yyyy-mm-dd"},
                     {"2024/3/14", 45365, "yyyy-mm-dd"},
                     {"1.2.3", *date_to_serial(false, 2003, 1, 2), "m/d/yyyy"},
                     {"2/29/1900", 60, "m/d/yyyy"},
                     {"2/29/2024", 45351, "m/d/yyyy"},
                     {"1/2", this_year_serial(1, 2), "d-mmm"},
                     {"12/31", this_year_serial(12, 31), "d-mmm"},
                     {"1 /2", this_year_serial(1, 2), "d-mmm"},  // no fraction without a numerator
                     {"12/2024", 45627, "mmm-yy"},
                     {"Jan 5, 2024", 45296, "d-mmm-yy"},
                     {"jan 5 2024", 45296, "d-mmm-yy"},
                     {"5 January 2024", 45296, "d-mmm-yy"},
                     {"5-jan-2024", 45296, "d-mmm-yy"},
                     {"5-Sept-24", 45540, "d-mmm-yy"},
                     {"jan-24", 45292, "mmm-yy"},
                     {"December/2024", 45627, "mmm-yy"},
                     {"5-mar", this_year_serial(3, 5), "d-mmm"},
                     {"3/14/2024,", 45365, "m/d/yyyy"},
                     {"3/14/2024 10:30 pm", 45365.9375, "m/d/yyyy h:mm"},
                     {"3/14/2024 10:30\u00A0pm", 45365.9375, "m/d/yyyy h:mm"},
                     {"3/14/2024 10:30", 45365 + 10.5 / 24, "m/d/yyyy h:mm"},
                     {"Jan 5, 2024 6:00", 45296.25, "m/d/yyyy h:mm"},
                     {"2024-03-14   12:00  am", 45365, "m/d/yyyy h:mm"},
                     {"(3/14/2024)", -45365, "m/d/yyyy"},
                     {"(12:30)", -12.5 / 24, "h:mm"},
                 });
}

// Many of these are one step away from an accepted text. "1:02.5" fails because decimal seconds
// need all three parts, as in "0:01:02.5". "5 Jan" fails although "5-mar" is a date, and "1e999"
// fails although "1e-400" passes as zero. Groups need exactly three digits, minutes and seconds
// stay below 60, and an hour with a marker cannot be 13.
TEST(ParseNumberInput, NotNumbers) {
  expect_not_numbers(default_locale(), {
                                           "",
                                           "abc",
                                           "1,23",
                                           ",123",
                                           "1,2345",
                                           "1,234,56",
                                           "1.2.3.4",
                                           "%",
                                           "$",
                                           "$%",
                                           "--5",
                                           "+-5",
                                           "5-",
                                           "1e",
                                           "e5",
                                           "1e5e5",
                                           "1..2",
                                           "(abc)",
                                           "()",
                                           "(5",
                                           "5)",
                                           "1e999",
                                           "inf",
                                           "nan",
                                           "1 1/0",
                                           "1 1/",
                                           "x 1/2",
                                           "1 1/2/3",
                                           "1 one/2",
                                           "13 pm",
                                           "1:02.5",
                                           "1:60",
                                           "1:00:60",
                                           "10000:00",
                                           "1:2:3:4",
                                           ":30",
                                           "12:",
                                           "1::2",
                                           "pm",
                                           "2/30/2024",
                                           "1/2/1899",
                                           "2/29/2023",
                                           "13/2024",
                                           "0/5",
                                           "ja-24",
                                           "5-ja-2024",
                                           "Jan 32, 2024",
                                           "Foo 5, 2024",
                                           "5 Jan",
                                           "Jan 5 2024 x",
                                           "3/14/2024 25 pm",
                                           "€5",
                                           "5 $",
                                           "x 3/14/2024 10:30 pm",
                                           "1 234",
                                           "12:30 xm",
                                           "0:0:1.2.3",
                                           "1:2:3,5",
                                       });
}

// The 1904 system counts from 1 January 1904 as day 0, so serials are 1462 lower: 14 March 2024 is
// 43903. A time without a date has no day count to shift and keeps its value.
TEST(ParseNumberInput, DateSystems) {
  expect_numbers(default_locale(),
                 {
                     {"3/14/2024", 45365 - 1462, "m/d/yyyy"},
                     {"1/1/1904", 0, "m/d/yyyy"},
                     {"1/2/1904", 1, "m/d/yyyy"},
                     {"12:30", 12.5 / 24, "h:mm"},
                 },
                 /*date1904=*/true);
  // February 29, 1900 exists only in the 1900 system; dates before 1904 not
  // at all in the other.
  EXPECT_FALSE(parse_number_input("2/29/1900", true, default_locale()));
  // This is the day before day 0; it is refused and not given as -1.
  EXPECT_FALSE(parse_number_input("12/31/1903", true, default_locale()));
  EXPECT_TRUE(parse_number_input("2/29/1900", false, default_locale()));
}

// A marker with a space of its own (no preset has one) still ends a date and
// time.
TEST(ParseNumberInput, DateAndTimeWithSpacedMarker) {
  // The locale below holds a pointer to this copy and not the preset itself, so the copy must
  // outlive every parse that uses the locale.
  LocalePreset spaced = en_us_preset();
  spaced.am_text = "a. m.";
  spaced.pm_text = "p. m.";
  const NumberLocale locale{&spaced, '.', ','};
  std::optional<ParsedNumber> parsed = parse_number_input("3/14/2024 10:30 p. m.", false, locale);
  ASSERT_TRUE(parsed);
  EXPECT_DOUBLE_EQ(parsed->value, 45365.9375);
  EXPECT_EQ(parsed->format, "m/d/yyyy h:mm");
  // An unknown marker of the same shape must fail the whole text; the date and time before it are
  // not returned on their own.
  EXPECT_FALSE(parse_number_input("3/14/2024 10:30 x. m.", false, locale));
}

// The quotient 1e308 / 1e-308 exceeds the range of a double and becomes infinity. The parser still
// reports a number here, so its callers must check for a finite value; parse_input turns the same
// text into a Num error, as the Kinds table shows.
TEST(ParseNumberInput, HugeFractionIsNotFinite) {
  std::optional<ParsedNumber> parsed = parse_number_input("1 1e308/1e-308", false, default_locale());
  ASSERT_TRUE(parsed);
  EXPECT_TRUE(std::isinf(parsed->value));
  EXPECT_EQ(parsed->format, "# ?/?");
}

TEST(ParseNumberInput, PathologicalInputsStayBounded) {
  // Deep parentheses, long runs of spaces and long digit strings finish
  // quickly and without exhausting the stack.
  const std::string deep = std::string(200000, '(') + "5" + std::string(200000, ')');
  // The 200000 pairs are an even number of sign flips, so the result is 5 and not -5.
  std::optional<ParsedNumber> parsed = parse_number_input(deep, false, default_locale());
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->value, 5);

  // The long runs of spaces lie between a valid date and a valid time, with a stray "x" in the
  // middle. Retrying the split at each space would take time quadratic in their length.
  const std::string spaced = "3/14/2024" + std::string(200000, ' ') + "x" + std::string(200000, ' ') + "1:00";
  EXPECT_FALSE(parse_number_input(spaced, false, default_locale()));
  // Without the "x" the same long gap is accepted as one separator: 6:00 adds a quarter of a day.
  const std::string spaced_ok = "3/14/2024" + std::string(200000, ' ') + "6:00";
  parsed = parse_number_input(spaced_ok, false, default_locale());
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->value, 45365.25);

  // 5000 digits lie far above the largest double, about 1.8e308, so the text is refused and not
  // read as infinity.
  const std::string digits(5000, '7');
  EXPECT_FALSE(parse_number_input(digits, false, default_locale()));  // not finite
  // The opposite end of the range: a value too small for a double rounds to zero and still counts
  // as a number.
  const std::string small = "0." + std::string(5000, '0') + "1";
  parsed = parse_number_input(small, false, default_locale());
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->value, 0);
  EXPECT_FALSE(parse_number_input(std::string(100000, ' ') + "x y", false, default_locale()));
}

// A leading apostrophe forces text and is dropped, and the rest is kept as typed, spaces included:
// "' 12 " gives " 12 ". Without it, outer white space, U+00A0 and U+3000 among it, is ignored when
// looking for numbers, booleans and errors, but text such as " abc " keeps its spaces. A text
// starting with "=" comes back as text, since formulas are not read here.
TEST(ParseInput, Kinds) {
  const struct {
    std::string_view text;
    Value value;
    std::string_view format;
  } cases[] = {
      {"", Value(), ""},
      {"  TRUE ", Value::boolean(true), ""},
      {"false", Value::boolean(false), ""},
      {"FaLsE", Value::boolean(false), ""},
      {"#n/a", Value::error(CellError::NA), ""},
      {" #DIV/0! ", Value::error(CellError::Div0), ""},
      {"#REF!", Value::error(CellError::Ref), ""},
      {"'=1", Value::text("=1"), ""},
      {"'", Value::text(""), ""},
      {"' 12 ", Value::text(" 12 "), ""},
      {"'TRUE", Value::text("TRUE"), ""},
      {" abc ", Value::text(" abc "), ""},
      {"=1+2", Value::text("=1+2"), ""},
      {"truth", Value::text("truth"), ""},
      {" 1,234 ", Value::number(1234), "#,##0"},
      {"\t12%\n", Value::number(0.12), "0%"},
      {"\u00A042\u3000", Value::number(42), ""},
      {"3/14/2024", Value::number(45365), "m/d/yyyy"},
      {"1 1e308/1e-308", Value::error(CellError::Num), "# ?/?"},
      {"1e999", Value::text("1e999"), ""},
  };
  for (const auto& c : cases) {
    ParsedInput parsed = parse_input(c.text, false, default_locale());
    EXPECT_TRUE(parsed.value == c.value) << "'" << c.text << "'";
    EXPECT_EQ(parsed.format, c.format) << "'" << c.text << "'";
    // The shortcut for the default locale must give the same value; its format is not compared.
    ParsedInput again = parse_input_default(c.text, false);
    EXPECT_TRUE(again.value == c.value) << "'" << c.text << "'";
  }
}

// Unlike parse_input this gives only an optional number: the value is already scaled ("50%" is
// 0.5), and text or empty input gives none. The variant with a second argument chooses the date
// system, so the same date is 45365 or 43903.
TEST(ParseNumberPlain, TrimsAndDropsTheFormat) {
  EXPECT_EQ(parse_number_plain("  1,234.5 "), 1234.5);
  EXPECT_EQ(parse_number_plain("50%"), 0.5);
  EXPECT_EQ(parse_number_plain("(5)"), -5);
  EXPECT_EQ(parse_number_plain("3/14/2024"), 45365);
  EXPECT_EQ(parse_number_plain_for_system("3/14/2024", true), 45365 - 1462);
  EXPECT_EQ(parse_number_plain("apple"), std::nullopt);
  EXPECT_EQ(parse_number_plain(""), std::nullopt);
  // Always the default locale, whatever is current.
  EXPECT_EQ(parse_number_plain("1.234,5"), std::nullopt);
}

// The fraction is in days and can exceed 1: 9999:59:59 is the longest time in these tables and
// comes to nearly 417 days, while "10000:00" is refused above. Leading zeros do not count as extra
// hours digits of value, so "007:05" is plain 7:05. The flags say which parts were typed, not
// whether they are zero: "7:00:00 am" has seconds.
TEST(ParseTimeInput, Flags) {
  const struct {
    std::string_view text;
    double fraction;
    bool seconds, marker, decimal_seconds;
  } cases[] = {
      {"12:30", 12.5 / 24, false, false, false},
      {" 12:30:15 ", (12 * 3600 + 30 * 60 + 15) / 86400.0, true, false, false},
      {"7 PM", 19.0 / 24, false, true, false},
      {"7:00:00 am", 7.0 / 24, true, true, false},
      {"0:01:02.5", 62.5 / 86400, true, false, true},
      {"9999:59:59", (9999 * 3600 + 59 * 60 + 59) / 86400.0, true, false, false},
      {"007:05", (7 * 60 + 5) / 1440.0, false, false, false},
  };
  for (const auto& c : cases) {
    // Takes the preset for its markers and the decimal separator on its own, not a whole
    // NumberLocale.
    std::optional<ParsedTime> t = parse_time_input(c.text, en_us_preset(), U'.');
    ASSERT_TRUE(t) << c.text;
    EXPECT_DOUBLE_EQ(t->fraction, c.fraction) << c.text;
    EXPECT_EQ(t->has_seconds, c.seconds) << c.text;
    EXPECT_EQ(t->has_marker, c.marker) << c.text;
    EXPECT_EQ(t->has_decimal_seconds, c.decimal_seconds) << c.text;
  }
  // A lone number is no time: it needs a colon or a marker, as "7 PM" has.
  EXPECT_FALSE(parse_time_input("7", en_us_preset(), U'.'));
  EXPECT_FALSE(parse_time_input("", en_us_preset(), U'.'));
  // A sign is refused in any part, so the result cannot be negative; "(12:30)" gets its minus from
  // the parentheses in parse_number_input.
  EXPECT_FALSE(parse_time_input("-1:00", en_us_preset(), U'.'));
  EXPECT_FALSE(parse_time_input("1:-5", en_us_preset(), U'.'));
}

// Outer spaces are trimmed but an inner one is refused, and so is a sign of either kind. INT64_MAX
// is the last value accepted; one more gives none and does not wrap round.
TEST(ParseDateComponent, Table) {
  EXPECT_EQ(parse_date_component("2024"), 2024);
  EXPECT_EQ(parse_date_component(" 07 "), 7);
  EXPECT_EQ(parse_date_component("9223372036854775807"), INT64_MAX);
  EXPECT_EQ(parse_date_component("9223372036854775808"), std::nullopt);
  EXPECT_EQ(parse_date_component(""), std::nullopt);
  EXPECT_EQ(parse_date_component("-1"), std::nullopt);
  EXPECT_EQ(parse_date_component("+1"), std::nullopt);
  EXPECT_EQ(parse_date_component("1 2"), std::nullopt);
  EXPECT_EQ(parse_date_component("١٢"), std::nullopt);  // only ASCII digits
}

// An abbreviation must be complete: "Ma" could be March or May and "ju" June or July, so neither
// matches. Extra letters fail too, as in "januaryx", while "sept" is accepted as a form of its
// own.
TEST(MonthFromName, DefaultLocale) {
  const struct {
    std::string_view text;
    std::optional<int> month;
  } cases[] = {
      {"jan", 1},         {"JANUARY", 1},          {"sept", 9},
      {"december", 12},   {"Ma", std::nullopt},    {"mar", 3},
      {"may", 5},         {"ju", std::nullopt},    {"jun", 6},
      {"jul", 7},         {"janv.", std::nullopt}, {"januaryx", std::nullopt},
      {"", std::nullopt}, {"März", std::nullopt},  // other languages only under their own locale
  };
  for (const auto& c : cases) EXPECT_EQ(month_from_name(c.text, default_locale()), c.month) << c.text;
}

// Plain decimals are read before the recognizers run. With a space in front
// the same text takes the long way, so both must agree on every short text
// of digits, points and minus signs (and on a few long ones).
TEST(ParseInput, PlainDecimalsReadAsTheRecognizersDo) {
  // The long texts reach what four characters cannot: overflow, underflow to zero with and without
  // a minus sign, more digits than a double can hold, and decimals such as 0.1 and 2.675 that have
  // no exact binary form.
  std::vector<std::string> texts = {std::string(400, '9'), "0." + std::string(400, '0') + "1",
                                    "-0." + std::string(400, '0') + "1", "123456789012345678901234567890.5",
                                    "123456789012345", "1234567890123456", "0.000000000000001", "99999999999999.9",
                                    "-12345.678901234", ".123456789012345", "0.1", "-0.3", "2.675", "1.005"};
  const std::string_view alphabet = "0123456789.-";
  std::vector<std::string> level = {""};
  for (int length = 1; length <= 4; ++length) {
    std::vector<std::string> next;
    // Extends each text of the previous length by each of the twelve characters. Lengths 1 to 4
    // give 12 + 144 + 1728 + 20736 = 22620 texts, most of them malformed, such as "1.-." or "--5".
    for (const std::string& prefix : level)
      for (char c : alphabet) next.push_back(prefix + c);
    texts.insert(texts.end(), next.begin(), next.end());
    // Comes after the insert above, which copies from next; moving first would leave nothing to
    // add to texts.
    level = std::move(next);
  }
  // Has the same separators as the default locale but is built by hand, so the agreement must not
  // hinge on being given the default locale object.
  const NumberLocale csv_locale{&en_us_preset(), U'.', U','};
  for (const NumberLocale& locale : {default_locale(), csv_locale}) {
    for (const std::string& text : texts) {
      const ParsedInput direct = parse_input(text, false, locale);
      const ParsedInput long_way = parse_input(" " + text, false, locale);
      // The kinds must match before as_number is called on both, so a mismatch ends the test here.
      ASSERT_EQ(direct.value.kind(), long_way.value.kind()) << text;
      EXPECT_EQ(direct.format, long_way.format) << text;
      if (direct.value.is_number()) {
        // Comparing bits catches what == would miss: a zero that lost its minus sign, as "-0"
        // could.
        EXPECT_EQ(std::bit_cast<uint64_t>(direct.value.as_number()), std::bit_cast<uint64_t>(long_way.value.as_number()))
            << text;
      }
      // Checked in one direction only. Whatever this reader accepts must be a number without a
      // format for the recognizers too, while a text it turns down is merely left to them.
      if (double plain = 0; read_plain_decimal(text, locale, plain)) {
        ASSERT_TRUE(long_way.value.is_number()) << text;
        EXPECT_EQ(std::bit_cast<uint64_t>(plain), std::bit_cast<uint64_t>(long_way.value.as_number())) << text;
        EXPECT_TRUE(long_way.format.empty()) << text;
      }
    }
  }
  // A marker value: a refused text must leave the output as it was, which the last check confirms.
  double unread = 7;
  // Here the dot is the group separator and the comma the decimal one, so "1.5" is not a plain
  // decimal.
  EXPECT_FALSE(read_plain_decimal("1.5", NumberLocale{&en_us_preset(), U',', U'.'}, unread));
  EXPECT_FALSE(read_plain_decimal("1.5e3", default_locale(), unread));
  EXPECT_EQ(unread, 7);
}

}  // namespace
}  // namespace core
