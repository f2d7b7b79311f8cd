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

TEST(CellScans, SpillBlockedCellsNeedAFormula) {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", testcells::formula_cell("SEQUENCE(3)"));
  put(wb, 0, "A2", number(9));  // blocks the spill
  put(wb, 0, "B1", testcells::formula_cell("1/0"));
  put(wb, 0, "C1", model::Cell{core::Value::error(core::CellError::Spill), nullptr, 0});  // a constant
  Document doc = document_new(std::move(wb), std::nullopt, "Book");
  const model::Sheet& sheet = *doc.workbook->sheets[0];
  EXPECT_EQ(spill_blocked_cells(3, sheet, rr("A1:D9")), (std::vector<SheetCell>{{3, 0, 0}}));
  EXPECT_TRUE(spill_blocked_cells(3, sheet, rr("B1:D9")).empty());
}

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
  EXPECT_EQ(cells[0].formula.get(), model::find_cell(sheet.cells, 1, 1).formula());
}

TEST(CellScans, FindCellsInRowOrder) {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A2", text("apple"));
  put(wb, 0, "B1", text("grape"));
  put(wb, 0, "C1", text("kiwi"));
  put(wb, 0, "D1", number(1));
  const FindRequest request(FindOptions{.what = "AP"});
  auto matches = find_cells(request, wb, 1, *wb.sheets[0]);
  ASSERT_EQ(matches.size(), 2u);
  EXPECT_EQ(matches[0].cell, at("B1"));
  EXPECT_EQ(matches[0].text, "grape");
  EXPECT_EQ(matches[1].cell, at("A2"));
  EXPECT_EQ(matches[1].sheet, 1u);
}

TEST(CellScans, MergeExtraCellsCountStyledEmptyCells) {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", number(1));
  put(wb, 0, "B1", model::Cell{core::Value(), nullptr, testcells::format_style(wb, "0.00")});
  put(wb, 0, "C1", text("c"));
  put(wb, 0, "D1", text("outside"));
  EXPECT_EQ(merge_extra_cells(*wb.sheets[0], rr("A1:C1"), at("A1")),
            (std::vector<core::CellRef>{at("B1"), at("C1")}));
}

TEST(CellScans, PictureUpdatesKeepTheLaterPicture) {
  model::Sheet sheet = model::sheet_new("Sheet1");
  auto picture = [](const char* alt) {
    return std::make_shared<const model::CellPicture>(model::CellPicture{{1}, "image/png", alt});
  };
  auto old = picture("old");
  sheet.cell_pictures.mut()[at("A1")] = old;
  update_cell_pictures(
      sheet, {{at("A1"), picture("new")}, {at("B2"), picture("first")}, {at("B2"), picture("second")}});
  EXPECT_EQ(old.use_count(), 1);  // released by the sheet
  EXPECT_EQ(sheet.cell_pictures->at(at("A1"))->alt, "new");
  EXPECT_EQ(sheet.cell_pictures->at(at("B2"))->alt, "second");
  EXPECT_EQ(sheet.cell_pictures->size(), 2u);
}

TEST(CellScans, RowTextsAndValues) {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", text("  Name "));
  put(wb, 0, "B1", number(0.25, testcells::format_style(wb, "0%")));
  put(wb, 0, "A2", model::Cell{core::Value::error(core::CellError::NA), nullptr, 0});
  put(wb, 0, "B2", number(std::numeric_limits<double>::infinity()));
  put(wb, 0, "C2", model::Cell{core::Value::boolean(true), nullptr, 0});
  core::Array array =
      *core::array_new(1, 2, {core::Value::error(core::CellError::Ref), core::Value::number(1)});
  put(wb, 0, "D2", model::Cell{core::Value::array(std::move(array)), nullptr, 0});
  const model::Sheet& sheet = *wb.sheets[0];
  EXPECT_EQ(advanced_filter_header_texts(wb, sheet, 0, 0, 2), (std::vector<std::string>{"Name", "25%", ""}));
  EXPECT_EQ(advanced_filter_row_texts(wb, sheet, 0, 0, 1), (std::vector<std::string>{"  Name ", "25%"}));
  EXPECT_EQ(json(row_values_json(sheet, 1, 0, 4)), json::parse(R"(["#N/A", null, true, "", null])"));
}

}  // namespace
}  // namespace engine
