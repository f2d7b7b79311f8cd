// The header rows of tables and the header texts of a row.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/sheet_cells.h"
#include "model/table.h"
#include "model/tests/cell_builders.h"
#include "tables/table_headers.h"

namespace {

using testcells::rr;
using testcells::at;

void put(model::Sheet& sheet, std::string_view a1, core::Value v) {
  const core::CellRef c = at(a1);
  model::sheet_set_cell(sheet, c.row, c.col, model::Cell{std::move(v), nullptr, 0});
}

// The second sheet's table goes in first, yet the first sheet's tables come out first. F1:G4 has
// no header row and is left out; the others are cut to their first row, A5:C9 to A5:C5.
TEST(TableHeaderRanges, TablesWithHeaderRowsInWorkbookOrder) {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.push_back(model::SheetSlot::make(model::sheet_new("Two")));
  auto add = [&](size_t sheet, const char* range, bool header) {
    model::Table t;
    t.range = rr(range);
    t.header_row = header;
    model::make_sheet_mut(wb.sheets[sheet]).tables.push_back(t);
  };
  add(1, "B2:D4", true);
  add(0, "A5:C9", true);
  add(0, "F1:G4", false);
  add(0, "H10:K12", true);
  const std::vector<tables::TableHeaderRange> expected = {
      {0, rr("A5:C5")}, {0, rr("H10:K10")}, {1, rr("B2:D2")}};
  EXPECT_EQ(tables::table_header_ranges(wb), expected);
}

// B1 is never set and gives an empty string instead of being skipped, so a text's position stays
// its column's offset from the first column asked for.
TEST(HeaderRowTexts, ErrorsShowTheirTextAndEmptyCellsNothing) {
  model::Sheet sheet = model::sheet_new("S");
  put(sheet, "A1", core::Value::error(core::CellError::Div0));
  put(sheet, "C1", core::Value::number(2024));
  put(sheet, "D1", core::Value::boolean(true));
  put(sheet, "E1", core::Value::text("Region"));
  put(sheet, "F1", core::Value::error(core::CellError::NA));
  put(sheet, "G1", core::Value::number(0.5));
  const std::vector<std::string> expected = {"#DIV/0!", "", "2024", "TRUE", "Region", "#N/A", "0.5"};
  EXPECT_EQ(tables::header_row_texts(sheet, 0, 0, 6), expected);
  // Row, first column and last column count from 0, and the last is included: 2 to 2 is C1 alone,
  // while a first column past the last gives an empty list.
  EXPECT_EQ(tables::header_row_texts(sheet, 0, 2, 2), std::vector<std::string>{"2024"});
  EXPECT_TRUE(tables::header_row_texts(sheet, 0, 3, 2).empty());
}

}  // namespace
