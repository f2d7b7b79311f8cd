/*
 * Checks how a style change given as a callback is applied to ranges of a workbook, and what the
 * ready-made style changes do to a single style. The range tests wrap a workbook in an `Edit`, run
 * the change through one helper, then read the result back from the stored cells, the row and
 * column records, the style table and the refit list in the edit's context. Bounded ranges store
 * cells, whereas whole rows and columns put the style on their records and touch only cells that
 * already exist. The closing table needs no workbook, since each case changes a copy of one base
 * style.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cell_fixture.h"
#include "engine/cmd/cells/format_transaction.h"

using namespace testcells;

namespace {

// Setting a flag to a fixed value gives an equal style when applied again, which the repeated call
// in the first test depends on.
auto bold = [](model::Style& s) { s.font.bold = true; };

// Runs the change against the context inside `e`, so its effects can be read afterwards from
// `e.wb()` and `e.ctx`. `sheet` is an index from 0 and may be out of range, in which case the
// error comes back in the outcome.
engine::Outcome<nlohmann::json> format(Edit& e, std::vector<core::RangeRef> ranges,
                                       engine::StyleChange change, size_t sheet = 0) {
  return engine::format_cells(e.ctx, sheet, ranges, change);
}

// Counts every stored cell of the first sheet, including those that hold a style and no value.
size_t stored(const model::Workbook& wb) { return wb.sheets[0]->cells.len(); }

}  // namespace

TEST(FormatCells, BoundedRangeStoresStyleOnlyCells) {
  Edit e(model::new_workbook_model());
  ASSERT_TRUE(format(e, {rr("B2:C3")}, bold).ok());
  // B2:C3 had no cells, so each of its 2 by 2 positions gets one to carry the style.
  EXPECT_EQ(stored(e.wb()), 4u);
  EXPECT_TRUE(e.style_of("C3").font.bold);
  EXPECT_FALSE(e.style_of("D3").font.bold);
  // Formatting alone changes no value, so no cell is reported as changed.
  EXPECT_TRUE(e.ctx.changed.empty());
  // Pairs of sheet and row, both from 0: rows 2 and 3 appear once each although two cells were
  // formatted in each.
  EXPECT_EQ(e.ctx.rows_to_refit, (std::vector<engine::SheetRow>{{0, 1}, {0, 2}}));
  const size_t styles = e.wb().styles->styles.size();
  // Again: the new index equals the old one and nothing is written.
  model::Workbook before = e.wb();
  ASSERT_TRUE(format(e, {rr("B2:C3")}, bold).ok());
  EXPECT_EQ(e.wb().styles->styles.size(), styles);
  // The copied workbook shares its sheet with the live one until one of them is written, so
  // sharing proves that the second call stored nothing, not merely that the cells look the same.
  EXPECT_TRUE(e.wb().sheets[0].shares_with(before.sheets[0]));
}

TEST(FormatCells, WholeColumnsAndRows) {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "B5", number(1));
  put(wb, 0, "C5", number(2));
  Edit e(std::move(wb));
  ASSERT_TRUE(format(e, {rr("B:B")}, bold).ok());
  const model::Sheet& s = *e.wb().sheets[0];
  // Index 1 is column B, whose own record now carries the style.
  ASSERT_NE(s.cols->find(1), nullptr);
  EXPECT_TRUE(model::style_at(*e.wb().styles, *s.cols->find(1)->style).font.bold);
  // B5 was stored before the call and has its own style, so the column's record alone would not
  // make it bold.
  EXPECT_TRUE(e.style_of("B5").font.bold);
  EXPECT_FALSE(e.style_of("C5").font.bold);
  EXPECT_EQ(stored(e.wb()), 2u);            // empty positions get no cell
  EXPECT_TRUE(e.style_of("B9").font.bold);  // through the column's style
  // Only row 5 holds a stored cell in column B, so it is the one row listed for refitting.
  EXPECT_EQ(e.ctx.rows_to_refit, (std::vector<engine::SheetRow>{{0, 4}}));

  ASSERT_TRUE(format(e, {rr("3:4")}, [](model::Style& s) { s.font.italic = true; }).ok());
  EXPECT_TRUE(model::style_at(*e.wb().styles, *e.wb().sheets[0]->rows->find(2)->style).font.italic);
  // The italic rows cross the bold column at B3 and B4, yet no cell is stored there and the count
  // stays at 2.
  EXPECT_EQ(stored(e.wb()), 2u);
}

TEST(FormatCells, WholeSheetIsColumns) {
  Edit e(model::new_workbook_model());
  ASSERT_TRUE(format(e, {core::range_full_sheet()}, bold).ok());
  // A full-sheet range counts as all 16,384 columns, which avoids a record for each of the far
  // more numerous rows.
  EXPECT_EQ(e.wb().sheets[0]->cols->size(), 16384u);
  EXPECT_TRUE(e.wb().sheets[0]->rows->empty());
}

TEST(FormatCells, Limits) {
  {
    Edit e(model::new_workbook_model());
    // Corners are inclusive, so row indexes 0 to 1,000,000 make 1,000,001 rows. One oversized
    // range refuses the request even though A1 alone would pass.
    auto r = format(e, {rr("A1"), core::RangeRef{{0, 0}, {1'000'000, 3}}}, bold);  // 4,000,004 cells
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(engine::engine_error_display(r.error()),
              "invalid parameters for `format`: selection too large to format cell by cell");
  }
  {
    Edit e(model::new_workbook_model());
    ASSERT_TRUE(format(e, {core::RangeRef{{0, 0}, {100'000, 0}}}, bold).ok());  // 100,001 rows
    // Above 100,000 rows the formatting still succeeds, but no row is listed for refitting.
    EXPECT_TRUE(e.ctx.rows_to_refit.empty());
  }
  {
    Edit e(model::new_workbook_model());
    ASSERT_TRUE(format(e, {core::RangeRef{{0, 0}, {99'999, 0}}}, bold).ok());
    // Row indexes 0 to 99,999 are exactly 100,000 rows, the largest count that is still listed.
    EXPECT_EQ(e.ctx.rows_to_refit.size(), 100'000u);
  }
  {
    Edit e(model::new_workbook_model());
    auto r = format(e, {rr("A1")}, bold, 3);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(engine::engine_error_display(r.error()), "no such sheet");
  }
}

TEST(FormatCells, OverlapAppliesTwice) {
  Edit e(model::new_workbook_model());
  ASSERT_TRUE(
      format(e, {rr("A1:B2"), rr("B2:C3")}, [](model::Style& s) { engine::apply_indent_step(s, 1); }).ok());
  // B2 lies in both ranges, so the step runs on it twice, 0 to 1 to 2. Overlapping ranges are not
  // merged first, which matters for changes that are relative.
  EXPECT_EQ(e.style_of("B2").align.indent, 2);
  EXPECT_EQ(e.style_of("A1").align.indent, 1);
  EXPECT_EQ(e.style_of("C3").align.indent, 1);
  EXPECT_EQ(e.style_of("A1").align.h, model::HAlign::Left);
}

TEST(FormatCells, EachDistinctStyleChangesOnce) {
  model::Workbook wb = model::new_workbook_model();
  // An index into the table of `wb`, used below beside index 0, the default style.
  const uint32_t a = format_style(wb, "0.0");
  // Even rows get index 0 and odd ones `a`, so 50 cells share two styles, 25 each.
  for (uint32_t r = 0; r < 50; ++r)
    model::sheet_set_cell(model::make_sheet_mut(wb.sheets[0]), r, 0, number(r, r % 2 ? a : 0));
  Edit e(std::move(wb));
  int calls = 0;
  ASSERT_TRUE(format(e, {rr("A1:A50")}, [&](model::Style& s) {
                ++calls;
                s.font.size = 14;
              }).ok());
  // The callback ran once per distinct style and not once per cell. A callback must therefore
  // depend only on the style it is given.
  EXPECT_EQ(calls, 2);
}

TEST(StyleChanges, Table) {
  model::Style named = model::style_default();
  named.font.name = "Named";
  named.num_fmt = core::SharedText("#,##0.00");
  // Differs from `named` only in its number format, to show that General in a cell style does not
  // overwrite the format already there.
  model::Style general_named = named;
  general_named.num_fmt = model::general_format_code();

  // The "0%" format and the indent of 1 differ from the default, so a case can tell a kept value
  // from a reset one.
  model::Style base = model::style_default();
  base.num_fmt = core::SharedText("0%");
  base.align.indent = 1;

  // `change` edits a copy of `base`, `check` judges the outcome, and `what` names the case when it
  // fails.
  struct Case {
    const char* what;
    std::function<void(model::Style&)> change;
    std::function<bool(const model::Style&)> check;
  };
  const Case cases[] = {
      {"cell style, number format only", [&](model::Style& s) { engine::apply_cell_style(s, named, true); },
       [](const model::Style& s) { return s.num_fmt == "#,##0.00" && s.font.name == "Calibri"; }},
      {"cell style, whole", [&](model::Style& s) { engine::apply_cell_style(s, named, false); },
       [](const model::Style& s) { return s.num_fmt == "#,##0.00" && s.font.name == "Named"; }},
      {"cell style with General keeps the format",
       [&](model::Style& s) { engine::apply_cell_style(s, general_named, false); },
       [](const model::Style& s) { return s.num_fmt == "0%" && s.font.name == "Named"; }},
      {"fill colour", [](model::Style& s) { engine::apply_fill_color(s, model::Color::from_rgb(0xFF0000)); },
       [](const model::Style& s) {
         // The chosen colour of a solid fill goes into the foreground, and the background stays
         // automatic.
         return s.fill.pattern == model::PatternType::Solid &&
                s.fill.fg == model::Color::from_rgb(0xFF0000) && s.fill.bg.is_auto();
       }},
      {"automatic fill", [](model::Style& s) { engine::apply_fill_color(s, model::Color::automatic()); },
       [](const model::Style& s) {
         // An automatic colour means no fill at all, so the pattern is cleared together with the
         // colour.
         return s.fill.pattern == model::PatternType::None && s.fill.fg.is_auto();
       }},
      {"indent down to 0 keeps the alignment",
       [](model::Style& s) {
         // From the base indent of 1, a step of -1 reaches 0 and leaves Center alone. Only the
         // step up in the next case replaces it.
         s.align.h = model::HAlign::Center;
         engine::apply_indent_step(s, -1);
       },
       [](const model::Style& s) { return s.align.indent == 0 && s.align.h == model::HAlign::Center; }},
      {"indent up turns Center into Left",
       [](model::Style& s) {
         s.align.h = model::HAlign::Center;
         engine::apply_indent_step(s, 1);
       },
       [](const model::Style& s) { return s.align.indent == 2 && s.align.h == model::HAlign::Left; }},
      {"indent keeps Right",
       [](model::Style& s) {
         s.align.h = model::HAlign::Right;
         engine::apply_indent_step(s, 1);
       },
       [](const model::Style& s) { return s.align.h == model::HAlign::Right; }},
      {"indent stops at 250",
       [](model::Style& s) {
         // Starts at the upper bound, so one more step must leave 250 and not 251.
         s.align.indent = 250;
         engine::apply_indent_step(s, 1);
       },
       [](const model::Style& s) { return s.align.indent == 250; }},
      {"underline", [](model::Style& s) { engine::apply_underline(s, model::Underline::Double); },
       [](const model::Style& s) { return s.font.underline == model::Underline::Double; }},
      {"orientation", [](model::Style& s) { engine::apply_orientation(s, 45); },
       [](const model::Style& s) { return s.align.rotation == 45; }},
      {"bold on", [](model::Style& s) { engine::apply_style_flag(s, engine::StyleFlag::Bold, true); },
       [](const model::Style& s) { return s.font.bold && !s.font.italic; }},
      {"italic on", [](model::Style& s) { engine::apply_style_flag(s, engine::StyleFlag::Italic, true); },
       [](const model::Style& s) { return s.font.italic && !s.font.bold; }},
      {"strikethrough on",
       [](model::Style& s) { engine::apply_style_flag(s, engine::StyleFlag::Strike, true); },
       [](const model::Style& s) { return s.font.strike; }},
      {"superscript on",
       [](model::Style& s) { engine::apply_style_flag(s, engine::StyleFlag::Superscript, true); },
       [](const model::Style& s) { return s.font.vert == model::VertAlign::Superscript; }},
      {"subscript replaces superscript",
       [](model::Style& s) {
         // Superscript and subscript share the one `vert` field, so switching one on replaces the
         // other.
         s.font.vert = model::VertAlign::Superscript;
         engine::apply_style_flag(s, engine::StyleFlag::Subscript, true);
       },
       [](const model::Style& s) { return s.font.vert == model::VertAlign::Subscript; }},
      {"superscript off goes back to the baseline",
       [](model::Style& s) {
         // Switching superscript off resets `vert` even when it holds Subscript, so the text ends
         // on the baseline.
         s.font.vert = model::VertAlign::Subscript;
         engine::apply_style_flag(s, engine::StyleFlag::Superscript, false);
       },
       [](const model::Style& s) { return s.font.vert == model::VertAlign::Baseline; }},
      {"wrap on", [](model::Style& s) { engine::apply_style_flag(s, engine::StyleFlag::Wrap, true); },
       [](const model::Style& s) { return s.align.wrap && !s.align.shrink; }},
      {"shrink on", [](model::Style& s) { engine::apply_style_flag(s, engine::StyleFlag::Shrink, true); },
       [](const model::Style& s) { return s.align.shrink && !s.align.wrap; }},
      {"unlock", [](model::Style& s) { engine::apply_style_flag(s, engine::StyleFlag::Locked, false); },
       [](const model::Style& s) { return !s.protection.locked && s.num_fmt == "0%"; }},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps one change from leaking into the next.
    model::Style s = base;
    c.change(s);
    EXPECT_TRUE(c.check(s)) << c.what;
  }
}
