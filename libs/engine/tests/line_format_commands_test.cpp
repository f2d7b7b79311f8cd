// Row heights, column widths, AutoFit and hiding lines, run through the
// command layer.

#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "autofit/text_width.h"
#include "cell_fixture.h"
#include "engine/cmd/format/line_format_commands.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/table.h"
#include "testsupport/testing/thread_cpu_time.h"

using namespace testcells;
using nlohmann::json;

namespace {

using engine::testing_support::engine_with;

// Drives the row and column sizing, hiding and AutoFit commands by id against in-memory workbooks,
// then reads the stored line maps of the first sheet to see what each command left behind.
// Commands name lines as text counted from 1 or by letter, while the maps are keyed from 0, so row
// 5 is entry 4 and column B is entry 1. A line without an entry has the sheet's default size and
// is shown, which is why many checks ask whether an entry exists at all. Within a test the steps
// build on one engine, so their order matters.
const model::Sheet& sheet0(const engine::Engine& engine) { return *engine.documents[0].workbook->sheets[0]; }

using engine::testing_support::result_or_error;

// Copies the entry out, so a result stays valid after a later command changes the workbook. An
// empty result means the row has no entry, which differs from an entry without a size.
std::optional<model::LineInfo> row_info(const engine::Engine& engine, uint32_t row) {
  const model::LineInfo* info = sheet0(engine).rows->find(row);
  return info ? std::optional(*info) : std::nullopt;
}

// Gives nothing both for a column without an entry and for an entry without a size; checks that
// must tell these apart look in the map directly.
std::optional<float> col_size(const engine::Engine& engine, uint32_t col) {
  const model::LineInfo* info = sheet0(engine).cols->find(col);
  return info ? info->size : std::nullopt;
}

}  // namespace

TEST(LineParams, TextSpansElseTheSelection) {
  engine::Engine engine = engine_with(model::new_workbook_model());
  // Two areas, so the fallback has to yield one span per area in selection order: as rows {2,8}
  // and {0,0}, as columns {1,2} and {4,4}. Both ends of a span are inclusive.
  engine.documents[0].selection.ranges = {rr("B3:C9"), rr("E1")};
  using Spans = std::vector<engine::LineSpan>;
  struct Case {
    json params;
    bool rows;
    Spans spans;
  };
  // Spans keep the order in which they were written. A reversed pair is put in order (D:B becomes
  // {1,3}), a blank after the comma is ignored, and a plain cell such as A1 counts as its own
  // column.
  const Case cases[] = {
      {{{"rows", "2:2,4:5"}}, true, {{1, 1}, {3, 4}}},
      {{{"cols", "B:D"}}, false, {{1, 3}}},
      {{{"cols", "D:B, A1"}}, false, {{1, 3}, {0, 0}}},
      {{{"rows", 7}}, true, {{2, 8}, {0, 0}}},  // not a text: the selection
      {json::array(), false, {{1, 2}, {4, 4}}},
  };
  for (const Case& c : cases) {
    auto spans = engine::parse_lines_param(engine, c.params, c.rows);
    ASSERT_TRUE(spans) << c.params;
    EXPECT_EQ(spans.value(), c.spans) << c.params;
  }
  // An empty text is an error, not a request for the selection, and a trailing comma leaves an
  // empty last piece that fails the same way. The message quotes just the piece that failed: `x
  // y`, not the whole list.
  const std::pair<json, const char*> bad[] = {
      {{{"rows", ""}}, "invalid parameters for `rows`: not a range: "},
      {{{"rows", "1:2,"}}, "invalid parameters for `rows`: not a range: "},
      {{{"rows", "Sheet1!2:3"}}, "invalid parameters for `rows`: not a range: Sheet1!2:3"},
      {{{"cols", "B:D,x y"}}, "invalid parameters for `cols`: not a range: x y"},
  };
  for (const auto& [params, message] : bad) {
    const bool rows = params.contains("rows");
    auto spans = engine::parse_lines_param(engine, params, rows);
    ASSERT_FALSE(spans) << params;
    EXPECT_EQ(engine::engine_error_display(spans.error()), message);
  }
  // With no document open there is no selection to fall back on, so the call must report that
  // instead of returning an empty list.
  engine::Engine none = engine::engine_new();
  EXPECT_EQ(engine::parse_lines_param(none, json::object(), true).error().kind,
            engine::EngineErrorKind::NoWorkbook);
}

