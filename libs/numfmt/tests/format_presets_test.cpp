/*
 * Checks the two directions between a cell-format choice and a number-format code: choices are
 * turned into codes, and codes are read back into a category, decimals, grouping, negative style
 * and currency row. The row is an index into the currency table, so expectations here depend on
 * the order of that table. The later tests cover the date and time lists offered for a locale.
 * Those lists and the locale read from a code depend on the current locale, so these tests set it
 * with a scoped override first.
 */
#include <gtest/gtest.h>

#include "numfmt/format_presets.h"
#include "test_support.h"

namespace numfmt {
namespace {

using testing_support::locale_of;

TEST(FormatPresets, CurrencyRowOfLocale) {
  struct RowCase {
    const char* tag;
    size_t row;
  };
  // The expected rows are table positions, so inserting or moving a currency shifts these numbers
  // and the ones in the tests below. de-DE and fr-FR land on different rows, 6 and 7.
  for (const RowCase& c : {RowCase{"de-DE", 6}, RowCase{"vi-VN", 0}, RowCase{"zh-TW", 13}, RowCase{"en-US", 1},
                           RowCase{"en-GB", 3}, RowCase{"ja-JP", 11}, RowCase{"pt-BR", 16}, RowCase{"fr-FR", 7},
                           RowCase{"nl-NL", 10}, RowCase{"cs-CZ", 20}}) {
    EXPECT_EQ(locale_currency_preset(locale_of(c.tag)), c.row) << c.tag;
  }
}

// The arguments are decimals, currency row and, for currency codes, a negative style from 0 to 4.
// Row 6 puts its symbol after the number, while rows 1, 3 and 4 put it in front.
TEST(FormatPresets, BuildCodes) {
  EXPECT_EQ(build_currency_code(2, 6, 0), "#,##0.00 [$€-407]");
  // Style 3 shows negatives in parentheses, so the positive section ends in "_)" to leave the
  // width of the closing one and keep the digits aligned.
  EXPECT_EQ(build_currency_code(0, 1, 3), "\"$\"#,##0_);(\"$\"#,##0)");
  EXPECT_EQ(build_currency_code(2, std::nullopt, 1), "#,##0.00;[Red]#,##0.00");
  EXPECT_EQ(build_currency_code(0, 4, 0), "[$€-x-euro2] #,##0");
  // Row 99 lies past the table and gives a plain number, just as a missing row does.
  EXPECT_EQ(build_currency_code(0, 99, 0), "#,##0");
  // With the dollar row or no symbol, the accounting codes must equal the built-in ones character
  // for character: 44 and 42 with the symbol, 43 and 41 without, for two and zero decimals.
  EXPECT_EQ(build_accounting_code(2, 1), *builtin_format_code(44));
  EXPECT_EQ(build_accounting_code(0, 1), *builtin_format_code(42));
  EXPECT_EQ(build_accounting_code(0, std::nullopt), *builtin_format_code(41));
  EXPECT_EQ(build_accounting_code(2, std::nullopt), *builtin_format_code(43));
  EXPECT_EQ(build_accounting_code(2, 6),
            "_-* #,##0.00 [$€-407]_-;-* #,##0.00 [$€-407]_-;_-* \"-\"?? [$€-407]_-;_-@_-");
  EXPECT_EQ(build_accounting_code(0, 3), "_-[$£-809]* #,##0_-;-[$£-809]* #,##0_-;_-[$£-809]* \"-\"_-;_-@_-");
  EXPECT_EQ(number_format_code(2, true, 2), "#,##0.00;[Red]-#,##0.00");
  EXPECT_EQ(number_format_code(0, false, 4), "0_);[Red](0)");
  EXPECT_EQ(percent_format_code(1), "0.0%");
  EXPECT_EQ(scientific_format_code(2), "0.00E+00");
  // Decimals are capped at 30, so asking for 31 gives a point and 30 zeros.
  EXPECT_EQ(decimals_suffix(31), "." + std::string(30, '0'));
  // Style 5 is outside the range and leaves the code unchanged.
  EXPECT_EQ(apply_negative_style("0", 5), "0");
  EXPECT_EQ(currency_symbol_text(13), "[$NT$-404]");
}

TEST(FormatPresets, CodeForChoices) {
  FormatCellsChoice c;
  c.category = FormatCategory::Currency;
  c.decimals = 2;
  c.currency_row = 6;
  c.negative_style = 0;
  EXPECT_EQ(format_cells_code(c), "#,##0.00 [$€-407]");
  c.currency_row = 25;  // out of the table: no symbol
  EXPECT_EQ(format_cells_code(c), "#,##0.00");
  c.category = FormatCategory::Text;
  EXPECT_EQ(format_cells_code(c), "@");
  c.category = FormatCategory::General;
  EXPECT_EQ(format_cells_code(c), "General");
  // These categories have no code that follows from the choices alone, so the result is empty and
  // a caller must test it before dereferencing.
  for (FormatCategory none : {FormatCategory::Date, FormatCategory::Time, FormatCategory::Fraction,
                              FormatCategory::Special, FormatCategory::Custom}) {
    c.category = none;
    EXPECT_EQ(format_cells_code(c), std::nullopt);
  }
}

// Every code the dialog builds reads back as the choice that built it.
TEST(FormatPresets, ChoicesRoundTrip) {
  core::ScopedLocaleOverride en(core::default_locale());
  // The counts run from none to the cap of 30. A larger count could not round trip, because it
  // would be cut to 30 when the code is built.
  for (uint32_t v : {0u, 1u, 2u, 7u, 30u}) {
    for (uint32_t s = 0; s <= 4; ++s) {
      for (bool thousands : {false, true}) {
        FormatCellsChoice c;
        c.category = FormatCategory::Number;
        c.decimals = v;
        c.thousands = thousands;
        c.negative_style = s;
        EXPECT_EQ(format_code_to_dialog_state(*format_cells_code(c)), c) << *format_cells_code(c);
      }
      // For a given count and style, no two rows may build the same code, or reading it back could
      // not tell which row was chosen.
      for (size_t row = 0; row < kCurrencyPresetCount; ++row) {
        FormatCellsChoice c;
        c.category = FormatCategory::Currency;
        c.decimals = v;
        // Currency codes group their digits with "#,##0", and reading one back reports that
        // grouping, so the choice must set it to compare equal.
        c.thousands = true;
        c.negative_style = s;
        c.currency_row = row;
        EXPECT_EQ(format_code_to_dialog_state(*format_cells_code(c)), c) << *format_cells_code(c);
      }
    }
    // Grouping and negative style stay at their defaults here, so reading an accounting code must
    // leave them alone even though the code itself contains "#,##0".
    for (std::optional<size_t> row : {std::optional<size_t>(), std::optional<size_t>(1), std::optional<size_t>(6),
                                      std::optional<size_t>(3), std::optional<size_t>(24)}) {
      FormatCellsChoice c;
      c.category = FormatCategory::Accounting;
      c.decimals = v;
      c.currency_row = row;
      EXPECT_EQ(format_code_to_dialog_state(*format_cells_code(c)), c) << *format_cells_code(c);
    }
    for (FormatCategory cat : {FormatCategory::Percentage, FormatCategory::Scientific}) {
      FormatCellsChoice c;
      c.category = cat;
      c.decimals = v;
      EXPECT_EQ(format_code_to_dialog_state(*format_cells_code(c)), c) << *format_cells_code(c);
    }
  }
}

TEST(FormatPresets, ReadingCodesBack) {
  core::ScopedLocaleOverride en(core::default_locale());
  struct ReadCase {
    const char* code;
    FormatCategory category;
    uint32_t decimals;
    bool thousands;
    uint32_t style;
  };
  // Where the category has no decimals of its own, the result keeps 2. That holds for "0.0 \"kg\""
  // too: it reads as Custom with 2 decimals, although the code shows one. General is found despite
  // spaces and lower case, and an empty code also means General.
  for (const ReadCase& c : {ReadCase{"0.00", FormatCategory::Number, 2, false, 0},
                            ReadCase{"#,##0.00;[Red]-#,##0.00", FormatCategory::Number, 2, true, 2},
                            ReadCase{"0.0%", FormatCategory::Percentage, 1, false, 0},
                            ReadCase{"0.00E+00", FormatCategory::Scientific, 2, false, 0},
                            ReadCase{"# ?/8", FormatCategory::Fraction, 2, false, 0},
                            ReadCase{"000-00-0000", FormatCategory::Special, 2, false, 0},
                            ReadCase{"yyyy-mm-dd", FormatCategory::Date, 2, false, 0},
                            ReadCase{"[h]:mm", FormatCategory::Time, 2, false, 0},
                            ReadCase{"0.0 \"kg\"", FormatCategory::Custom, 2, false, 0},
                            ReadCase{"  general ", FormatCategory::General, 2, false, 0},
                            ReadCase{"", FormatCategory::General, 2, false, 0},
                            ReadCase{"@", FormatCategory::Text, 2, false, 0}}) {
    FormatCellsChoice got = format_code_to_dialog_state(c.code);
    EXPECT_EQ(got.category, c.category) << c.code;
    EXPECT_EQ(got.decimals, c.decimals) << c.code;
    EXPECT_EQ(got.thousands, c.thousands) << c.code;
    EXPECT_EQ(got.negative_style, c.style) << c.code;
    EXPECT_EQ(got.currency_row, std::nullopt) << c.code;
  }
  // A symbol with a table row makes the code Currency, and the row and the style are both
  // recovered from the text.
  FormatCellsChoice cur = format_code_to_dialog_state(build_currency_code(2, 6, 4));
  EXPECT_EQ(cur.category, FormatCategory::Currency);
  EXPECT_EQ(cur.currency_row, 6u);
  EXPECT_EQ(cur.negative_style, 4u);
  EXPECT_TRUE(cur.thousands);
}

TEST(FormatPresets, LocaleOfCode) {
  core::ScopedLocaleOverride en(core::default_locale());
  // The locale comes from a bracket at the start of the code, with or without a currency symbol in
  // it. F800 names no preset, and a bracket after the "0" does not count, so both of those give
  // the current locale.
  EXPECT_EQ(locale_preset_of_code("[$-407]dd.mm.yyyy").tag, "de-DE");
  EXPECT_EQ(locale_preset_of_code("[$€-40C]0").tag, "fr-FR");
  EXPECT_EQ(locale_preset_of_code("[$-F800]dddd").tag, "en-US");
  EXPECT_EQ(locale_preset_of_code("0 [$-407]").tag, "en-US");
  // With no bracket the answer follows the current locale, so this second override changes the
  // result for a plain "yyyy".
  core::ScopedLocaleOverride ja(locale_of("ja-JP"));
  EXPECT_EQ(locale_preset_of_code("yyyy").tag, "ja-JP");
}

TEST(FormatPresets, DatePresets) {
  core::ScopedLocaleOverride en(core::default_locale());
  const core::LocalePreset& de = *core::parse_locale_tag("de-DE");
  std::vector<std::string> list = date_format_presets(de);
  // The size is asserted first because the indexing below would otherwise read past a short list.
  ASSERT_GE(list.size(), 4u);
  EXPECT_EQ(list[0], "[$-407]dd.mm.yyyy;@");
  EXPECT_EQ(list[1], "[$-407]dddd, d. mmmm yyyy;@");
  EXPECT_EQ(list[2], "[$-407]dd.mm.yy;@");
  EXPECT_EQ(list[3], "[$-407]d.m;@");
  EXPECT_EQ(list.size(), 12u);

  std::vector<std::string> ja = date_format_presets(*core::parse_locale_tag("ja-JP"));
  ASSERT_GE(ja.size(), 7u);
  EXPECT_EQ(ja[3], "[$-411]m/d;@");
  EXPECT_EQ(ja[6], "[$-411]yyyy mmm;@");

  std::vector<std::string> us = date_format_presets(core::en_us_preset());
  ASSERT_EQ(us.size(), 17u);
  EXPECT_EQ(us[0], "m/d/yyyy");
  EXPECT_EQ(us[1], "[$-F800]dddd, mmmm dd, yyyy");
  EXPECT_EQ(us[16], "[$-409]d-mmm-yyyy;@");

  // Two entries without a fixed locale lead the list when the requested locale is the current one.
  // German therefore grows from 12 to 14 and its own first entry moves to index 2, while US
  // English drops from 17 to 15.
  core::ScopedLocaleOverride de_current(locale_of("de-DE"));
  std::vector<std::string> current = date_format_presets(de);
  ASSERT_EQ(current.size(), 14u);
  EXPECT_EQ(current[0], "m/d/yyyy");
  EXPECT_EQ(current[2], "[$-407]dd.mm.yyyy;@");
  EXPECT_EQ(date_format_presets(core::en_us_preset()).size(), 15u);
}

TEST(FormatPresets, TimePresets) {
  core::ScopedLocaleOverride en(core::default_locale());
  std::vector<std::string> us = time_format_presets(core::en_us_preset());
  ASSERT_EQ(us.size(), 9u);
  EXPECT_EQ(us[0], "[$-F400]h:mm:ss AM/PM");
  EXPECT_EQ(us[5], "mm:ss.0;@");
  std::vector<std::string> de = time_format_presets(*core::parse_locale_tag("de-DE"));
  // German is not the current locale here, so the list lacks the leading "[$-F400]" entry that the
  // US list has.
  std::vector<std::string> want = {"[$-407]hh:mm:ss;@", "h:mm;@",      "[$-407]h:mm AM/PM;@",
                                   "h:mm:ss;@",         "[$-407]h:mm:ss AM/PM;@", "mm:ss.0;@",
                                   "[h]:mm:ss;@",       "[$-407]dd.mm.yyyy h:mm;@"};
  EXPECT_EQ(de, want);
  // Every preset code compiles to a date or time format.
  for (const std::string& code : de) {
    // The last code holds a date and a time, so either category is accepted.
    FormatCategory cat = format_category(*compile_format_code(code));
    EXPECT_TRUE(cat == FormatCategory::Time || cat == FormatCategory::Date) << code;
  }
}

TEST(FormatPresets, Tables) {
  EXPECT_EQ(currency_presets()[0].label, "₫ Vietnamese");
  EXPECT_EQ(currency_presets()[24].label, "RM Malay (Malaysia)");
  // Row 1 has no locale code, which is why its currency code above has a quoted "$" and no
  // bracket.
  EXPECT_FALSE(currency_presets()[1].locale_code.has_value());
  EXPECT_EQ(special_formats()[2].code, "[<=9999999]###-####;(###) ###-####");
  EXPECT_TRUE(currency_row_in_code("#,##0 [$€-407]", 6));
  // Rows 6 and 7 belong to different locales, so the symbol alone is not enough for a match.
  EXPECT_FALSE(currency_row_in_code("#,##0 [$€-407]", 7));
  // The last row is 24, so 25 checks that an index just past the end gives false.
  EXPECT_FALSE(currency_row_in_code("#,##0", 25));
}

}  // namespace
}  // namespace numfmt
