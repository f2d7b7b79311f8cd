/*
 * Checks the text a cell gives to the grid, the editor and the clipboard, and the statistics of a
 * selection. Most tests build a small workbook with Book, store values directly and compare exact
 * strings. Number and date texts depend on the current locale, so a ScopedLocaleOverride is set up
 * before they are asked for and lasts to the end of its scope. Rows and columns count from 0
 * throughout.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/typed_input.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "numfmt/cell_display.h"
#include "numfmt/cell_text_formatter.h"
#include "numfmt/format_cache.h"
#include "numfmt/formula_display.h"
#include "test_support.h"

namespace numfmt {
namespace {

using testing_support::locale_of;

// A one-sheet workbook with helpers to place cells and styles.
struct Book {
  model::Workbook wb = model::new_workbook_model();

  model::Sheet& sheet() { return model::make_sheet_mut(wb.sheets[0]); }
  const model::Sheet& csheet() const { return *wb.sheets[0]; }

  // Starts from the default style and changes the number format and the hidden flag. The index
  // returned serves cells, rows and columns alike.
  uint32_t style(const char* code, bool hidden = false) {
    model::Style s = model::style_default();
    s.num_fmt = core::SharedText(code);
    s.protection.hidden = hidden;
    return model::intern_style(wb.styles.mut(), s);
  }
  void put(uint32_t row, uint32_t col, core::Value v, uint32_t style = 0) {
    model::sheet_set_cell(sheet(), row, col, model::Cell{std::move(v), nullptr, style});
  }
  // The test supplies the formula's result itself, so the stored value need not match what the
  // formula would give.
  void put_formula(uint32_t row, uint32_t col, const char* text, core::Value v, uint32_t style = 0) {
    model::Formula f;
    f.set_text(text);
    model::sheet_set_cell(sheet(), row, col,
                          model::Cell{std::move(v), model::make_formula(std::move(f)), style});
  }
  std::string text(uint32_t row, uint32_t col) const { return cell_text(wb, csheet(), row, col); }
};

// The order of precedence is the stored cell's style, then the row's, then the column's, then the
// default.
TEST(CellDisplay, EffectiveStyleOfEmptyPositions) {
  core::ScopedLocaleOverride en(core::default_locale());
  Book b;
  const uint32_t row_style = b.style("0.00");
  const uint32_t col_style = b.style("0%");
  b.sheet().rows.mut().entry(2).style = row_style;
  b.sheet().cols.mut().entry(3).style = col_style;
  b.put(2, 0, core::Value::number(1.5));  // stored cell keeps its own style 0
  model::sheet_set_cell(b.sheet(), 2, 5, model::Cell{core::Value::number(2), nullptr, 0});
  EXPECT_EQ(b.text(2, 0), "1.5");
  EXPECT_EQ(b.text(2, 3), "");  // empty position: the row's style formats Empty
  EXPECT_EQ(effective_style(b.wb, b.csheet(), 2, 3).num_fmt.view(), "0.00");  // rows win over columns
  // Row 4 has no style of its own, so column 3 decides; at column 4 neither has one and General is
  // left.
  EXPECT_EQ(effective_style(b.wb, b.csheet(), 4, 3).num_fmt.view(), "0%");
  EXPECT_EQ(effective_style(b.wb, b.csheet(), 4, 4).num_fmt.view(), "General");
  // A style index past the table formats with the first style.
  b.put(7, 0, core::Value::number(0.25), 999);
  EXPECT_EQ(b.text(7, 0), "0.25");
}

TEST(CellDisplay, FillShowsAsOneSpaceAndSpillsShow) {
  core::ScopedLocaleOverride en(core::default_locale());
  Book b;
  // A quoted dollar sign, a repeat fill of spaces and a digit. The cell text has no column width
  // to fill, so the fill becomes a single space.
  b.put(0, 0, core::Value::number(5), b.style("\"$\"* 0"));
  EXPECT_EQ(b.text(0, 0), "$ 5");
  // Position (1, 1) has no stored cell. Its value comes from the spill anchored at (0, 1), and its
  // format from column 1.
  b.sheet().spilled_values.mut()[core::CellRef{1, 1}] = core::Value::number(0.5);
  b.sheet().spill_anchors.mut()[core::CellRef{0, 1}] = core::RangeRef{{0, 1}, {1, 1}};
  b.sheet().cols.mut().entry(1).style = b.style("0%");
  EXPECT_EQ(b.text(1, 1), "50%");
  // The fourth section is the one for text, where "@" stands for the cell's own text.
  b.put(3, 0, core::Value::text("x"), b.style("0;0;0;@\"!\""));
  EXPECT_EQ(b.text(3, 0), "x!");
  // Under the 1900 system 45292 is 1 January 2024. The 1904 system counts from 1,462 days later,
  // which gives 2 January 2028. The system is changed after the cell is stored, so it is read when
  // the text is made.
  b.put(4, 0, core::Value::number(45292), b.style("yyyy-mm-dd"));
  b.wb.date_system = core::DateSystem::D1904;
  EXPECT_EQ(b.text(4, 0), "2028-01-02");
}

TEST(CellDisplay, FormulasHiddenByProtection) {
  core::ScopedLocaleOverride en(core::default_locale());
  Book b;
  const uint32_t hiding = b.style("General", true);
  // A formula at the top of a three-row spill, with one spilled value below it. The two cells
  // beside it are a formula whose style does not hide and a constant whose style does.
  b.put_formula(0, 0, "SEQUENCE(3)", core::Value::number(1), hiding);
  b.sheet().spilled_values.mut()[core::CellRef{1, 0}] = core::Value::number(2);
  b.sheet().spill_anchors.mut()[core::CellRef{0, 0}] = core::RangeRef{{0, 0}, {2, 0}};
  b.put_formula(0, 1, "1+1", core::Value::number(2));
  b.put(0, 2, core::Value::number(7), hiding);
  b.sheet().show_formulas = true;

  // Unprotected: nothing is hidden, even with the hiding style.
  EXPECT_FALSE(formula_hidden(b.wb, b.csheet(), 0, 0));
  EXPECT_EQ(cell_view_text(b.wb, b.csheet(), 0, 0), "=SEQUENCE(3)");

  // The style's hidden flag starts to count once the sheet has a protection record, even a default
  // one.
  b.sheet().protection = model::SheetProtection{};
  EXPECT_TRUE(formula_hidden(b.wb, b.csheet(), 0, 0));
  EXPECT_TRUE(formula_hidden(b.wb, b.csheet(), 1, 0));   // spilled: answers for its anchor
  EXPECT_FALSE(formula_hidden(b.wb, b.csheet(), 0, 1));  // own style does not hide
  EXPECT_FALSE(formula_hidden(b.wb, b.csheet(), 0, 2));  // a constant is never hidden
  EXPECT_FALSE(formula_hidden(b.wb, b.csheet(), 5, 5));
  // show_formulas is still on, but a hidden formula gives way to its value, while the formula
  // beside it still shows.
  EXPECT_EQ(cell_view_text(b.wb, b.csheet(), 0, 0), "1");
  EXPECT_EQ(cell_view_text(b.wb, b.csheet(), 0, 1), "=1+1");
}

// The editor shows the display text when typing it back would give the same value, and otherwise a
// plain date or time that does.
TEST(CellDisplay, EditText) {
  Book b;
  const uint32_t date = b.style("m/d/yyyy");
  const uint32_t time = b.style("h:mm AM/PM");
  // Shows "day 1", which has lost the month and the year and so cannot be read back.
  const uint32_t odd_date = b.style("\"day \"d");
  b.put(0, 0, core::Value::number(45352), date);     // 3/1/2024
  b.put(0, 1, core::Value::number(0.5), time);
  b.put(0, 2, core::Value::number(45352), odd_date);
  b.put(0, 3, core::Value::number(1.25));
  b.put_formula(0, 4, "1.5*2", core::Value::number(3));
  b.put(0, 5, core::Value::text("a.b"));
  // Shows "at 12 o'clock", words that do not read as a time.
  b.put(0, 6, core::Value::number(0.5), b.style("\"at \"h\" o'clock\""));
  {
    core::ScopedLocaleOverride en(core::default_locale());
    EXPECT_EQ(cell_edit_text(b.wb, b.csheet(), 0, 0), "3/1/2024");   // display text reads back
    EXPECT_EQ(cell_edit_text(b.wb, b.csheet(), 0, 1), "12:00 PM");
    EXPECT_EQ(cell_edit_text(b.wb, b.csheet(), 0, 2), "2024-03-01");  // "day 1" does not: date form
    EXPECT_EQ(cell_edit_text(b.wb, b.csheet(), 0, 6), "12:00:00");    // time form
    EXPECT_EQ(cell_edit_text(b.wb, b.csheet(), 0, 3), "1.25");
    EXPECT_EQ(cell_edit_text(b.wb, b.csheet(), 0, 4), "=1.5*2");
    EXPECT_EQ(cell_edit_text(b.wb, b.csheet(), 3, 3), "");
  }
  // The braces above ended the English override, so German is in force alone. The same stored
  // cells now give a decimal comma and a day-first date.
  core::ScopedLocaleOverride de(locale_of("de-DE"));
  EXPECT_EQ(cell_edit_text(b.wb, b.csheet(), 0, 3), "1,25");
  EXPECT_EQ(cell_edit_text(b.wb, b.csheet(), 0, 5), "a.b");  // texts stay as typed
  EXPECT_EQ(cell_edit_text(b.wb, b.csheet(), 0, 0), "01.03.2024");
}

// The editor's text of a text cell, committed unchanged, stores that text
// again: the entry is neither a formula nor read as a number, date, boolean
// or error, in the default locale and in others; a plain text shows as it is.
TEST(CellDisplay, EditTextOfATextEntersTheSameText) {
  // The marked entries would be read as something else if typed bare: a number, fraction, formula,
  // boolean, error, percentage, amount or time. "'quoted" needs a second apostrophe, because its
  // first would be taken as the mark. A lone "-" and an apostrophe inside a word need none.
  struct Case {
    const char* stored;
    bool marked;  // shown behind an apostrophe
  } cases[] = {
      {"007", true},  {"1/2", true},   {"=1+1", true}, {"TRUE", true}, {"false", true},
      {"#N/A", true}, {"12%", true},   {"-A1", true},  {"+(1)", true}, {"'quoted", true},
      {" 5", true},   {"1e3", true},   {"$4", true},   {"3:30", true}, {"plain words", false},
      {"-", false},   {"it's", false},
  };
  const char* locales[] = {"en-US", "de-DE", "fr-FR"};
  for (const char* tag : locales) {
    core::ScopedLocaleOverride scoped(locale_of(tag));
    // The separator that the editor's text is read with has to match the one it was written with.
    const char32_t decimal = core::current_locale().decimal_separator == U',' ? U',' : U'.';
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(tag) + " " + c.stored);
      Book b;
      b.put(0, 0, core::Value::text(c.stored));
      const std::string shown = cell_edit_text(b.wb, b.csheet(), 0, 0);
      // Where the mark appears is checked for en-US; the other locales are held to the round trip
      // below.
      if (std::string_view(tag) == "en-US") EXPECT_EQ(shown, (c.marked ? "'" : "") + std::string(c.stored));
      // Follows the path of a commit: the shown text becomes an input entry, and that entry is
      // then parsed as if typed. It must bring no number format with it, must not start a formula
      // and must parse to the stored text.
      auto input = editor_text_to_input(shown, decimal, false, b.wb, 0, 0, 0);
      ASSERT_TRUE(input.ok()) << input.error();
      const std::string& entry = input.value().text;
      EXPECT_FALSE(input.value().format.has_value());
      EXPECT_FALSE(!entry.empty() && entry[0] == '=') << entry;
      EXPECT_EQ(core::parse_input_default(entry, false).value, core::Value::text(c.stored)) << entry;
    }
  }
  // A cell formatted as Text takes its entry as typed: no apostrophe.
  core::ScopedLocaleOverride en(core::default_locale());
  Book b;
  b.put(0, 0, core::Value::text("007"), b.style("@"));
  b.put(0, 1, core::Value::text("'a"), b.style("@"));
  EXPECT_EQ(cell_edit_text(b.wb, b.csheet(), 0, 0), "007");
  EXPECT_EQ(cell_edit_text(b.wb, b.csheet(), 0, 1), "'a");
  // A text changed for the person stays text; a number's change is read as typed.
  b.put(1, 0, core::Value::text("1/2 x"));
  b.put(1, 1, core::Value::number(7));
  // The cell held text, so "1/2" gets an apostrophe and does not turn into a date or fraction. The
  // cell below held a number, so "7%" goes in bare and can become a percentage.
  EXPECT_EQ(changed_cell_entry(b.wb, b.csheet(), 1, 0, "1/2"), "'1/2");
  EXPECT_EQ(changed_cell_entry(b.wb, b.csheet(), 1, 1, "7%"), "7%");
}

// Fields are parted by tabs and rows end in a newline. A field holding a tab or a quote is put in
// quotes, with inner quotes doubled.
TEST(CellDisplay, ClipboardText) {
  core::ScopedLocaleOverride en(core::default_locale());
  Book b;
  b.put(0, 0, core::Value::text("a"));
  b.put(0, 1, core::Value::text("b\tc"));
  b.put(1, 0, core::Value::text("d\"e"));
  b.put(2, 0, core::Value::text("r\rs"));
  // The empty cell at (1, 1) still has its place, so the second line ends in a tab.
  EXPECT_EQ(range_text_tsv(b.wb, 0, core::RangeRef{{0, 0}, {1, 1}}), "a\t\"b\tc\"\n\"d\"\"e\"\t\n");
  // A lone carriage return does not bring quotes.
  EXPECT_EQ(range_text_tsv(b.wb, 0, core::RangeRef{{2, 0}, {2, 0}}), "r\rs\n");
  b.sheet().rows.mut().entry(1).hidden = true;
  b.sheet().cols.mut().entry(1).hidden = true;
  // The hidden row drops out, while the hidden column keeps its field.
  EXPECT_EQ(range_text_tsv(b.wb, 0, core::RangeRef{{0, 0}, {1, 1}}), "a\t\"b\tc\"\n");
  // A sheet index past the end gives empty text.
  EXPECT_EQ(range_text_tsv(b.wb, 7, core::RangeRef{{0, 0}, {1, 1}}), "");

  // A range of 3000 rows by 1000 columns is cut to 2000 rows and keeps its width.
  core::RangeRef big{{0, 0}, {2999, 999}};
  EXPECT_EQ(clamp_range_for_text(big), (core::RangeRef{{0, 0}, {1999, 999}}));
  std::string text = range_text_tsv(b.wb, 0, big);
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  EXPECT_EQ(lines, 1999u);  // 2000 rows, one of them hidden
  // A tall range of three columns keeps its three columns: two tabs a line.
  text = range_text_tsv(b.wb, 0, core::RangeRef{{0, 0}, {1'999'999 / 2, 2}});
  size_t tabs = 0;
  lines = 0;
  for (char c : text) {
    tabs += c == '\t';
    lines += c == '\n';
  }
  EXPECT_EQ(lines, 1999u);
  EXPECT_EQ(tabs, 2u * 1999u + 1u);  // "b\tc" is quoted and holds one more
  // Six rows by six columns in the sheet's last corner are within the limits and come back
  // unchanged.
  EXPECT_EQ(clamp_range_for_text(core::RangeRef{{core::kLastRow - 5, core::kLastCol - 5}, {core::kLastRow, core::kLastCol}}),
            (core::RangeRef{{core::kLastRow - 5, core::kLastCol - 5}, {core::kLastRow, core::kLastCol}}));
}

TEST(CellDisplay, SelectionStatistics) {
  Book b;
  b.put(0, 0, core::Value::number(1));
  b.put(1, 0, core::Value::number(2));
  b.put(2, 0, core::Value::text("x"));
  b.put(3, 0, core::Value::error(core::CellError::Div0));
  b.put(4, 0, core::Value::number(-4));
  b.sheet().spilled_values.mut()[core::CellRef{0, 1}] = core::Value::number(10);
  b.sheet().spill_anchors.mut()[core::CellRef{0, 1}] = core::RangeRef{{0, 1}, {0, 1}};
  // Reaches the last row of the sheet, though five cells in it are filled.
  const core::RangeRef col_a{{0, 0}, {core::kLastRow, 0}};
  const core::RangeRef all{{0, 0}, {core::kLastRow, core::kLastCol}};

  std::optional<SelectionStats> one = range_stats(b.csheet(), {col_a});
  ASSERT_TRUE(one);
  // The text and the error count as filled cells but not as numbers, so 1, 2 and -4 give a sum of
  // -1 and an average of -1/3.
  EXPECT_EQ(one->count, 5u);
  EXPECT_EQ(one->numeric, 3u);
  EXPECT_EQ(one->sum, -1);
  EXPECT_EQ(one->min, -4);
  EXPECT_EQ(one->max, 2);
  EXPECT_EQ(one->average, -1.0 / 3);

  // Repeated and overlapping ranges count a cell once.
  std::optional<SelectionStats> twice = range_stats(b.csheet(), {col_a, col_a, core::RangeRef{{0, 0}, {1, 0}}});
  EXPECT_EQ(twice->count, one->count);
  EXPECT_EQ(twice->sum, one->sum);

  std::optional<SelectionStats> both = range_stats(b.csheet(), {all});
  // The whole sheet adds the spilled 10 to column A: -1 + 10 = 9, from four numbers.
  EXPECT_EQ(both->numeric, 4u);
  EXPECT_EQ(both->sum, 9);
  std::optional<SelectionStats> disjoint =
      range_stats(b.csheet(), {core::RangeRef{{0, 0}, {1, 0}}, core::RangeRef{{0, 1}, {0, 1}}});
  // Separate ranges add up: 1 + 2 from the first and the spilled 10 from the second.
  EXPECT_EQ(disjoint->sum, 13);

  std::optional<SelectionStats> texts = range_stats(b.csheet(), {core::RangeRef{{2, 0}, {3, 0}}});
  EXPECT_EQ(texts->count, 2u);
  EXPECT_EQ(texts->numeric, 0u);
  // Without numbers the minimum and maximum are 0 and the average is absent, which the JSON writes
  // as null.
  EXPECT_EQ(texts->min, 0);
  EXPECT_EQ(texts->max, 0);
  EXPECT_FALSE(texts->average);
  EXPECT_EQ(selection_stats_json(*texts).dump(),
            R"({"average":null,"count":2,"max":0.0,"min":0.0,"numeric":0,"sum":0.0})");

  b.sheet().rows.mut().entry(4).hidden = true;
  // Row 4 held -4; once it is hidden, 1 and 2 remain.
  EXPECT_EQ(range_stats(b.csheet(), {col_a})->numeric, 2u);
  EXPECT_EQ(range_stats(b.csheet(), {core::RangeRef{{100, 100}, {200, 200}}})->count, 0u);
  // Five stored cells and one spilled value make 6, far below the area of the range. The small
  // range after it is estimated by its area of 2.
  EXPECT_EQ(selection_cell_estimate(b.csheet(), {all}), 6u);  // capped at stored cells plus spilled values
  EXPECT_EQ(selection_cell_estimate(b.csheet(), {core::RangeRef{{0, 0}, {1, 0}}}), 2u);
  EXPECT_EQ(selection_cell_estimate(model::sheet_new("Empty"), {all}), 0u);
}

// Values that are not finite cannot be JSON numbers: they are written null,
// and the keys come out sorted.
TEST(CellDisplay, StatisticsJsonNullsWhatIsNotFinite) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    // The initializers below run in the order average, count, numeric, sum, min, max. A missing
    // average and one that is not finite both come out as null.
    SelectionStats stats;
    const char* json;
  } cases[] = {
      {{std::nullopt, 0, 0, 0, 0, 0}, R"({"average":null,"count":0,"max":0.0,"min":0.0,"numeric":0,"sum":0.0})"},
      {{inf, 3, 2, inf, 1, inf}, R"({"average":null,"count":3,"max":null,"min":1.0,"numeric":2,"sum":null})"},
      {{2.5, 2, 2, 5, -inf, 7}, R"({"average":2.5,"count":2,"max":7.0,"min":null,"numeric":2,"sum":5.0})"},
      {{std::nan(""), 1, 1, 1, 1, 1}, R"({"average":null,"count":1,"max":1.0,"min":1.0,"numeric":1,"sum":1.0})"},
  };
  for (const Case& c : cases) EXPECT_EQ(selection_stats_json(c.stats).dump(), c.json);
}

TEST(CellDisplay, CancelledStatistics) {
  Book b;
  for (uint32_t r = 0; r < 5000; ++r) b.put(r, 0, core::Value::number(r));
  // The flag is up before the call, so the first look at it stops the work. With 5000 cells that
  // look is reached, and the result is empty rather than partial.
  std::atomic<bool> cancel{true};
  EXPECT_FALSE(range_stats(b.csheet(), {core::RangeRef{{0, 0}, {4999, 0}}}, &cancel));
  // Fewer than 4096 visits never look at the flag.
  EXPECT_TRUE(range_stats(b.csheet(), {core::RangeRef{{0, 0}, {99, 0}}}, &cancel));
  // With the flag down the same range runs to its end.
  cancel = false;
  EXPECT_EQ(range_stats(b.csheet(), {core::RangeRef{{0, 0}, {4999, 0}}}, &cancel)->numeric, 5000u);
}

TEST(CellDisplay, PreviewsAndDecimalPoints) {
  Book b;
  b.wb.date_system = core::DateSystem::D1904;
  core::ScopedLocaleOverride en(core::default_locale());
  // Serial 0 is 1 January 1904 under the 1904 system.
  EXPECT_EQ(format_value(core::Value::number(0), *compiled_format("m/d/yyyy"), b.wb.date_system == core::DateSystem::D1904).text, "1/1/1904");
  EXPECT_EQ(localize_decimal_point("1.5"), "1.5");
  // An unusual separator shows that the character is taken from the locale and not assumed to be a
  // comma. Each point is replaced, even in text that is no number.
  core::ScopedLocaleOverride fr(core::NumberLocale{core::parse_locale_tag("fr-FR"), U'·', U' '});
  EXPECT_EQ(localize_decimal_point("1.5.2"), "1·5·2");
}

// The loop watches the size instead of counting to a fixed number, since formats compiled earlier
// in the same run may already be in the cache. The number inside each code keeps the codes
// distinct.
TEST(CellDisplay, CompiledFormatCacheEmptiesPastItsLimit) {
  // Fill with fresh codes until the map passes 4096 entries; the next new code empties it first.
  for (int i = 0; compiled_format_cache_size_for_testing() <= 4096; ++i)
    compiled_format("0.0\"limit" + std::to_string(i) + "\"");
  // The size may pass the limit by one, because the limit is tested when the next new code
  // arrives.
  EXPECT_EQ(compiled_format_cache_size_for_testing(), 4097u);
  compiled_format("0.0\"one more\"");
  // What is left is the code that caused the emptying.
  EXPECT_EQ(compiled_format_cache_size_for_testing(), 1u);
}

// The formatter of column walks shows what value_display_text shows, under
// every kind of format and in two locales.
TEST(CellTextFormatter, ShowsWhatTheDisplayTextIs) {
  for (const char* tag : {"en-US", "de-DE"}) {
    core::ScopedLocaleOverride locale(locale_of(tag));
    Book b;
    // Covers the default style, General, plain, sectioned, date, fill, text and system date
    // formats. The last index lies past the style table, where both paths must fall back alike.
    const uint32_t styles[] = {0,
                               b.style("General"),
                               b.style("0.00"),
                               b.style("@"),
                               b.style("#,##0;[Red]-#,##0;\"zero\""),
                               b.style("yyyy-mm-dd"),
                               b.style("* 0"),
                               b.style("\"<\"@\">\""),
                               b.style("[$-F800]dddd, mmmm dd, yyyy"),
                               10'000};
    // A one-by-one array stands in for values that hold more than a single scalar.
    core::Array array;
    array.rows = 1;
    array.cols = 1;
    array.data = {core::Value::number(2.5)};
    // Includes negative zero, very large and very small numbers, infinity, NaN, empty text and an
    // empty value, where a faster path could differ from the plain one.
    const core::Value values[] = {
        core::Value::number(0),     core::Value::number(-0.0),   core::Value::number(12345),
        core::Value::number(-1.5),  core::Value::number(1e20),   core::Value::number(123456789012.5),
        core::Value::number(1e-7),  core::Value::number(45296.25), core::Value::number(INFINITY),
        core::Value::number(NAN),   core::Value::text("abc"),    core::Value::text(""),
        core::Value::boolean(true), core::Value::boolean(false), core::Value::error(core::CellError::Div0),
        core::Value(),              core::Value::array(array),
    };
    // One formatter serves all the styles and values of a locale, so state left over from an
    // earlier call would show up as a mismatch.
    CellTextFormatter texts(b.wb);
    for (const uint32_t style : styles)
      for (const core::Value& value : values)
        EXPECT_EQ(texts.text(value, style), value_display_text(b.wb, value, model::style_at(*b.wb.styles, style)))
            << tag << " style " << style << " " << core::value_literal_text(value);
  }
}

}  // namespace
}  // namespace numfmt
