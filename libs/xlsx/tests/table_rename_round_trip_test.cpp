// A table the writer has to rename (its name clashes with a defined name or
// another table, or cannot name a table) is named by its new name in every
// formula that uses it, so those formulas still find it when the file is
// opened again.

#include <gtest/gtest.h>

#include "model/cell_store.h"
#include "model/table.h"
#include "package/package.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/tests/sheet_writer_fixture.h"
#include "xlsx/write_xlsx.h"

namespace table_rename_round_trip_test {

using xlsx_test::cell;
using xlsx_test::put_formula;
using xlsx_test::range;

model::Workbook reopen(const model::Workbook& wb) {
  auto saved = xlsx::write_xlsx_package(wb, xlsx::PackageKind::Xlsx);
  EXPECT_TRUE(saved.ok()) << (saved.ok() ? "" : saved.error().text);
  if (!saved.ok()) return {};
  auto read = xlsx::import_xlsx(saved->bytes);
  EXPECT_TRUE(read.ok()) << (read.ok() ? "" : package::xlsx_error_text(read.error()));
  return read.ok() ? std::move(read->workbook) : model::Workbook{};
}

std::string formula_at(const model::Workbook& wb, size_t sheet, const char* at) {
  const core::CellRef c = cell(at);
  const model::Formula* f = model::find_cell(wb.sheets[sheet]->cells, c.row, c.col).formula();
  return f ? f->text() : std::string("<no formula>");
}

model::Table sales_table(std::string name) {
  model::Table t;
  t.name = std::move(name);
  t.range = range("B2:D5");
  t.header_row = true;
  for (const char* n : {"Region", "Amount", "Twice"}) {
    model::TableColumn column;
    column.name = n;
    t.columns.push_back(std::move(column));
  }
  return t;
}

// Sheet "Report" (first) uses the table "Sales" of sheet "Data" (second);
// a name "Sales" scoped to "Data" makes the writer rename the table.
model::Workbook clash_workbook() {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.clear();
  wb.sheets.emplace_back(model::sheet_new("Report"));
  wb.sheets.emplace_back(model::sheet_new("Data"));
  model::Table table = sales_table("Sales");
  table.columns[2].formula = "Sales[@Amount]*2";
  model::Sheet& data = *model::sheet_mut(wb, 1);
  data.tables.push_back(std::move(table));
  wb.names.mut().push_back({"Sales", size_t(1), "Data!$F$1", "", false});
  wb.names.mut().push_back({"Total", std::nullopt, "SUM(Sales[Amount])", "", false});
  model::Sheet& report = *model::sheet_mut(wb, 0);
  put_formula(report, "A1", "SUM(Sales[Amount])");
  put_formula(report, "A2", "ROWS(Sales)");
  put_formula(report, "A3", "Sales[[#Headers],[Region]]");
  put_formula(data, "F2", "COUNT(Sales[Amount])");
  return wb;
}

TEST(TableRenameRoundTrip, FormulasFollowATableRenamedForAClash) {
  const model::Workbook back = reopen(clash_workbook());
  ASSERT_EQ(back.sheets.size(), 2u);
  ASSERT_EQ(back.sheets[1]->tables.size(), 1u);
  const std::string renamed = back.sheets[1]->tables[0].name;
  ASSERT_EQ(renamed, "Sales2");
  EXPECT_EQ(formula_at(back, 0, "A1"), "SUM(Sales2[Amount])");
  EXPECT_EQ(formula_at(back, 0, "A2"), "ROWS(Sales2[])");
  EXPECT_EQ(formula_at(back, 0, "A3"), "Sales2[[#Headers],[Region]]");
  EXPECT_EQ(formula_at(back, 1, "F2"), "COUNT(Sales2[Amount])");
  ASSERT_TRUE(back.sheets[1]->tables[0].columns[2].formula);
  // Read in its own table, the column formula names no table.
  EXPECT_EQ(*back.sheets[1]->tables[0].columns[2].formula, "[@Amount]*2");
  const model::DefinedName* total = model::find_defined_name(back, "Total", 0);
  ASSERT_NE(total, nullptr);
  EXPECT_EQ(total->formula, "SUM(Sales2[Amount])");
}

TEST(TableRenameRoundTrip, TablesKeepingTheirNamesLeaveFormulasAlone) {
  model::Workbook wb = clash_workbook();
  wb.names.mut().erase(wb.names.mut().begin());  // no clash any more
  const model::Workbook back = reopen(wb);
  ASSERT_EQ(back.sheets[1]->tables.size(), 1u);
  EXPECT_EQ(back.sheets[1]->tables[0].name, "Sales");
  EXPECT_EQ(formula_at(back, 0, "A1"), "SUM(Sales[Amount])");
  EXPECT_EQ(formula_at(back, 1, "F2"), "COUNT(Sales[Amount])");
}

// Two tables named alike: the formulas name the first, which keeps its name;
// the second is written under a new one.
TEST(TableRenameRoundTrip, TheTableAFormulaFindsKeepsItsName) {
  model::Workbook wb = clash_workbook();
  wb.names.mut().erase(wb.names.mut().begin());
  model::Table second = sales_table("SALES");
  second.range = range("H2:J5");
  model::sheet_mut(wb, 1)->tables.push_back(std::move(second));
  const model::Workbook back = reopen(wb);
  ASSERT_EQ(back.sheets[1]->tables.size(), 2u);
  EXPECT_EQ(back.sheets[1]->tables[0].name, "Sales");
  EXPECT_EQ(back.sheets[1]->tables[1].name, "SALES2");
  EXPECT_EQ(formula_at(back, 0, "A1"), "SUM(Sales[Amount])");
}

// A defined name may use the renamed table in every form a cell formula may:
// a column, the whole table with "[]", and the bare table name.
TEST(TableRenameRoundTrip, DefinedNamesFollowTheRenameInEveryForm) {
  model::Workbook wb = clash_workbook();
  wb.names.mut().push_back({"Whole", std::nullopt, "ROWS(Sales[])", "", false});
  wb.names.mut().push_back({"Bare", std::nullopt, "ROWS(Sales)", "", false});
  wb.names.mut().push_back({"Local", size_t(0), "COUNTA(Sales)", "", false});
  const model::Workbook back = reopen(wb);
  ASSERT_EQ(back.sheets[1]->tables.size(), 1u);
  ASSERT_EQ(back.sheets[1]->tables[0].name, "Sales2");
  const struct {
    const char* name;
    size_t sheet;
    const char* formula;
  } cases[] = {{"Total", 0, "SUM(Sales2[Amount])"},
               {"Whole", 0, "ROWS(Sales2[])"},
               {"Bare", 0, "ROWS(Sales2[])"},
               {"Local", 0, "COUNTA(Sales2[])"}};
  for (const auto& c : cases) {
    const model::DefinedName* name = model::find_defined_name(back, c.name, c.sheet);
    ASSERT_NE(name, nullptr) << c.name;
    EXPECT_EQ(name->formula, c.formula) << c.name;
  }
  // The name "Sales" scoped to the table's own sheet is no table there.
  const model::DefinedName* own = model::find_defined_name(back, "Sales", 1);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->formula, "Data!$F$1");
}

// A bare table name in a calculated column is written as the whole table, as
// it is in a cell, so that the file names the table and not a missing name.
TEST(TableRenameRoundTrip, ABareTableNameInAColumnFormulaIsWrittenWhole) {
  model::Workbook wb = clash_workbook();
  wb.names.mut().erase(wb.names.mut().begin());
  model::sheet_mut(wb, 1)->tables[0].columns[1].formula = "ROWS(Sales)";
  auto saved = xlsx::write_xlsx_package(wb, xlsx::PackageKind::Xlsx);
  ASSERT_TRUE(saved.ok());
  auto package = package::open_package(saved->bytes);
  ASSERT_TRUE(package.ok());
  auto part = package::read_part_bytes(*package, "xl/tables/table1.xml", package::kMaxPartBytes);
  ASSERT_TRUE(part.ok() && part->has_value());
  EXPECT_NE((**part).find("<calculatedColumnFormula>ROWS(Sales[])</calculatedColumnFormula>"),
            std::string::npos)
      << **part;
}

}  // namespace table_rename_round_trip_test
