/*
 * Checks how a cell's value, style, picture and filter state are worked out from a sheet's
 * separate stores: stored cells, spill maps, row and column settings, merges, tables and the
 * autofilter. The tests fill a sheet through sheet_set_cell or by writing those stores directly,
 * then ask the query functions what a position shows. Direct writes keep nothing else in step, so
 * spilled_sheet sets the anchor cell, its area and the spilled values itself. Coordinates are
 * zero-based, row before column.
 */
#include "model/sheet_cells.h"
#include "model/table.h"

#include <gtest/gtest.h>

#include "model/sheet_geometry.h"

namespace sheet_cells_test {

using core::CellRef;
using core::RangeRef;
using core::Value;
using model::Cell;
using model::Sheet;

model::FormulaPtr formula(std::string text) {
  return model::make_formula(model::Formula{std::move(text), {}, {}});
}

// Both corners are inclusive: rect(0, 0, 2, 2) is the nine cells A1:C3.
RangeRef rect(uint32_t r0, uint32_t c0, uint32_t r1, uint32_t c1) { return RangeRef{{r0, c0}, {r1, c1}}; }

// A formula at A1 spilling 1..9 over A1:C3.
Sheet spilled_sheet() {
  Sheet s = model::sheet_new("S");
  model::sheet_set_cell(s, 0, 0, Cell{Value::number(1), formula("SEQUENCE(3,3)"), 0});
  s.spill_anchors.mut()[{0, 0}] = rect(0, 0, 2, 2);
  // The anchor is skipped because its 1 already sits in the stored cell. The rest count on by
  // rows: (1, 2) gets 1 * 3 + 2 + 1 = 6.
  for (uint32_t r = 0; r < 3; ++r)
    for (uint32_t c = 0; c < 3; ++c)
      if (r || c) s.spilled_values.mut()[{r, c}] = Value::number(r * 3 + c + 1);
  return s;
}

// A typed value hides the spilled 5 at (1, 1), a cell with just a style lets the 6 through at (1,
// 2), and a formula at (2, 2) keeps its own Empty value instead of showing the 9.
TEST(SheetCells, ValuesSeeSpillsUnlessACellHasItsOwn) {
  Sheet s = spilled_sheet();
  model::sheet_set_cell(s, 1, 1, Cell{Value::text("typed"), nullptr, 0});
  model::sheet_set_cell(s, 1, 2, Cell{Value(), nullptr, 4});           // style only
  model::sheet_set_cell(s, 2, 2, Cell{Value(), formula("1/0*0"), 0});  // formula with Empty value
  struct Case {
    CellRef at;
    Value want;
  } cases[] = {
      {{0, 0}, Value::number(1)}, {{0, 1}, Value::number(2)}, {{1, 1}, Value::text("typed")},
      {{1, 2}, Value::number(6)}, {{2, 2}, Value()},          {{5, 5}, Value()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(model::cell_value(s, c.at.row, c.at.col), c.want) << c.at.row << "," << c.at.col;
    // The pointer tells two kinds of nothing apart: (2, 2) gives a pointer to an Empty value
    // because a formula is stored there, while (5, 5) has neither cell nor spill and gives null.
    const Value* ref = model::value_ref_at(s, c.at.row, c.at.col);
    if (c.at == CellRef{5, 5})
      EXPECT_EQ(ref, nullptr);
    else
      ASSERT_TRUE(ref && *ref == c.want);
  }
}

TEST(SheetCells, UsedRangeCoversCellsAndSpillAreas) {
  Sheet s = spilled_sheet();
  EXPECT_EQ(model::used_range(s), rect(0, 0, 2, 2));
  model::sheet_set_cell(s, 5, 1, Cell{Value(), nullptr, 2});  // style-only cells count
  // The last row comes from the styled cell, the last column from the spill.
  EXPECT_EQ(model::used_range(s), rect(0, 0, 5, 2));

  Sheet only_spill = model::sheet_new("T");
  only_spill.spill_anchors.mut()[{4, 4}] = rect(4, 4, 9, 6);
  EXPECT_EQ(model::used_range(only_spill), rect(4, 4, 9, 6));

  Sheet empty = model::sheet_new("E");
  empty.merges.push_back(rect(0, 0, 3, 3));  // merges and line settings do not count
  empty.rows.mut().entry(7).style = 3;
  EXPECT_FALSE(model::used_range(empty));
}

// The first source present decides, even when it says 0: the stored cell at (1, 2) masks row style
// 5 and column style 7. The unstored (1, 3) takes the row's 5, and (0, 2) falls through to the
// column's 7.
TEST(SheetCells, EffectiveStyleComesFromCellThenRowThenColumn) {
  Sheet s = model::sheet_new("S");
  s.rows.mut().entry(1).style = 5;
  s.cols.mut().entry(2).style = 7;
  model::sheet_set_cell(s, 1, 2, Cell{Value::number(1), nullptr, 0});
  struct Case {
    CellRef at;
    uint32_t want;
  } cases[] = {{{1, 2}, 0}, {{1, 3}, 5}, {{0, 2}, 7}, {{0, 0}, 0}};
  for (const auto& c : cases) EXPECT_EQ(model::cell_style_index(s, c.at.row, c.at.col), c.want);
}

// Writing Empty does not simply erase. The cell remains if it has a nonzero style to carry, its
// own when stored, otherwise the inherited one; a stored 0 leaves nothing worth keeping.
TEST(SheetCells, SetCellValueKeepsTheEffectiveStyle) {
  Sheet s = model::sheet_new("S");
  s.rows.mut().entry(0).style = 5;
  s.cols.mut().entry(9).style = 6;
  model::sheet_set_cell(s, 3, 0, Cell{Value::number(1), nullptr, 3});
  model::sheet_set_cell(s, 4, 9, Cell{Value::number(1), nullptr, 0});
  model::sheet_set_cell(s, 5, 0, Cell{Value::number(1), formula("A1"), 2});

  model::set_cell_value(s, 0, 1, Value());  // unstored, row style 5
  ASSERT_TRUE(model::cell(s, 0, 1));
  EXPECT_EQ(model::cell(s, 0, 1).style(), 5u);
  model::set_cell_value(s, 3, 0, Value());  // stored with style 3
  EXPECT_EQ(model::cell(s, 3, 0).style(), 3u);
  model::set_cell_value(s, 4, 9, Value());  // stored with style 0: removed despite column style
  EXPECT_FALSE(model::cell(s, 4, 9));
  model::set_cell_value(s, 5, 0, Value::number(8));  // the formula goes
  EXPECT_FALSE(model::cell(s, 5, 0).has_formula());
  EXPECT_EQ(model::cell(s, 5, 0).style(), 2u);
}

TEST(SheetCells, SetCellStyleKeepsValueAndFormula) {
  Sheet s = model::sheet_new("S");
  auto f = formula("B1");
  model::sheet_set_cell(s, 0, 0, Cell{Value::number(4), f, 1});
  model::set_cell_style(s, 0, 0, 9);
  EXPECT_EQ(model::cell(s, 0, 0).style(), 9u);
  // Compared by pointer: restyling must keep the same formula object, and an equal copy would
  // fail.
  EXPECT_EQ(model::cell(s, 0, 0).formula(), f.get());
  EXPECT_EQ(model::cell(s, 0, 0).value(), Value::number(4));
  model::set_cell_style(s, 2, 2, 3);
  EXPECT_EQ(model::cell(s, 2, 2).style(), 3u);
  model::set_cell_style(s, 2, 2, 0);  // style 0 on an otherwise empty cell removes it
  EXPECT_FALSE(model::cell(s, 2, 2));
}

// A picture lives in two stores, the cell and cell_pictures, which must change together. Writing a
// value, take_cell and clear_range each have to drop the map entry too, or the picture would
// outlive its cell.
TEST(SheetCells, PicturesReplaceTheValueAndLeaveWithTheCell) {
  Sheet s = model::sheet_new("S");
  model::sheet_set_cell(s, 1, 1, Cell{Value::text("hello"), nullptr, 4});
  auto pic = std::make_shared<model::CellPicture>(model::CellPicture{{1, 2, 3}, "image/png", "alt"});
  model::set_cell_picture(s, 1, 1, pic);
  EXPECT_EQ(model::cell_value(s, 1, 1), Value::error(core::CellError::Value));
  EXPECT_EQ(model::cell(s, 1, 1).style(), 4u);
  EXPECT_EQ(model::cell_input_text_at(s, 1, 1), "");
  EXPECT_EQ(s.cell_pictures->at({1, 1}), pic);

  // A copy of the sheet keeps its picture when the original drops it.
  Sheet copy = s;
  model::set_cell_value(s, 1, 1, Value::number(2));
  EXPECT_TRUE(s.cell_pictures->empty());
  EXPECT_EQ(copy.cell_pictures->size(), 1u);
  EXPECT_EQ(model::cell_value(copy, 1, 1), Value::error(core::CellError::Value));
  EXPECT_EQ(model::cell_input_text_at(s, 1, 1), "2");

  model::set_cell_picture(s, 2, 2, pic);
  model::set_cell_picture(s, 5, 5, pic);
  auto taken = model::take_cell(s, 2, 2);
  ASSERT_TRUE(taken);
  EXPECT_EQ(s.cell_pictures->count({2, 2}), 0u);
  auto cleared = model::clear_range(s, rect(0, 0, 9, 9));
  EXPECT_EQ(cleared.size(), 2u);  // (1,1) and (5,5)
  EXPECT_TRUE(s.cell_pictures->empty());
  EXPECT_EQ(s.cells.len(), 0u);
}

TEST(SheetCells, MergesAndTablesAtACell) {
  Sheet s = model::sheet_new("S");
  s.merges = {rect(0, 0, 1, 1), rect(1, 1, 3, 3)};
  EXPECT_EQ(model::merge_at(s, 1, 1), rect(0, 0, 1, 1));  // the first one wins
  EXPECT_EQ(model::merge_at(s, 3, 2), rect(1, 1, 3, 3));
  EXPECT_FALSE(model::merge_at(s, 4, 4));
  model::Table t;
  t.name = "T1";
  t.range = rect(5, 0, 9, 2);
  s.tables.push_back(t);
  EXPECT_EQ(model::table_at(s, 7, 2), &s.tables[0]);
  EXPECT_EQ(model::table_at(s, 7, 3), nullptr);
}

// A row counts as filtered when it is hidden, lies in the body of a filter range, and that filter
// has a criterion. Row 5 is asked before and after the criterion is added to show the last
// condition.
TEST(SheetCells, FilteredRowsAreHiddenRowsInsideAFilteredBody) {
  Sheet s = model::sheet_new("S");
  s.autofilter = model::AutoFilter{rect(2, 0, 10, 3), {}};
  for (uint32_t r : {2u, 5u, 10u, 11u}) s.rows.mut().entry(r).hidden = true;
  EXPECT_FALSE(model::is_row_filtered(s, 5));  // no criterion yet
  s.autofilter->criteria.push_back({0, model::FilterCriterion{model::FilterCriterion::Values{{"x"}, false}}});
  // The range is rows 2 to 10 with the header on 2, so the body is 3 to 10. Row 11 is hidden but
  // below it; row 6 is inside but visible.
  struct Case {
    uint32_t row;
    bool want;
  } cases[] = {{2, false}, {5, true}, {10, true}, {11, false}, {6, false}};
  for (const auto& c : cases) EXPECT_EQ(model::is_row_filtered(s, c.row), c.want) << c.row;

  Sheet t = model::sheet_new("T");
  model::Table table;
  table.range = rect(20, 0, 30, 2);
  table.header_row = true;
  table.totals_row = true;
  table.filter.push_back({1, model::FilterCriterion{model::FilterCriterion::Values{{"x"}, false}}});
  t.tables.push_back(table);
  for (uint32_t r : {20u, 21u, 29u, 30u}) t.rows.mut().entry(r).hidden = true;
  EXPECT_FALSE(model::is_row_filtered(t, 20));  // header
  EXPECT_TRUE(model::is_row_filtered(t, 21));
  EXPECT_TRUE(model::is_row_filtered(t, 29));
  EXPECT_FALSE(model::is_row_filtered(t, 30));  // totals

  // A table whose body is empty matches no row.
  Sheet u = model::sheet_new("U");
  // The header takes row 0 and the totals row 1, so the body would start at 1 and end at 0, a span
  // that contains no row.
  table.range = rect(0, 0, 1, 1);
  u.tables.push_back(table);
  u.rows.mut().entry(0).hidden = true;
  u.rows.mut().entry(1).hidden = true;
  EXPECT_FALSE(model::is_row_filtered(u, 0));
  EXPECT_FALSE(model::is_row_filtered(u, 1));
}

TEST(SheetCells, FilterButtonsSitOnTheHeaderRowAndKeepTheirScreenSize) {
  Sheet s = model::sheet_new("S");
  model::Table t;
  t.range = rect(3, 2, 8, 4);
  t.header_row = true;
  t.filter_button = true;
  s.tables.push_back(t);
  EXPECT_TRUE(model::is_filter_button_cell(s, 3, 2));
  EXPECT_TRUE(model::is_filter_button_cell(s, 3, 4));
  EXPECT_FALSE(model::is_filter_button_cell(s, 3, 5));
  EXPECT_FALSE(model::is_filter_button_cell(s, 4, 2));
  EXPECT_EQ(model::filter_button_width(s, 4, 2), 0.0f);
  // Below zoom 100 the width grows as the zoom shrinks, 16.6667 / 0.50 = 33.3333, which keeps the
  // button's size on screen. Zoom 5 is treated as 10, 16.6667 / 0.10 = 166.667, and zoom 200
  // leaves the width as at 100.
  struct Case {
    uint16_t zoom;
    float want;
  } cases[] = {{100, 16.6667f}, {50, 33.3333f}, {200, 16.6667f}, {5, 166.667f}, {10, 166.667f}};
  for (const auto& c : cases) {
    s.zoom = c.zoom;
    EXPECT_NEAR(model::filter_button_width(s, 3, 3), c.want, 1e-3) << c.zoom;
  }
  s.tables[0].filter_button = false;
  EXPECT_FALSE(model::is_filter_button_cell(s, 3, 3));
  s.autofilter = model::AutoFilter{rect(3, 3, 9, 3), {}};
  EXPECT_TRUE(model::is_filter_button_cell(s, 3, 3));
}

}  // namespace sheet_cells_test
