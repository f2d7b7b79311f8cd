// The first calculation after an import computes the cells the file left
// without a usable value and what depends on them, and keeps every other
// cached value; a file that asks for a full calculation gets one.

#include <gtest/gtest.h>

#include "calc/calc_state.h"
#include "calc/recalc.h"
#include "model/sheet_cells.h"
#include "workbook_fixture.h"
#include "xlsx/import_xlsx.h"

namespace {

xlsx_test::PackageSpec one_sheet(const std::string& rows, const std::string& after_sheets = "") {
  xlsx_test::PackageSpec spec;
  spec.set("xl/workbook.xml",
           xlsx_test::workbook_xml("<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets>" +
                                   after_sheets));
  spec.set("xl/_rels/workbook.xml.rels", xlsx_test::rels_xml({{"rId1", "worksheet", "worksheets/sheet1.xml"},
                                                              {"rId2", "styles", "styles.xml"}}));
  spec.set("xl/worksheets/sheet1.xml", std::string("<worksheet xmlns=\"") + xlsx_test::kMainNs +
                                           "\"><sheetData>" + rows + "</sheetData></worksheet>");
  return spec;
}

// A1 = 2; B1 = A1*3 with no cached value; C1 = A1+1 whose cached 99 is
// stale; D1 = B1+1 with a stale cached 0.
const std::string kRows =
    "<row r=\"1\"><c r=\"A1\"><v>2</v></c><c r=\"B1\"><f>A1*3</f></c>"
    "<c r=\"C1\"><f>A1+1</f><v>99</v></c><c r=\"D1\"><f>B1+1</f><v>0</v></c></row>";

model::Workbook loaded_and_calculated(const xlsx_test::PackageSpec& spec) {
  auto result = xlsx::import_xlsx(spec.zip());
  EXPECT_TRUE(result.ok());
  if (!result.ok()) return model::new_workbook_model();
  model::Workbook wb = std::move(result->workbook);
  calc::CalcState state;
  calc::recalc_after_load(state, wb);
  return wb;
}

TEST(ImportRecalc, OnlyPendingCellsAndTheirDependentsAreComputed) {
  model::Workbook wb = loaded_and_calculated(one_sheet(kRows));
  const model::Sheet& s = *wb.sheets[0];
  EXPECT_EQ(model::cell_value(s, 0, 1), core::Value::number(6));
  EXPECT_EQ(model::cell_value(s, 0, 2), core::Value::number(99));  // cached value kept
  EXPECT_EQ(model::cell_value(s, 0, 3), core::Value::number(7));
  EXPECT_FALSE(wb.load_dirty_cells);  // taken by the calculation
}

TEST(ImportRecalc, FullCalculationOnLoadComputesEverything) {
  model::Workbook wb = loaded_and_calculated(one_sheet(kRows, "<calcPr fullCalcOnLoad=\"1\"/>"));
  const model::Sheet& s = *wb.sheets[0];
  EXPECT_EQ(model::cell_value(s, 0, 1), core::Value::number(6));
  EXPECT_EQ(model::cell_value(s, 0, 2), core::Value::number(3));
  EXPECT_EQ(model::cell_value(s, 0, 3), core::Value::number(7));
}

}  // namespace