TEST(RowHeightCommand, LimitsHidingAndUndo) {
  engine::Engine engine = engine_with(model::new_workbook_model());
  // The limit is tested on both sides: 546 is taken and 546.5 is refused. The message speaks of
  // 409 points, which at 96/72 is 545.33, so the accepted maximum lies just above the exact
  // conversion.
  EXPECT_EQ(result_or_error(engine, "home.rowHeight", {{"rows", "2:3"}, {"height", 546}}), json());
  // Rows 2:3 are entries 1 and 2, so this reads the last row of the span, and the missing entry 3
  // shows that the span did not run one too far.
  EXPECT_EQ(row_info(engine, 2)->size, 546.0f);
  EXPECT_TRUE(row_info(engine, 2)->custom);
  EXPECT_FALSE(row_info(engine, 3));
  EXPECT_EQ(result_or_error(engine, "home.rowHeight", {{"rows", "2:3"}, {"height", 546.5}}),
            (json{{"error", "Row height must be between 0 and 409 points."}}));
  EXPECT_EQ(result_or_error(engine, "home.rowHeight", {{"rows", "2:3"}, {"height", -1}}),
            (json{{"error", "Row height must be between 0 and 409 points."}}));
  EXPECT_EQ(result_or_error(engine, "home.rowHeight", {{"rows", "2:3"}, {"height", "20"}}),
            (json{{"error", "invalid parameters for `home.rowHeight`: `height` must be a number"}}));
  EXPECT_EQ(result_or_error(engine, "home.rowHeight", {{"rows", "x"}, {"height", 20}}),
            (json{{"error", "invalid parameters for `rows`: not a range: x"}}));

  // A height of 0 is valid and hides the row, unlike -1 above. A later positive height must clear
  // the hidden flag as well as set the size, or the row would stay invisible.
  EXPECT_EQ(result_or_error(engine, "home.rowHeight", {{"rows", "5:5"}, {"height", 0}}), json());
  EXPECT_TRUE(row_info(engine, 4)->hidden);
  EXPECT_TRUE(row_info(engine, 4)->custom);
  EXPECT_EQ(result_or_error(engine, "home.rowHeight", {{"rows", "5:5"}, {"height", 15}}),
            json());  // shown again
  EXPECT_FALSE(row_info(engine, 4)->hidden);

  // Undo takes back just the last height, 15, so row 5 returns to the hidden state left by the
  // height of 0; redo then brings the 15 back.
  ASSERT_EQ(result_or_error(engine, "edit.undo", json::object()), (json{{"undone", "Row Height"}}));
  EXPECT_TRUE(row_info(engine, 4)->hidden);
  ASSERT_EQ(result_or_error(engine, "edit.redo", json::object()), (json{{"redone", "Row Height"}}));
  EXPECT_EQ(row_info(engine, 4)->size, 15.0f);
}

