// The items of a slicer: distinct shown texts of its table column in row
// order, and the selected flags its selection gives.

#include <gtest/gtest.h>

#include "model/sheet_cells.h"
#include "model/tests/cell_builders.h"
#include "tables/slicer_items.h"

namespace {

using testcells::at;
using testcells::rr;

// Stores a constant: no formula, style index 0.
void put_kind(model::Sheet& sheet, std::string_view a1, core::Value v) {
  const core::CellRef c = at(a1);
  model::sheet_set_cell(sheet, c.row, c.col, model::Cell{std::move(v), nullptr, 0});
}

// The cells are the same whatever the flags say; the flags alone decide whether the first and last
// rows of B2:C8 count as data. That is why "Kind" and "total" are ordinary texts that can turn up
// as items.
model::Workbook fruit_table(bool header, bool totals) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& s = model::make_sheet_mut(wb.sheets[0]);
  model::Table t;
  t.name = "Fruit";
  t.range = rr("B2:C8");
  t.header_row = header;
  t.totals_row = totals;
  t.columns.resize(2);
  t.columns[0].name = "Name";
  t.columns[1].name = "Kind";
  s.tables.push_back(t);
  // Entry i goes to row 2 + i of column C, so the first "pear" lands in C3 and "total" in C8. The
  // empty entry leaves C5 without a cell.
  const char* kinds[] = {"Kind", "pear", "apple", "", "pear", "Pear", "total"};
  for (int i = 0; i < 7; ++i)
    if (*kinds[i]) put_kind(s, "C" + std::to_string(2 + i), core::Value::text(kinds[i]));
  return wb;
}

// The repeated "pear" gives one item at its first place, "Pear" is an item of its own because
// distinct means an exact match, and the missing C5 gives none.
TEST(SlicerItems, DistinctTextsInRowOrderWithinTheDataRows) {
  struct Case {
    bool header, totals;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {true, true, {"pear", "apple", "Pear"}},
      {false, false, {"Kind", "pear", "apple", "Pear", "total"}},
      {true, false, {"pear", "apple", "Pear", "total"}},
  };
  for (const Case& c : cases) {
    const model::Workbook wb = fruit_table(c.header, c.totals);
    // Table and column are asked for in another letter case than they are stored in.
    EXPECT_EQ(tables::slicer_item_values(wb, 0, "fruit", "KIND"), c.expected) << c.header << c.totals;
  }
  const model::Workbook wb = fruit_table(true, true);
  // An unknown column, an unknown table and a sheet index without the table each give an empty
  // list.
  EXPECT_TRUE(tables::slicer_item_values(wb, 0, "Fruit", "Colour").empty());
  EXPECT_TRUE(tables::slicer_item_values(wb, 0, "Veg", "Kind").empty());
  EXPECT_TRUE(tables::slicer_item_values(wb, 3, "Fruit", "Kind").empty());
}

TEST(SlicerItems, SelectionPicksItemsIgnoringAsciiCase) {
  const model::Workbook wb = fruit_table(true, true);
  model::Slicer slicer;
  slicer.table = "Fruit";
  slicer.column = "Kind";
  using States = std::vector<std::pair<std::string, bool>>;
  // A slicer whose selection was never set shows every item as selected; compare the empty list at
  // the end of this test, which selects none.
  EXPECT_EQ(tables::slicer_item_states(wb, 0, slicer),
            (States{{"pear", true}, {"apple", true}, {"Pear", true}}));
  slicer.selected = std::vector<std::string>{"APPLE"};
  EXPECT_EQ(tables::slicer_item_states(wb, 0, slicer),
            (States{{"pear", false}, {"apple", true}, {"Pear", false}}));
  // One selected text can pick several items, since "pear" and "Pear" are distinct items but both
  // match it.
  slicer.selected = std::vector<std::string>{"PEAR"};
  EXPECT_EQ(tables::slicer_item_states(wb, 0, slicer),
            (States{{"pear", true}, {"apple", false}, {"Pear", true}}));
  slicer.selected = std::vector<std::string>{};
  EXPECT_EQ(tables::slicer_item_states(wb, 0, slicer),
            (States{{"pear", false}, {"apple", false}, {"Pear", false}}));
}

// Items are the shown texts: one value under two number formats gives two
// items, two values showing alike give one, formulas show their results (or
// their text when the sheet shows formulas) and spilled values count.
TEST(SlicerItems, ShownTextsDecideUnderFormatsFormulasAndSpills) {
  // C2 and C8 are header and total row here, so the five cells C3 to C7 set below are all that
  // counts.
  model::Workbook wb = fruit_table(true, true);
  model::Sheet& s = model::make_sheet_mut(wb.sheets[0]);
  model::Style two_places = model::style_at(*wb.styles, 0);
  two_places.num_fmt = core::SharedText("0.00");
  const uint32_t fixed = model::intern_style(wb.styles.mut(), two_places);
  const auto put = [&](std::string_view a1, core::Value v, uint32_t style) {
    const core::CellRef c = at(a1);
    model::sheet_set_cell(s, c.row, c.col, model::Cell{std::move(v), nullptr, style});
  };
  put("C3", core::Value::number(1), 0);
  put("C4", core::Value::number(1), fixed);
  put("C5", core::Value::number(1.001), fixed);  // shows 1.00 as well
  put("C6", core::Value::number(1), 0);
  const core::CellRef c7 = at("C7");
  // The result 2 is stored beside the formula, so nothing has to be calculated.
  model::sheet_set_cell(
      s, c7.row, c7.col,
      model::Cell{core::Value::number(2), model::make_formula(model::formula_from_text("1+1")), 0});
  // C3 shows 1 and C4 shows 1.00; C5 and C6 repeat those texts, and C7 adds 2.
  EXPECT_EQ(tables::slicer_item_values(wb, 0, "Fruit", "Kind"), (std::vector<std::string>{"1", "1.00", "2"}));
  s.show_formulas = true;
  EXPECT_EQ(tables::slicer_item_values(wb, 0, "Fruit", "Kind"),
            (std::vector<std::string>{"1", "1.00", "=1+1"}));
  s.show_formulas = false;
  // C5's own cell is taken out so that the spilled value is what shows there. The item 1.00 stays,
  // as C4 still gives it, and the new one falls between C4 and C7.
  model::remove_cell(s.cells, at("C5").row, at("C5").col);
  s.spilled_values.mut().emplace(at("C5"), core::Value::text("spilled"));
  EXPECT_EQ(tables::slicer_item_values(wb, 0, "Fruit", "Kind"),
            (std::vector<std::string>{"1", "1.00", "spilled", "2"}));
}

}  // namespace
