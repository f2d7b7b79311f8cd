// Worksheets inside a whole saved package: the package parts their cells
// call for, and the sheet read back through the import.

#include <gtest/gtest.h>

#include "model/comments.h"
#include "saved_package.h"
#include "sheet_writer_fixture.h"
#include "xlsx/import_xlsx.h"

namespace worksheet_save_test {

using core::Value;
using xlsx_test::cell;
using xlsx_test::first_sheet;
using xlsx_test::put;
using xlsx_test::put_formula;
using xlsx_test::range;

TEST(WorksheetSave, SpillWritesTheDynamicArrayMetadata) {
  model::Workbook wb = xlsx_test::workbook_with_styles();
  model::Sheet& sheet = first_sheet(wb);
  put_formula(sheet, "A1", "SEQUENCE(3)", Value::number(1));
  // A spill is kept outside the cells: this map gives the anchor its range, and the values of A2
  // and A3 stand in a map of their own. Only the anchor is a cell with a formula and a value.
  sheet.spill_anchors.mut()[cell("A1")] = range("A1:A3");
  sheet.spilled_values.mut()[cell("A2")] = Value::number(2);
  sheet.spilled_values.mut()[cell("A3")] = Value::number(3);
  const xlsx_test::SavedParts saved = xlsx_test::save(wb);
  // The cm attribute refers the cell to the metadata part, where XLDAPR marks a dynamic array. The
  // file needs both halves.
  EXPECT_NE(saved.text("xl/worksheets/sheet1.xml").find("<c r=\"A1\" cm=\"1\">"), std::string::npos);
  EXPECT_NE(saved.text("xl/metadata.xml").find("XLDAPR"), std::string::npos);
  // The formula has a cached value, so the saved workbook does not ask for a recalculation.
  EXPECT_EQ(saved.text("xl/workbook.xml").find("fullCalcOnLoad"), std::string::npos);

  auto read = xlsx::import_xlsx(saved.bytes);
  ASSERT_TRUE(read.ok());
  const model::CellView anchor = model::find_cell(read->workbook.sheets[0]->cells, 0, 0);
  // Has to stop here if the formula is lost, because anchor.formula() is used below.
  ASSERT_TRUE(anchor && anchor.has_formula());
  EXPECT_EQ(anchor.formula()->text(), "SEQUENCE(3)");
  EXPECT_FALSE(anchor.formula()->array());  // a dynamic array, not a legacy one
}

TEST(WorksheetSave, FormulaWithoutValueAsksForFullCalculation) {
  model::Workbook wb = xlsx_test::workbook_with_styles();
  put(first_sheet(wb), "A1", Value::number(4));
  // No result is passed, so there is nothing to cache for B1.
  put_formula(first_sheet(wb), "B1", "A1*2");
  const xlsx_test::SavedParts saved = xlsx_test::save(wb);
  EXPECT_NE(saved.text("xl/workbook.xml").find("fullCalcOnLoad=\"1\""), std::string::npos);
  // An ordinary formula does not spill, so the package gets no metadata part.
  EXPECT_EQ(saved.find("xl/metadata.xml"), nullptr);
}

TEST(WorksheetSave, SheetsReadBackThroughTheImport) {
  model::Workbook wb = xlsx_test::workbook_with_styles(3);
  model::Sheet& sheet = first_sheet(wb);
  put(sheet, "A1", Value::text("name"));
  put(sheet, "B1", Value::number(2.5), 2);
  put(sheet, "C1", Value::error(core::CellError::Circ));
  put_formula(sheet, "D1", "B1*2", Value::number(5));
  sheet.merges = {range("A3:B4")};
  sheet.freeze = std::pair<uint32_t, uint32_t>{1, 0};
  sheet.view_top_left = cell("A2");
  sheet.hyperlinks[cell("A1")] = model::Hyperlink{"https://example.com/#x", std::nullopt, true};
  sheet.print.orientation = model::Orientation::Landscape;
  // The second sheet repeats a text of the first, and each has to find it again after the import.
  wb.sheets.push_back(model::SheetSlot(model::sheet_new("Second")));
  put(*model::sheet_mut(wb, 1), "A1", Value::text("name"));

  // The import builds its own strings, styles and links from the package, so nothing is handed
  // over by the test.
  auto read = xlsx::import_xlsx(xlsx_test::save(wb).bytes);
  ASSERT_TRUE(read.ok());
  ASSERT_EQ(read->workbook.sheets.size(), 2u);
  const model::Sheet& back = *read->workbook.sheets[0];
  EXPECT_EQ(model::find_cell(back.cells, 0, 0).value(), Value::text("name"));
  EXPECT_EQ(model::find_cell(back.cells, 0, 1).value(), Value::number(2.5));
  // The file format has no circular-reference error; it is cached as 0.
  EXPECT_EQ(model::find_cell(back.cells, 0, 2).value(), Value::number(0));
  EXPECT_EQ(model::find_cell(back.cells, 0, 3).formula()->text(), "B1*2");
  // Styles are compared by content, because an index in the imported workbook need not equal the
  // one that was written.
  EXPECT_EQ(model::style_at(*read->workbook.styles, model::find_cell(back.cells, 0, 1).style()),
            model::style_at(*wb.styles, 2));
  EXPECT_EQ(back.merges, sheet.merges);
  EXPECT_EQ(back.freeze, sheet.freeze);
  EXPECT_EQ(back.hyperlinks, sheet.hyperlinks);
  EXPECT_EQ(back.print, sheet.print);
  EXPECT_EQ(model::find_cell(read->workbook.sheets[1]->cells, 0, 0).value(), Value::text("name"));
}

}  // namespace worksheet_save_test
