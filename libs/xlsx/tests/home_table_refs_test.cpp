// Every structured reference a save writes names its table, as other
// programs require; opening the file gives a formula in a table back the
// short form typed there.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "model/cell_store.h"
#include "model/formula_tree.h"
#include "model/table.h"
#include "package/package.h"
#include "testsupport/testing/peer_programs.h"
#include "xlsx/home_table_refs.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/tests/saved_package.h"
#include "xlsx/tests/sheet_writer_fixture.h"

namespace home_table_refs_test {

namespace fs = std::filesystem;
using xlsx_test::cell;
using xlsx_test::put;
using xlsx_test::put_formula;
using xlsx_test::range;

// One row drives three tests: typed goes into the fixture cell, stored is compared with the saved
// sheet part, read with the model after import, and value with LibreOffice's CSV. stored is
// matched against raw XML text that is not unescaped, so a formula containing &, < or > would need
// its escaped spelling here.
struct Case {
  const char* cell;
  const char* typed;
  const char* stored;  // the file's text
  const char* read;    // the text opening the file gives back
  double value;        // what another program computes from the file
};

// LibreOffice reads no special item alone ("TabB[#Totals]"), named or not.
constexpr double kNotComputedThere = -1;

// TabA is A1:C4 (X, Y, W); TabB is E1:G7 (X, Y, Z) with a totals row;
// column I is outside both.
const std::vector<Case>& cases() {
  // The values follow from the numbers workbook() puts in. TabB's Y is 2, 4, 6, 8, 10, so its sum
  // is 30; Z doubles it to 60, and E7 adds the two totals F7 and G7 to get 90. TabA's Y is 10, 20,
  // 30, giving 60. ROWS(TabB) is 5 because rows 2 to 6 count and the header and totals rows do
  // not.
  static const std::vector<Case> all = {
      {"E2", "SUM([Y])", "SUM(TabB[Y])", "SUM([Y])", 30},
      {"E3", "SUM(TabB[Y])", "SUM(TabB[Y])", "SUM([Y])", 30},
      {"E4", "SUM(TabB[#Totals])", "SUM(TabB[#Totals])", "SUM([#Totals])", kNotComputedThere},
      {"E5", "SUM(TabA[Y])", "SUM(TabA[Y])", "SUM(TabA[Y])", 60},
      {"E6", "ROWS(TabB)", "ROWS(TabB[])", "ROWS(TabB[])", 5},
      {"F7", "SUBTOTAL(109,[Y])", "SUBTOTAL(109,TabB[Y])", "SUBTOTAL(109,[Y])", 30},
      {"G7", "SUM([Z])", "SUM(TabB[Z])", "SUM([Z])", 60},
      {"E7", "SUM([[#Totals],[Y]:[Z]])", "SUM(TabB[[#Totals],[Y]:[Z]])", "SUM([[#Totals],[Y]:[Z]])", 90},
      {"I1", "SUM(TabB[Y])", "SUM(TabB[Y])", "SUM(TabB[Y])", 30},
      {"I2", "SUM(TabB[#Totals])", "SUM(TabB[#Totals])", "SUM(TabB[#Totals])", kNotComputedThere},
      {"I3", "TabB[[#Totals],[Y]]", "TabB[[#Totals],[Y]]", "TabB[[#Totals],[Y]]", 30},
  };
  return all;
}

// One tree "[@Y]*2" shared by the W and Z cells of both tables, as a fill
// leaves it.
struct Shared {
  // The stored text must differ by table although the model formula is the same, which is why the
  // cell's position decides the name. The value is twice the Y of the same row: C4 reads B4 = 30
  // and gives 60.
  const char* cell;
  const char* stored;
  double value;
};
const std::vector<Shared>& shared_cells() {
  // The first and last filled cell of each table; workbook() fills the rows between them too.
  static const std::vector<Shared> all = {
      {"C2", "TabA[[#This Row],[Y]]*2", 20},
      {"C4", "TabA[[#This Row],[Y]]*2", 60},
      {"G2", "TabB[[#This Row],[Y]]*2", 4},
      {"G6", "TabB[[#This Row],[Y]]*2", 20},
  };
  return all;
}

// Builds a table with a header row whose last column carries the calculated formula "[@Y]*2". The
// column list must not be empty, because back() is called on it, and the names should equal the
// header cells the caller writes.
model::Table table(const char* name, const char* area, std::vector<const char*> columns, bool totals) {
  model::Table t;
  t.name = name;
  t.range = range(area);
  t.header_row = true;
  t.totals_row = totals;
  for (const char* n : columns) {
    model::TableColumn column;
    column.name = n;
    t.columns.push_back(std::move(column));
  }
  t.columns.back().formula = "[@Y]*2";
  return t;
}

// The sheet most tests save. TabA is added before TabB, and the tests rely on that order: TabB is
// tables[1] after import and table2.xml in the package.
model::Workbook workbook() {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& s = xlsx_test::first_sheet(wb);
  s.tables.push_back(table("TabA", "A1:C4", {"X", "Y", "W"}, false));
  model::Table b = table("TabB", "E1:G7", {"X", "Y", "Z"}, true);
  // The totals settings describe the same formulas that cases() puts in the totals row: Sum goes
  // with SUBTOTAL(109,[Y]) in F7, and the custom text with SUM([Z]) in G7.
  b.columns[1].totals = model::TotalsFunction::Sum;
  b.columns[2].totals = model::TotalsFunction::Custom;
  // For a custom total the label field holds the formula's text, without a leading "=". The save
  // test expects it back as a totalsRowFormula element with the table named.
  b.columns[2].totals_label = "SUM([Z])";
  s.tables.push_back(std::move(b));
  for (const char* at : {"A1", "E1"}) put(s, at, core::Value::text("X"));
  for (const char* at : {"B1", "F1"}) put(s, at, core::Value::text("Y"));
  put(s, "C1", core::Value::text("W"));
  put(s, "G1", core::Value::text("Z"));
  // Rows 2 to 4 of TabA: X becomes 1, 2, 3 and Y becomes 10, 20, 30. The index is zero-based, so
  // adding 2 skips the header row.
  for (uint32_t i = 0; i < 3; ++i) {
    put(s, ("A" + std::to_string(i + 2)).c_str(), core::Value::number(i + 1));
    put(s, ("B" + std::to_string(i + 2)).c_str(), core::Value::number(10 * (i + 1)));
  }
  // Y of TabB in F2:F6 becomes 2, 4, 6, 8, 10. F7 is left for the totals formula.
  for (uint32_t i = 0; i < 5; ++i)
    put(s, ("F" + std::to_string(i + 2)).c_str(), core::Value::number(2 * (i + 1)));
  // Parsed once, outside the loop, so that the cells of both tables start from the same formula
  // instead of from separately parsed ones.
  const model::Formula source = model::formula_from_text("[@Y]*2");
  for (const char* at : {"C2", "C3", "C4", "G2", "G3", "G4", "G5", "G6"}) {
    const core::CellRef c = cell(at);
    // The shift is counted from C2, which is row 1, column 2 when counted from zero. C2 itself
    // moves by (0, 0) and G6 by (4, 4).
    model::cell_store_set(
        s.cells, c.row, c.col,
        model::Cell{{}, model::make_formula(model::formula_moved_by(source, c.row - 1, c.col - 2)), 0});
  }
  // The case cells overlap neither the data nor the filled cells above, so nothing is replaced
  // here. A new case must keep to a free cell or it would change the inputs of the others.
  for (const Case& c : cases()) put_formula(s, c.cell, c.typed);
  return wb;
}

// Maps a cell reference to its formula text as it stands in the XML. A cell is found when a plain
// f element without attributes comes first in it; an array formula such as <f t="array"> is left
// out, so callers check count() before they use at().
std::map<std::string, std::string> formula_elements(const std::string& sheet_xml) {
  std::map<std::string, std::string> out;
  const std::regex element("<c r=\"([A-Z]+[0-9]+)\"[^>]*><f>([^<]*)</f>");
  for (std::sregex_iterator it(sheet_xml.begin(), sheet_xml.end(), element), end; it != end; ++it)
    out[(*it)[1]] = (*it)[2];
  return out;
}

// Returns a marker text for a cell without a formula, so a comparison fails with a readable
// message instead of reading through a null pointer.
std::string formula_at(const model::Sheet& s, const char* at) {
  const core::CellRef c = cell(at);
  const model::Formula* f = model::find_cell(s.cells, c.row, c.col).formula();
  return f ? f->text() : std::string("<no formula>");
}

TEST(HomeTableRefs, EveryStructuredReferenceIsSavedWithItsTable) {
  const xlsx_test::SavedParts saved = xlsx_test::save(workbook());
  const std::map<std::string, std::string> written = formula_elements(saved.text("xl/worksheets/sheet1.xml"));
  for (const Case& c : cases()) {
    // Stops before at(), which would throw for a missing cell and hide which one it was.
    ASSERT_TRUE(written.count(c.cell)) << c.cell;
    EXPECT_EQ(written.at(c.cell), c.stored) << c.cell << " =" << c.typed;
  }
  for (const Shared& c : shared_cells()) {
    ASSERT_TRUE(written.count(c.cell)) << c.cell;
    EXPECT_EQ(written.at(c.cell), c.stored) << c.cell;
  }
  const std::string a = saved.text("xl/tables/table1.xml");
  const std::string b = saved.text("xl/tables/table2.xml");
  // A table part holds formulas of its own, apart from the cells, so the table's name is checked
  // there as well. The short "[@Y]" is expected in the long "#This Row" form.
  EXPECT_NE(a.find("<calculatedColumnFormula>TabA[[#This Row],[Y]]*2</calculatedColumnFormula>"),
            std::string::npos)
      << a;
  EXPECT_NE(b.find("<calculatedColumnFormula>TabB[[#This Row],[Y]]*2</calculatedColumnFormula>"),
            std::string::npos)
      << b;
  EXPECT_NE(b.find("<totalsRowFormula>SUM(TabB[Z])</totalsRowFormula>"), std::string::npos) << b;
}

TEST(HomeTableRefs, OpeningGivesBackTheShortFormInItsOwnTable) {
  const xlsx_test::SavedParts saved = xlsx_test::save(workbook());
  auto read = xlsx::import_xlsx(saved.bytes);
  ASSERT_TRUE(read.ok()) << package::xlsx_error_text(read.error());
  const model::Sheet& s = *read->workbook.sheets[0];
  for (const Case& c : cases()) EXPECT_EQ(formula_at(s, c.cell), c.read) << c.cell << " =" << c.typed;
  for (const Shared& c : shared_cells()) EXPECT_EQ(formula_at(s, c.cell), "[@Y]*2") << c.cell;
  // Guards the index into the second table further down.
  ASSERT_EQ(s.tables.size(), 2u);
  for (const model::Table& t : s.tables) {
    ASSERT_TRUE(t.columns.back().formula) << t.name;
    EXPECT_EQ(*t.columns.back().formula, "[@Y]*2") << t.name;
  }
  ASSERT_TRUE(s.tables[1].columns[2].totals_label);
  EXPECT_EQ(*s.tables[1].columns[2].totals_label, "SUM([Z])");
}

// One tree shared by cells of two tables is shortened only where it stands
// in the table it names.
TEST(HomeTableRefs, ASharedTreeIsShortenedOnlyInTheTableItNames) {
  // Calls the shortening directly on a sheet in memory, with no save or import in between.
  model::Sheet s = model::sheet_new("S");
  s.tables.push_back(table("TabA", "A1:B3", {"X", "Y"}, false));
  s.tables.push_back(table("TabB", "D1:E3", {"X", "Y"}, false));
  const model::Formula source = model::formula_from_text("SUM(TabA[Y])");
  // B2 and B3 lie in TabA, the table the formula names, while E2 lies in TabB. Both tables have a
  // column Y, so a wrongly shortened E2 would still look valid but would mean TabB's Y.
  for (const char* at : {"B2", "E2", "B3"}) {
    const core::CellRef c = cell(at);
    model::cell_store_set(
        s.cells, c.row, c.col,
        model::Cell{{}, model::make_formula(model::formula_moved_by(source, c.row - 1, c.col - 1)), 0});
  }
  xlsx::shorten_home_table_references(s);
  EXPECT_EQ(formula_at(s, "B2"), "SUM([Y])");
  EXPECT_EQ(formula_at(s, "B3"), "SUM([Y])");
  EXPECT_EQ(formula_at(s, "E2"), "SUM(TabA[Y])");
}

// A file another program wrote names the table in each reference; the
// formulas read in their own table short, and are saved named again.
TEST(HomeTableRefs, AnotherProgramsTableFormulasReadShortAndSaveNamed) {
  const fs::path path = fs::path(VARNELL_CORPUS_DIR) / "phpspreadsheet/xlsx/TableFormulae.xlsx";
  if (!fs::exists(path)) GTEST_SKIP() << "no corpus file " << path;
  auto read = xlsx::import_xlsx(testsupport::read_file(path));
  ASSERT_TRUE(read.ok()) << package::xlsx_error_text(read.error());
  const model::Sheet& s = *read->workbook.sheets[0];
  ASSERT_EQ(s.tables.size(), 1u);
  const model::Table& t = s.tables[0];
  ASSERT_EQ(t.name, "DeptSales");
  // The column name contains a no-break space, the UTF-8 bytes C2 A0. The literal is split after
  // it because a hex escape takes in all hex digits that follow, and the "A" of "Amount" is one.
  const std::string product =
      "[@Sales\xC2\xA0"
      "Amount]*[@[% Commission]]";
  ASSERT_TRUE(t.columns.back().formula);
  EXPECT_EQ(*t.columns.back().formula, product);
  // The row below the header in the table's last column, the one whose calculated formula was just
  // checked.
  const core::CellRef first_data{t.range.start.row + 1, t.range.end.col};
  const model::Formula* f = model::find_cell(s.cells, first_data.row, first_data.col).formula();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->text(), product);

