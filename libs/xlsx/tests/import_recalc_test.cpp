// The first calculation after an import computes the cells the file left
// without a usable value and what depends on them, and keeps every other
// cached value; a file that asks for a full calculation gets one.

#include <gtest/gtest.h>

#include "calc/calc_state.h"
#include "calc/recalc.h"
#include "model/sheet_cells.h"
#include "workbook_fixture.h"
#include "xlsx/import_xlsx.h"

namespace import_recalc_test {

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

// Rows of formulas that each read a whole column of formula cells: A holds
// numbers, B = A*2, C sums B over A's matches, D runs a total of B. With
// `cached`, each formula carries a deliberately wrong value.
std::string column_reading_rows(int rows, bool cached) {
  const std::string last = std::to_string(rows);
  std::string xml;
  for (int r = 1; r <= rows; ++r) {
    const std::string n = std::to_string(r);
    const std::string v = cached ? "<v>-1</v>" : "";
    xml += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + std::to_string(r % 7) + "</v></c>";
    xml += "<c r=\"B" + n + "\"><f>A" + n + "*2</f>" + v + "</c>";
    xml += "<c r=\"C" + n + "\"><f>SUMIFS($B$1:$B$" + last + ",$A$1:$A$" + last + ",A" + n + ")</f>" + v +
           "</c>";
    xml += "<c r=\"D" + n + "\"><f>" + (r == 1 ? std::string("B1") : "D" + std::to_string(r - 1) + "+B" + n) +
           "</f>" + v + "</c></row>";
  }
  return xml;
}

uint64_t cells_evaluated_on_open(const xlsx_test::PackageSpec& spec, model::Workbook& wb) {
  auto result = xlsx::import_xlsx(spec.zip());
  EXPECT_TRUE(result.ok());
  if (!result.ok()) return UINT64_MAX;
  wb = std::move(result->workbook);
  calc::CalcState state;
  calc::recalc_after_load(state, wb);
  return state.evaluated_count;
}

TEST(ImportRecalc, OpeningAFileWithEveryValueCachedComputesNothing) {
  constexpr int kRows = 3000;  // every C reads 3,000 formula cells
  model::Workbook wb = model::new_workbook_model();
  EXPECT_EQ(cells_evaluated_on_open(one_sheet(column_reading_rows(kRows, true)), wb), 0u);
  const model::Sheet& s = *wb.sheets[0];
  EXPECT_EQ(model::cell_value(s, 10, 1), core::Value::number(-1));
  EXPECT_EQ(model::cell_value(s, kRows - 1, 3), core::Value::number(-1));

  EXPECT_EQ(cells_evaluated_on_open(one_sheet(column_reading_rows(kRows, false)), wb), 3u * kRows);
  const model::Sheet& computed = *wb.sheets[0];
  EXPECT_EQ(model::cell_value(computed, 10, 1), core::Value::number(8));  // A11 = 11 % 7 = 4
  EXPECT_EQ(model::cell_value(computed, 1, 3), core::Value::number(6));   // 2 + 4
}

}  // namespace import_recalc_test