TEST(RowHeightCommand, WholeColumnOfRowsAroundExistingEntries) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  // Entries at the first, a middle and the last row make the fill merge with existing ones at both
  // ends and in between, where their style must survive.
  for (uint32_t row : {0u, 500'000u, 1'048'575u}) sheet.rows.mut().entry(row).style = 7;
  engine::Engine engine = engine_with(std::move(wb));
  const double start = testsupport::thread_cpu_seconds();
  EXPECT_EQ(result_or_error(engine, "home.rowHeight", {{"rows", "1:1048576"}, {"height", 30}}), json());
  // Measures the CPU time of this thread, so other load on the machine does not count. The wide
  // bound is there to catch a fill whose cost explodes with the number of rows.
  EXPECT_LT(testsupport::thread_cpu_seconds() - start, 30.0);
  EXPECT_EQ(sheet0(engine).rows->size(), 1'048'576u);
  EXPECT_EQ(row_info(engine, 500'000)->style, 7u);  // other settings kept
  EXPECT_EQ(row_info(engine, 500'000)->size, 30.0f);
  EXPECT_EQ(row_info(engine, 1'048'575)->size, 30.0f);
  // Ten rows of 30 give 300; if the fill had missed them, the fallback of 20 would give 200.
  EXPECT_EQ(sheet0(engine).rows->offset_of(10, 20.0), 300.0);
}

TEST(ColumnWidthCommand, WidthsCharsAndErrors) {
  struct Case {
    json params;
    json result;
    float stored;
  };
  // A default-constructed json is null, which is what a successful command returns; the loop below
  // uses that to choose its checks.
  const json ok;
  const json too_wide{{"error", "Column width must be between 0 and 255 characters."}};
  // From the whole character counts, a width is 7 per character plus 5: 3 gives 26 and 255 gives
  // 1790. Half a character gives 6, not the 8.5 of that rule. Negative counts become 0, while too
  // large ones are refused, and `width` wins when both keys are numbers.
  const Case cases[] = {
      {{{"cols", "B:B"}, {"chars", 8.43}}, ok, 64},
      {{{"cols", "B:B"}, {"chars", 0.5}}, ok, 6},
      {{{"cols", "B:B"}, {"chars", 255}}, ok, 1790},
      {{{"cols", "B:B"}, {"chars", -2}}, ok, 0},
      {{{"cols", "B:B"}, {"chars", 300}}, too_wide, 0},
      {{{"cols", "B:B"}, {"width", 1800.5}}, too_wide, 0},
      {{{"cols", "B:B"}, {"width", 100}, {"chars", 3}}, ok, 100},
      {{{"cols", "B:B"}, {"chars", 3}}, ok, 26},
      // A width given as text is refused, not passed over for `chars`.
      {{{"cols", "B:B"}, {"width", "100"}, {"chars", 3}},
       {{"error", "invalid parameters for `home.columnWidth`: `width` must be a number"}},
       0},
  };
  for (const Case& c : cases) {
    // A new engine for each case, so that a refused command can be checked by the column map still
    // being empty.
    engine::Engine engine = engine_with(model::new_workbook_model());
    EXPECT_EQ(result_or_error(engine, "home.columnWidth", c.params), c.result) << c.params;
    if (c.result.is_null()) {
      EXPECT_EQ(col_size(engine, 1), c.stored) << c.params;
      // Hidden must match a stored size of 0 in both directions, so a column set to any other
      // width must not be flagged.
      EXPECT_EQ(sheet0(engine).cols->find(1)->hidden, c.stored == 0) << c.params;
    } else {
      EXPECT_TRUE(sheet0(engine).cols->empty());
    }
  }
}

TEST(ColumnWidthCommand, SampleWidthsAndDefaultWidth) {
  engine::Engine engine = engine_with(model::new_workbook_model());
  const std::pair<const char*, int> widths[] = {{"A:A", 20}, {"B:B", 132}, {"C:G", 84}, {"H:I", 76}};
  for (const auto& [cols, width] : widths)
    EXPECT_EQ(result_or_error(engine, "home.columnWidth", {{"cols", cols}, {"width", width}}), json())
        << cols;
  EXPECT_EQ(col_size(engine, 0), 20.0f);
  EXPECT_EQ(col_size(engine, 4), 84.0f);
  EXPECT_EQ(col_size(engine, 8), 76.0f);
  EXPECT_FALSE(col_size(engine, 9));
  // The four commands cover columns A to I, nine in all, so the fallback of 64 adds nothing: 20 +
  // 132 + 420 + 152 = 724.
  EXPECT_EQ(sheet0(engine).cols->offset_of(9, 64.0), 20.0 + 132 + 5 * 84 + 2 * 76);

  // The default width is clamped at both ends, 5000 to 1800 and -3 to 0, whereas the column width
  // command refuses a width that is too large. Fractions are kept.
  const std::pair<json, float> defaults[] = {{5000, 1800}, {-3, 0}, {70.5, 70.5}};
  for (const auto& [width, stored] : defaults) {
    EXPECT_EQ(result_or_error(engine, "home.defaultWidth", {{"width", width}}), json());
    EXPECT_EQ(sheet0(engine).default_col_width, stored);
  }
  EXPECT_EQ(result_or_error(engine, "home.defaultWidth", json::object()),
            (json{{"error", "invalid parameters for `home.defaultWidth`: missing `width`"}}));
}

TEST(HideCommands, UnhideWidensOneLineAndRestoresSizes) {
  model::Workbook wb = model::new_workbook_model();
  model::LineMap& rows = model::make_sheet_mut(wb.sheets[0]).rows.mut();
  rows.entry(3).hidden = true;                         // row 4
  rows.entry(5) = {30.0f, true, 0, false, {}, false};  // row 6, hidden at 30
  rows.entry(9) = {0.0f, true, 0, false, {}, true};    // row 10, hidden by a height of 0
  rows.entry(1).hidden = true;                         // row 2
  engine::Engine engine = engine_with(std::move(wb));

  // A single line is widened by one on each side, so asking for row 5 shows rows 4 and 6. Row 5
  // itself had no entry and must not gain one.
  EXPECT_EQ(result_or_error(engine, "home.unhideRows", {{"rows", "5:5"}}), json());
  EXPECT_FALSE(row_info(engine, 3)->hidden);
  EXPECT_FALSE(row_info(engine, 5)->hidden);
  EXPECT_EQ(row_info(engine, 5)->size, 30.0f);
  EXPECT_FALSE(row_info(engine, 4));  // no entry inserted

  EXPECT_EQ(result_or_error(engine, "home.unhideRows", {{"rows", "10:11"}}),
            json());  // two lines: no widening
  EXPECT_FALSE(row_info(engine, 9)->hidden);
  // A row hidden by a height of 0 has no useful size to return to, so showing it has to drop the
  // size too; keeping the 0 would leave it invisible.
  EXPECT_FALSE(row_info(engine, 9)->size);  // back at the default height

  EXPECT_EQ(result_or_error(engine, "home.unhideRows", {{"rows", "1:1"}}), json());  // looks at rows 1 and 2
  EXPECT_FALSE(row_info(engine, 1)->hidden);

  EXPECT_EQ(result_or_error(engine, "home.hideColumns", {{"cols", "C:D"}}), json());
  EXPECT_TRUE(sheet0(engine).cols->find(2)->hidden);
  // Hiding sets the flag alone and writes no size, so the column can return to its earlier width.
  EXPECT_FALSE(sheet0(engine).cols->find(2)->size);
  // B:C is two columns and is therefore not widened: C is shown, but its neighbour D stays hidden.
  EXPECT_EQ(result_or_error(engine, "home.unhideColumns", {{"cols", "B:C"}}), json());
  EXPECT_FALSE(sheet0(engine).cols->find(2)->hidden);
  EXPECT_TRUE(sheet0(engine).cols->find(3)->hidden);
  ASSERT_EQ(result_or_error(engine, "edit.undo", json::object()), (json{{"undone", "Unhide Columns"}}));
  EXPECT_TRUE(sheet0(engine).cols->find(2)->hidden);

  // The whole column A selected: every row of the sheet.
  engine.documents[0].selection.ranges = {rr("A:A")};
  // Without parameters the command takes the rows of the selection, and a whole column spans them
  // all, so each row ends up with an entry.
  EXPECT_EQ(result_or_error(engine, "home.hideRows", json::object()), json());
  EXPECT_EQ(sheet0(engine).rows->size(), 1'048'576u);
  EXPECT_TRUE(row_info(engine, 1'048'575)->hidden);
  // Row 6 keeps its 30 while hidden, which is what lets a later unhide restore it.
  EXPECT_EQ(row_info(engine, 5)->size, 30.0f);
  EXPECT_EQ(result_or_error(engine, "home.unhideRows", json::object()), json());
  EXPECT_FALSE(row_info(engine, 777)->hidden);
}

TEST(AutofitColumns, WidthsFromTheWidestText) {
  // Fits a column holding the given text in B2 and a plain "ab" in B5, so the result is the wider
  // of the two. Returns -1 if column B got no size, a value no expectation matches.
  auto fitted = [](const char* input, auto dress) {
    model::Workbook wb = model::new_workbook_model();
    model::Style s = model::style_default();
    dress(s);
    put(wb, 0, "B2", text(input, intern(wb, s)));
    put(wb, 0, "B5", text("ab"));
    engine::Engine engine = engine_with(std::move(wb));
    EXPECT_EQ(result_or_error(engine, "home.autofitColumnWidth", {{"cols", "A:C"}}), json());
    EXPECT_FALSE(col_size(engine, 0));  // nothing to measure
    return col_size(engine, 1).value_or(-1);
  };
  auto plain = [](model::Style&) {};
  EXPECT_EQ(fitted("abc", plain), 29.0f);  // ceil(6 + 11 * 1.56 * 96 / 72)
  EXPECT_EQ(fitted("abc", [](model::Style& s) { s.font.bold = true; }),
            std::ceil(6 + autofit::estimate_text_width("abc", 11, true)));
  // Line breaks split the text and the longest line decides; the trailing break adds nothing.
  EXPECT_EQ(fitted("x\r\nabcdef\n", plain), std::ceil(6 + autofit::estimate_text_width("abcdef", 11, false)));
  // Two indent steps add 18 to the unrounded 28.88, giving 46.88, which rounds up to 47.
  EXPECT_EQ(fitted("abc", [](model::Style& s) { s.align.indent = 2; }), 47.0f);
  EXPECT_EQ(fitted("i", [](model::Style& s) { s.font.size = 1; }),
            std::ceil(6 + autofit::estimate_text_width("ab", 11, false)));  // B5 is wider
  // Text far wider than a column can be is capped rather than refused.
  EXPECT_EQ(fitted(std::string(2000, 'W').c_str(), plain), 1785.0f);
  // The estimate adds a factor per character, scales it by the font size and converts by 96/72:
  // (0.85 + 0.28) * 10 * 96 / 72 is about 15.07, with no rounding or padding yet.
  EXPECT_EQ(autofit::estimate_text_width("Mi", 10, false), float((0.85f + 0.28f) * 10.0f * 96.0f / 72.0f));

  // Only merged areas of one cell are measured.
  model::Workbook merged = model::new_workbook_model();
  // The heading spans two columns, so fitting either one to it would be wrong; neither may get an
  // entry.
  put(merged, 0, "A1", text("a long heading over two"));
  model::make_sheet_mut(merged.sheets[0]).merges = {rr("A1:B1")};
  engine::Engine m = engine_with(std::move(merged));
  EXPECT_EQ(result_or_error(m, "home.autofitColumnWidth", {{"cols", "A:B"}}), json());
  EXPECT_TRUE(sheet0(m).cols->empty());

  engine::Engine empty = engine_with(model::new_workbook_model());
  EXPECT_EQ(result_or_error(empty, "home.autofitColumnWidth", {{"cols", "A:XFD"}}), json());
  EXPECT_TRUE(sheet0(empty).cols->empty());
}

TEST(AutofitColumns, FilterButtonsHiddenColumnsAndFormulas) {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", text("abc"));
  put(wb, 0, "A2", text("abc"));
  put(wb, 0, "B1", formula_cell("1+1"));
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  sheet.autofilter = model::AutoFilter{rr("A1:A5"), {}};
  // Column A starts hidden at 100, wider than its content needs, so the fit has to both show it
  // and shrink it.
  sheet.cols.mut().entry(0) = {100.0f, true, 0, false, {}, false};
  sheet.zoom = 50;
  // With formulas shown, B1 is measured by its formula text, "=1+1", and not by its result.
  sheet.show_formulas = true;
  engine::Engine engine = engine_with(std::move(wb));
  EXPECT_EQ(result_or_error(engine, "home.autofitColumnWidth", {{"cols", "A:B"}}), json());
  EXPECT_EQ(col_size(engine, 0), 63.0f);  // ceil(28.88 + 33.33): the filter button at 50%
  EXPECT_FALSE(sheet0(engine).cols->find(0)->hidden);
  EXPECT_EQ(col_size(engine, 1), std::ceil(6 + autofit::estimate_text_width("=1+1", 11, false)));
}

TEST(AutofitRows, UserRowsFollowTheirContentAgain) {
  model::Workbook wb = model::new_workbook_model();
  model::LineMap& rows = model::make_sheet_mut(wb.sheets[0]).rows.mut();
  rows.entry(1) = {40.0f, true, 0, false, {}, true};
  rows.entry(2) = {33.0f, false, 0, false, {}, true};
  engine::Engine engine = engine_with(std::move(wb));
  EXPECT_EQ(result_or_error(engine, "home.autofitRowHeight", {{"rows", "2:2"}}), json());
  const auto fitted = row_info(engine, 1);
  // Accepts either way of giving the height back: no entry at all, or an entry that is neither
  // hidden nor custom and no longer holds 40.
  EXPECT_FALSE(fitted && (fitted->hidden || fitted->custom));
  EXPECT_FALSE(fitted && fitted->size == 40.0f);
  EXPECT_EQ(row_info(engine, 2)->size, 33.0f);  // outside the span: still the user's
  EXPECT_TRUE(row_info(engine, 2)->custom);
}