  const xlsx_test::SavedParts saved = xlsx_test::save(read->workbook);
  const std::string named =
      "DeptSales[[#This Row],[Sales\xC2\xA0"
      "Amount]]*DeptSales[[#This Row],[% Commission]]";
  const std::map<std::string, std::string> written = formula_elements(saved.text("xl/worksheets/sheet1.xml"));
  const std::string at = core::cell_ref_text(first_data);
  ASSERT_TRUE(written.count(at)) << at;
  EXPECT_EQ(written.at(at), named);
  // Matches the opening tag and the formula together, so the named text must start the element.
  EXPECT_NE(saved.text("xl/tables/table1.xml").find("<calculatedColumnFormula>" + named), std::string::npos);
}

// LibreOffice computes every formula of the saved file (skipped where it is
// not installed); a reference without its table would give an error there.
TEST(HomeTableRefs, LibreOfficeComputesTheSavedTableFormulas) {
  const auto soffice = testsupport::find_program("soffice");
  if (!soffice) GTEST_SKIP() << "soffice not installed";
  testsupport::TempDir dir("home_table_refs");
  ASSERT_FALSE(dir.path().empty());
  { std::ofstream(dir.path() / "saved.xlsx", std::ios::binary) << xlsx_test::save(workbook()).bytes; }
  // The profile makes LibreOffice calculate the formulas itself on loading, so the CSV does not
  // merely repeat values stored in the file.
  testsupport::write_recalculating_profile(dir.path() / "profile");
  // Changing into the temporary directory lets the input and output names stay relative, and the
  // separate UserInstallation keeps the run apart from the user's own profile.
  const std::string command = "cd " + testsupport::shell_quote(dir.path().string()) + " && " +
                              testsupport::shell_quote(soffice->string()) + " -env:UserInstallation=file://" +
                              (dir.path() / "profile").string() +
                              " --headless --convert-to csv --outdir out saved.xlsx >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::vector<std::vector<std::string>> rows;
  std::stringstream csv(testsupport::read_file(dir.path() / "out" / "saved.csv"));
  // A plain split at commas, enough because the fixture holds just numbers and one-letter headers;
  // a quoted field with a comma would shift the columns. Row and column indexes match the sheet
  // because its data starts at A1.
  for (std::string line; std::getline(csv, line);) {
    std::vector<std::string>& row = rows.emplace_back();
    std::stringstream fields(line);
    for (std::string field; std::getline(fields, field, ',');) row.push_back(field);
  }
  // An empty field at the end of a line gives no entry in the split, so both indexes are checked
  // before use.
  const auto shown = [&](const char* at) {
    const core::CellRef c = cell(at);
    return c.row < rows.size() && c.col < rows[c.row].size() ? rows[c.row][c.col] : std::string("<none>");
  };
  // Stream output gives "30" as the CSV does, where std::to_string would give "30.000000".
  const auto number_text = [](double v) {
    std::ostringstream out;
    out << v;
    return out.str();
  };
  for (const Case& c : cases())
    if (c.value != kNotComputedThere)
      EXPECT_EQ(shown(c.cell), number_text(c.value)) << c.cell << " =" << c.stored;
  for (const Shared& c : shared_cells()) EXPECT_EQ(shown(c.cell), number_text(c.value)) << c.cell;
}

}  // namespace home_table_refs_test
