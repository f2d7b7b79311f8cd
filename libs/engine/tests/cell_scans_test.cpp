/*
 * Checks two walks over a sheet's stored cells: one collects the cells that hold a formula, the
 * other those whose text matches a find request. Each test fills a small workbook and expects the
 * hits row by row, whatever order the cells were put in.
 */
#include <gtest/gtest.h>

#include "cell_fixture.h"
#include "engine/cmd/find/cell_scans.h"
#include "engine/cmd/find/find_in_cell.h"
#include "engine/document.h"

namespace engine {
namespace {

using nlohmann::json;
using testcells::at;
using testcells::number;
using testcells::put;
using testcells::rr;
using testcells::text;

TEST(CellScans, FormulaCellsShareTheirFormulas) {
  model::Workbook wb = model::new_workbook_model();
  EXPECT_TRUE(formula_cells(*wb.sheets[0]).empty());
  put(wb, 0, "B2", testcells::formula_cell("SEQUENCE(4)"));
  put(wb, 0, "A1", number(1));
  put(wb, 0, "A9", testcells::formula_cell("A1+1"));
  Document doc = document_new(std::move(wb), std::nullopt, "Book");
  const model::Sheet& sheet = *doc.workbook->sheets[0];
  std::vector<FormulaCell> cells = formula_cells(sheet);
  ASSERT_EQ(cells.size(), 2u);  // the spill's anchor only
  EXPECT_EQ((core::CellRef{cells[0].row, cells[0].col}), at("B2"));
  EXPECT_EQ((core::CellRef{cells[1].row, cells[1].col}), at("A9"));
  // Compares pointers: the scan must hand out the cell's own formula object, so an equal copy
  // would fail.
  EXPECT_EQ(cells[0].formula.get(), model::find_cell(sheet.cells, 1, 1).formula());
}

TEST(CellScans, FindCellsInRowOrder) {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A2", text("apple"));
  put(wb, 0, "B1", text("grape"));
  put(wb, 0, "C1", text("kiwi"));
  put(wb, 0, "D1", number(1));
  // The capitals still find "apple" and "grape", as the default options ignore case and accept
  // part of a text.
  const FindRequest request(FindOptions{.what = "AP"});
  auto matches = find_cells(request, wb, 1, *wb.sheets[0]);
  ASSERT_EQ(matches.size(), 2u);
  EXPECT_EQ(matches[0].cell, at("B1"));
  EXPECT_EQ(matches[0].text, "grape");
  EXPECT_EQ(matches[1].cell, at("A2"));
  // The 1 given to find_cells comes back unchanged.
  EXPECT_EQ(matches[1].sheet, 1u);
}

}  // namespace
}  // namespace engine
