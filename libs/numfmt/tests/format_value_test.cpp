/*
 * Checks how values become text, from the General rule that fits a number into a width, through
 * text sections and whole values, to the results of a TEXT-like call with a code given as a
 * string. A cell-style call returns text with colour and fill details, while the call with a code
 * returns plain text or an error, and the two differ for booleans, empty values and General. Many
 * results depend on the current locale, so a test sets it before it compiles or formats. The last
 * tests cover the two caches of compiled formats, one per process and one per thread.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "numfmt/format_cache.h"
#include "numfmt/general_format.h"
#include "test_support.h"

namespace numfmt {
namespace {

using testing_support::locale_of;

struct GeneralCase {
  double x;
  size_t width;
  // Empty when no form of the number fits the width, or when the number is not finite.
  std::optional<std::string> text;
};

TEST(GeneralFormat, FitsTheWidth) {
  core::ScopedLocaleOverride en(core::default_locale());
  // The width counts the sign, the decimal point and the exponent. At width 11, 123456.7891234
  // keeps four decimals (6 + 1 + 4), and its negative keeps three. A whole part that does not fit
  // moves to scientific form: -12345678901 needs 12 characters, so it becomes -1.2346E+10, which
  // is exactly 11. Rounding comes into the decision too: 99999999999.5 would round up to 12 digits
  // and so gives 1E+11.
  for (const GeneralCase& c : {
           GeneralCase{123456.7891234, 11, "123456.7891"},
           GeneralCase{-123456.7891234, 11, "-123456.789"},
           GeneralCase{12345678901, 11, "12345678901"},
           GeneralCase{-12345678901, 11, "-1.2346E+10"},
           GeneralCase{123456789012, 11, "1.23457E+11"},
           GeneralCase{0.0001, 11, "0.0001"},
           GeneralCase{0.00001, 11, "1E-05"},
           GeneralCase{0.000123456789, 11, "0.000123457"},
           GeneralCase{1e15, 11, "1E+15"},
           GeneralCase{1e100, 11, "1E+100"},
           GeneralCase{99999999999.5, 11, "1E+11"},
           GeneralCase{0.1 + 0.2, 11, "0.3"},
           GeneralCase{1.0 / 3, 11, "0.333333333"},
           GeneralCase{-1.0 / 3, 11, "-0.33333333"},
           GeneralCase{2.0 / 3, 5, "0.667"},
           GeneralCase{1e-300, 11, "1E-300"},
           GeneralCase{5e-324, 11, "4.9407E-324"},
           GeneralCase{1.7976931348623157e308, 11, "1.7977E+308"},
           GeneralCase{12, 1, std::nullopt},
           GeneralCase{5, 1, "5"},
           GeneralCase{0, 11, "0"},
           GeneralCase{0, 0, std::nullopt},
           GeneralCase{-0.0, 11, "0"},
           GeneralCase{12, 2, "12"},
           GeneralCase{123, 2, std::nullopt},
           GeneralCase{1234.5, 11, "1234.5"},
           GeneralCase{9999999999.99, 11, "10000000000"},
           GeneralCase{1e10, 11, "10000000000"},
           GeneralCase{-1234567890, 11, "-1234567890"},
           GeneralCase{-12345678901, 11, "-1.2346E+10"},
           GeneralCase{999999999999999, 11, "1E+15"},
           GeneralCase{123456789012345, 15, "123456789012345"},
           GeneralCase{-123456789012345, 15, "-1.23456789E+14"},
           GeneralCase{std::nan(""), 11, std::nullopt},
           GeneralCase{-INFINITY, 11, std::nullopt},
       }) {
    EXPECT_EQ(format_general(c.x, c.width), c.text) << c.x << " in " << c.width;
  }
}

TEST(GeneralFormat, UsesTheLocaleDecimalSeparator) {
  // The locale is passed in, so no override is needed. The separator also replaces the point in
  // scientific form.
  EXPECT_EQ(format_general(1.5, 11, locale_of("de-DE")), "1,5");
  EXPECT_EQ(format_general(-1.5e-20, 11, locale_of("de-DE")), "-1,5E-20");
  EXPECT_EQ(format_general(1.5, 11, locale_of("ja-JP")), "1.5");
}

TEST(GeneralFormat, SectionFallsBackToHashes) {
  core::ScopedLocaleOverride en(core::default_locale());
  SharedFormat f = compile_format_code("General;General");
  // Renders with the first section alone and a given width, which the whole-value call does not
  // let a test choose.
  auto render = [&](double x, size_t n) {
    RenderedText r;
    render_general_section_into(f->sections[0], x, n, core::default_locale(), TextSink::of(r));
    return r.text;
  };
  // When nothing fits, the width is filled with "#": one for a width of 1, three for a width of 3.
  EXPECT_EQ(render(12, 1), "#");
  EXPECT_EQ(render(123456789012345678.0, 3), "###");
  // The second section receives the negative number and is responsible for showing a sign. This
  // one has none, so -1e-300 appears without its minus.
  FormattedValue wide = format_value(core::Value::number(-1e-300), *compile_format_code("0;General"), false);
  EXPECT_EQ(wide.text, "1E-300");
}

TEST(TextSections, PlaceTheText) {
  core::ScopedLocaleOverride en(core::default_locale());
  struct TextCase {
    const char* code;
    const char* input;
    const char* text;
  };
  // Each "@" is replaced by the whole text, so "@ @" gives it twice. A code with no text section
  // passes the text through, and "0.00;@" shows that a section with "@" serves text even in second
  // place. Digits inside a text section are literal, so "0.0@" puts "0.0" before the text.
  for (const TextCase& c :
       {TextCase{"(@)", "abc", "(abc)"}, TextCase{"0;0;0;\"<\"@\">\"", "x", "<x>"},
        TextCase{"@ @", "ab", "ab ab"}, TextCase{"0.00;@", "abc", "abc"}, TextCase{"0.00", "abc", "abc"},
        TextCase{"\"[\"@", "", "["}, TextCase{"0;0;0;0.0@", "t", "0.0t"},
        // General in the text section stands for the text, as "@" does.
        TextCase{"[<-25]General;[>25]General;General;[Yellow]General\\ ", "foo", "foo "},
        TextCase{"0;-0;0;\"(\"General\")\"", "x", "(x)"}}) {
    FormattedValue v = format_value(core::Value::text(c.input), *compile_format_code(c.code), false);
    EXPECT_EQ(v.text, c.text) << c.code;
    EXPECT_FALSE(v.is_number) << c.code;
  }
  // The fill character is reported beside the text and not written into it. Its position is an
  // index into the text: 1 is just after the "t".
  FormattedValue coloured =
      format_value(core::Value::text("t"), *compile_format_code("0;0;0;[Green]@*."), false);
  EXPECT_EQ(coloured.color, (SectionColor{ColorTag::Green, 0}));
  ASSERT_TRUE(coloured.fill_char);
  EXPECT_EQ(coloured.fill_position, 1u);
}

TEST(FormatValue, EveryKindOfValue) {
  core::ScopedLocaleOverride en(core::default_locale());
  SharedFormat f = compile_format_code("0.00;-0.00;0.00;\"t:\"@");
  struct KindCase {
    core::Value value;
    const char* text;
    bool is_number;
  };
  // A number that is not finite becomes the text #NUM! and no longer counts as a number. An array
  // is shown by its first element, here 2, but an array inside that element is not opened and
  // gives empty text.
  const KindCase cases[] = {
      {core::Value(), "", false},
      {core::Value::number(1.5), "1.50", true},
      {core::Value::number(INFINITY), "#NUM!", false},
      {core::Value::number(std::nan("")), "#NUM!", false},
      {core::Value::text("x"), "t:x", false},
      {core::Value::boolean(true), "TRUE", false},  // the text section does not apply
      {core::Value::error(core::CellError::Div0), "#DIV/0!", false},
      {core::Value::error(core::CellError::Spill), "#SPILL!", false},
      {core::array_value(core::array_row({core::Value::number(2), core::Value::text("y")})), "2.00", true},
      {core::array_value(core::array_row({core::array_value(core::array_row({core::Value::number(2)}))})), "",
       false},
  };
  for (const KindCase& c : cases) {
    FormattedValue v = format_value(c.value, f, false);
    EXPECT_EQ(v.text, c.text);
    EXPECT_EQ(v.is_number, c.is_number) << c.text;
  }
}

TEST(FormatValueWithCode, Results) {
  core::ScopedLocaleOverride en(core::default_locale());
  // Folds success and failure into one string, so an error result is compared by its display text.
  auto text = [](const core::Value& v, std::string_view code, bool d1904 = false) {
    core::CellResult<std::string> r = format_value_with_code(v, code, d1904);
    return r.ok() ? r.value() : std::string(core::error_display_text(r.error()));
  };
  // Text that reads as a number is formatted as one, with surrounding spaces and grouping commas
  // accepted.
  EXPECT_EQ(text(core::Value::text("12"), "0.00"), "12.00");
  EXPECT_EQ(text(core::Value::text(" 12 "), "0.00"), "12.00");
  EXPECT_EQ(text(core::Value::text("1,234.5"), "0.0"), "1234.5");
  // An empty value counts as 0 here, while the cell-style call above shows nothing for it.
  EXPECT_EQ(text(core::Value(), "0.00"), "0.00");
  EXPECT_EQ(text(core::Value::number(5), ""), "");
  // An empty code gives empty text even for an error value, so it takes precedence over passing
  // the error on.
  EXPECT_EQ(text(core::Value::error(core::CellError::NA), ""), "");
  // A code may have up to 255 characters. At 256 the call fails, and at 255 the 5 is padded with
  // 254 zeros.
  EXPECT_EQ(text(core::Value::number(5), std::string(256, '0')), "#VALUE!");
  EXPECT_EQ(text(core::Value::number(5), std::string(255, '0')), std::string(254, '0') + "5");
  // A negative number has no date, which is an error here and not a row of "#".
  EXPECT_EQ(text(core::Value::number(-1), "yyyy"), "#VALUE!");
  EXPECT_EQ(text(core::Value::number(INFINITY), "yyyy"), "#NUM!");
  EXPECT_EQ(text(core::Value::error(core::CellError::Ref), "0"), "#REF!");
  EXPECT_EQ(text(core::Value::text("abc"), "0.00;@"), "abc");
  // The spaces are ignored only when testing for a number. Text that stays text keeps them.
  EXPECT_EQ(text(core::Value::text(" abc "), "\"<\"@\">\""), "< abc >");
  EXPECT_EQ(text(core::Value::text("abc"), "0"), "abc");
  // Here a boolean does go through the text section, unlike in the cell-style call, where TRUE
  // ignores it.
  EXPECT_EQ(text(core::Value::boolean(false), "0;0;0;\"b:\"@"), "b:FALSE");
  EXPECT_EQ(text(core::Value::boolean(true), "0"), "TRUE");
  EXPECT_EQ(text(core::Value::number(1234.5), "#,##0.00"), "1,234.50");
  EXPECT_EQ(text(core::array_value(core::array_row({core::Value::number(3)})), "0.0"), "3.0");
  // One level of array is unwrapped, as in the check above. A second level is an error here, not
  // empty text.
  EXPECT_EQ(
      text(core::array_value(core::array_row({core::array_value(core::array_row({core::Value::number(3)}))})),
           "0.0"),
      "#VALUE!");
  // Fill characters are not part of the TEXT result.
  EXPECT_EQ(text(core::Value::number(5), "*-0"), "5");
  // A date typed as text keeps its day in a 1904 workbook.
  EXPECT_EQ(text(core::Value::text("2024-03-01"), "yyyy-mm-dd", true), "2024-03-01");
  EXPECT_EQ(text(core::Value::text("2024-03-01"), "yyyy-mm-dd", false), "2024-03-01");
}

// Lengths of time as the producer of the corpus's elapsed-format tests and
// both peer programs write them; a negative one keeps its minus sign.
TEST(FormatValueWithCode, ElapsedTimes) {
  core::ScopedLocaleOverride en(core::default_locale());
  // 3.14159 days are 75.398 hours, so "[h]" shows 75 and the rest gives 23 minutes and 53.376
  // seconds. -0.0854629... days are -7384 seconds, which is 123 minutes and 4 seconds. Once a code
  // has "[h]" or "[s]", a later plain "h" or "ss" shows the same running total, so "h" gives 75
  // and not 3. With a second section the sign is left to that section, so -0.5 gives 12:00. A year
  // beside "[h]" makes a negative value an error again.
  struct Case {
    double x;
    std::string_view code;
    std::string_view text;
  } cases[] = {
      {3.14159, "[h]:m:s.000", "75:23:53.376"},
      {-3.14159, "[h]:m:s.000", "-75:23:53.376"},
      {-0.085462962962962963, "[mm]:ss.0", "-123:04.0"},
      {-0.085462962962962963, "[s].000", "-7384.000"},
      {3.14159, "s:m\" @ hour \"[hh]", "53:23 @ hour 75"},
      {0, "s:m\" @ hour \"[hh]", "0:0 @ hour 00"},
      {-3.14159, "s:m\" @ hour \"[hh]", "-53:23 @ hour 75"},
      {3.14159, "\"It was \"[h]\" [yes, \"h\"] hours and \"mm:ss", "It was 75 [yes, 75] hours and 23:53"},
      {3.14159, "[s]\" [yes, \"ss\"] seconds\"", "271433 [yes, 271433] seconds"},
      {0, "[s]\" [yes, \"ss\"] seconds\"", "0 [yes, 00] seconds"},
      {45000.5234, "ss mm/dd", "42 33/15"},
      // Minutes came before: the "m" after the seconds is the month again.
      {45000.5234, "h:mm:ss m/d/yyyy", "12:33:42 3/15/2023"},
      // Not a length of time: a negative date or time of day cannot be shown.
      {-0.5, "h:mm", "#VALUE!"},
      {-0.5, "[h]:mm;[h]:mm", "12:00"},
      {-1, "[h] yyyy", "#VALUE!"},
  };
  for (const Case& c : cases) {
    core::CellResult<std::string> r = format_value_with_code(core::Value::number(c.x), c.code, false);
    EXPECT_EQ(r.ok() ? r.value() : std::string(core::error_display_text(r.error())), c.text)
        << c.x << " " << c.code;
  }
}

// TEXT(x, "General") as the producer of the corpus's General-format tests
// caches it: the minus sign is not one of the 11 characters, and a small
// number whose digits all fit in fixed notation is written that way. A
// General cell keeps its own rule, shown beside.
TEST(FormatValueWithCode, GeneralCodeGivesTheTextFunctionsGeneral) {
  core::ScopedLocaleOverride en(core::default_locale());
  struct Case {
    double x;
    std::string_view text;
    // What a General cell shows for the same number, with the sign counted in its 11 characters:
    // -123456.7891234 loses a decimal here and keeps it in the text column. The small numbers
    // differ as well: 0.000000001 is exactly 11 characters and stays fixed as text, while 1.5e-9
    // would need 12 and goes scientific in both.
    std::string_view cell;
  } cases[] = {
      {1, "1", "1"},
      {0, "0", "0"},
      {-0.0, "0", "0"},
      {0.1 + 0.2, "0.3", "0.3"},
      {1.2345678912, "1.234567891", "1.234567891"},
      {-1.2345678912, "-1.234567891", "-1.23456789"},
      {-1.2345678919, "-1.234567892", "-1.23456789"},
      {-123456.7891234, "-123456.7891", "-123456.789"},
      {-123456789.123456789, "-123456789.1", "-123456789"},
      {-10000000000, "-10000000000", "-1E+10"},
      {-99999999999.5, "-1E+11", "-1E+11"},
      {-112345100000, "-1.12345E+11", "-1.1235E+11"},
      {12345678901234567.0, "1.23457E+16", "1.23457E+16"},
      {-12345678901234567.0, "-1.23457E+16", "-1.2346E+16"},
      {1e100, "1E+100", "1E+100"},
      {-1.7976931348623157e308, "-1.7977E+308", "-1.798E+308"},
      {0.0001234, "0.0001234", "0.0001234"},
      {0.00001, "0.00001", "1E-05"},
      {-0.000012, "-0.000012", "-1.2E-05"},
      {1e-9, "0.000000001", "1E-09"},
      {-1e-9, "-0.000000001", "-1E-09"},
      // Fixed notation would round digits away: scientific, as in a cell.
      {1.5e-9, "1.5E-09", "1.5E-09"},
      {1.23456e-5, "1.23456E-05", "1.23456E-05"},
      {1e-10, "1E-10", "1E-10"},
      {-1.12345e-10, "-1.12345E-10", "-1.1235E-10"},
      {-5e-324, "-4.9407E-324", "-4.941E-324"},
  };
  SharedFormat general = compile_format_code("General");
  for (const Case& c : cases) {
    EXPECT_EQ(format_value_with_code(core::Value::number(c.x), "General", false).value(), c.text) << c.x;
    // The name General is recognised in any case, so both spellings must take the same path.
    EXPECT_EQ(format_value_with_code(core::Value::number(c.x), "general", false).value(), c.text) << c.x;
    EXPECT_EQ(format_value(core::Value::number(c.x), general, false).text, c.cell) << c.x;
  }
  // Text that reads as a number follows the same rule, so it keeps the digit that a cell would
  // drop for the sign.
  EXPECT_EQ(format_value_with_code(core::Value::text("-1.2345678912"), "General", false).value(),
            "-1.234567891");
}

TEST(FormatValueWithCode, ReadsCodesInTheLocale) {
  // Both the code and the result use German separators here: "." groups and "," marks the
  // decimals.
  core::ScopedLocaleOverride de(locale_of("de-DE"));
  auto text = [](double x, std::string_view code) {
    return format_value_with_code(core::Value::number(x), code, false).value();
  };
  EXPECT_EQ(text(1234.5, "#.##0,00"), "1.234,50");
  // The value is 1.5 seconds as a fraction of a day, so the comma after "ss" must be read as the
  // start of the fraction of a second.
  EXPECT_EQ(text(1.5 / 86400, "h:mm:ss,000"), "0:00:01,500");
  EXPECT_EQ(text(45292, "TT.MM.JJJJ"), "TT.01.JJJJ");  // only the invariant letters are date parts
  EXPECT_EQ(text(1234.5, "0,0 \"a.b\""), "1234,5 a.b");
  // Text values are always read with the invariant separators.
  EXPECT_EQ(format_value_with_code(core::Value::text("1.5"), "0,00", false).value(), "1,50");
  EXPECT_EQ(text(-1.2345678912, "General"), "-1,234567891");
  EXPECT_EQ(text(1e-9, "General"), "0,000000001");
}

TEST(LocalizeFormatCode, RewritesSeparators) {
  struct LocCase {
    const char* tag;
    const char* code;
    const char* invariant;
  };
  // Separators are rewritten only where they act as separators. Quoted text, brackets, the dots of
  // a date section and the character after a backslash, "*" or "_" stay as they are. In French "."
  // is not a separator, so "0.5" gets a backslash; otherwise the dot would become a decimal point
  // in the invariant code.
  for (const LocCase& c :
       {LocCase{"de-DE", "#.##0,00", "#,##0.00"}, LocCase{"de-DE", "h:mm:ss,000", "h:mm:ss.000"},
        LocCase{"de-DE", "0,00 \"a.b,c\"", "0.00 \"a.b,c\""},
        LocCase{"de-DE", "[$€-407] #.##0", "[$€-407] #,##0"},
        LocCase{"de-DE", "0,0;dd.mm.yy", "0.0;dd.mm.yy"}, LocCase{"de-DE", "0\\,0*,_,", "0\\,0*,_,"},
        LocCase{"fr-FR", "# ##0,00", "# ##0.00"}, LocCase{"fr-FR", "0.5", "0\\.5"},
        LocCase{"fr-FR", "#\u202F##0", "#\u202F##0"}, LocCase{"en-US", "#,##0.00", "#,##0.00"}}) {
    EXPECT_EQ(localize_format_code(c.code, locale_of(c.tag)), c.invariant) << c.tag << " " << c.code;
  }
}

TEST(RegionalCurrency, FollowsTheLocale) {
  struct CurCase {
    const char* tag;
    double x;
    uint32_t id;
    const char* text;
  };
  for (const CurCase& c :
       {CurCase{"de-DE", 1234.5, 7, "1.234,50 € "}, CurCase{"de-DE", -1234.5, 7, "(1.234,50 €)"},
        CurCase{"de-DE", -1234.5, 6, "(1.235 €)"}, CurCase{"en-US", -1234.5, 7, "($1,234.50)"},
        CurCase{"en-US", 1234.5, 5, "$1,235 "}, CurCase{"ja-JP", 1234.5, 5, "¥1,235 "},
        CurCase{"de-DE", 0, 44, "  -   € "}, CurCase{"en-US", 0, 44, " $ -   "}}) {
    // The override must exist before the built-in code is looked up, compiled and applied, because
    // the symbol and its side of the number follow the locale.
    core::ScopedLocaleOverride loc(locale_of(c.tag));
    FormattedValue v =
        format_value(core::Value::number(c.x), *compile_format_code(*builtin_format_code(c.id)), false);
    std::string shown = v.text;
    // A fill has no width of its own in the result, so one space stands in for it. That space is
    // part of the expected text for id 44.
    if (v.fill_char) shown.insert(v.fill_position, " ");
    EXPECT_EQ(shown, c.text) << c.tag << " id " << c.id;
  }
}

TEST(FormatCaches, ShareCompiledFormats) {
  SharedFormat a = compiled_format("0.000\"x\"");
  SharedFormat b = compiled_format("0.000\"x\"");
  EXPECT_EQ(a.get(), b.get());
  // Other tests in the same process may already have filled the cache, so the count is compared
  // with an earlier reading and not with a fixed number.
  const size_t kept = compiled_format_cache_size_for_testing();
  SharedFormat c = cached_format("0.000\"x\"");
  EXPECT_EQ(compiled_format_cache_size_for_testing(), kept);  // the thread cache is filled from the process cache
  EXPECT_EQ(cached_format("0.000\"x\"").get(), c.get());
  // Another thread has a copy of its own, so that threads formatting at once
  // do not all count their holds of one format.
  SharedFormat other;
  // The thread writes to a local of this test, so it must be joined before that local is read.
  std::thread([&] { other = cached_format("0.000\"x\""); }).join();
  EXPECT_NE(other.get(), c.get());
  EXPECT_EQ(other->code, c->code);
  std::string long_code(300, '0');
  // Each call gives a different object for a code of 300 characters, while the process cache in
  // the next check still shares one.
  EXPECT_NE(cached_format(long_code).get(), cached_format(long_code).get());  // too long to keep per thread
  EXPECT_EQ(compiled_format(long_code).get(), compiled_format(long_code).get());
  // Codes too long to be anything but General are never kept process-wide.
  const size_t before = compiled_format_cache_size_for_testing();
  // The code is so long that it is treated as General. Leaving it out of the cache keeps large
  // strings from being held for the life of the process.
  std::string huge(100000, '0');
  EXPECT_TRUE(compiled_format(huge)->is_general);
  EXPECT_EQ(compiled_format_cache_size_for_testing(), before);
}

TEST(FormatCaches, ProcessCacheIsBoundedAndThreadSafe) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 3000; ++i) {
        // The number in quotes differs for each thread and step, so 12000 distinct codes go
        // through the caches.
        std::string code = "0.0\"" + std::to_string(t * 3000 + i) + "\"";
        SharedFormat f = compiled_format(code);
        ASSERT_EQ(f->code, code);
        // Both lookups are checked by code and not by pointer, since an entry may have been
        // dropped in between. A failed assertion here ends this thread's function, not the whole
        // test.
        ASSERT_EQ(cached_format(code)->code, code);
      }
    });
  }
  // The size is read after the threads have finished, so no insertion can still be running.
  for (std::thread& th : threads) th.join();
  // Far more codes were used than the limit, so the cache cannot have kept them all.
  EXPECT_LE(compiled_format_cache_size_for_testing(), 4097u);
}

}  // namespace
}  // namespace numfmt
