// Formulas from files that do not mark them as dynamic-array formulas keep
// the meaning their producer gave them: "@" appears where it intersected,
// the values follow, and saving stores each formula as it was read.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "calc/calc_state.h"
#include "calc/recalc.h"
#include "core/cell_ref.h"
#include "formula/parser.h"
#include "model/formula_ptr.h"
#include "model/formula_tree.h"
#include "model/sheet_cells.h"
#include "saved_package.h"
#include "testsupport/testing/peer_programs.h"
#include "workbook_fixture.h"
#include "xlsx/implicit_intersection.h"
#include "xlsx/import_xlsx.h"

namespace implicit_intersection_test {

using core::CellError;
using core::Value;

// A1:A5 = 1..5, B1:D1 = 10, 20, 30; the name Vals holds A1:A5.
const std::string kData =
    "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><v>10</v></c><c r=\"C1\"><v>20</v></c>"
    "<c r=\"D1\"><v>30</v></c>{1}</row>"
    "<row r=\"2\"><c r=\"A2\"><v>2</v></c>{2}</row>"
    "<row r=\"3\"><c r=\"A3\"><v>3</v></c>{3}</row>"
    "<row r=\"4\"><c r=\"A4\"><v>4</v></c>{4}</row>"
    "<row r=\"5\"><c r=\"A5\"><v>5</v></c>{5}</row>";

std::string data_only() { return std::regex_replace(kData, std::regex("\\{[0-9]\\}"), ""); }

struct Case {
  const char* cell;
  const char* stored;  // as the file holds it
  const char* read;    // the model's text after the load
  Value value;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      // Row and column intersection, inside and outside the range.
      {"F2", "A1:A5*10", "@A1:A5*10", Value::number(20)},
      {"F7", "A1:A5*10", "@A1:A5*10", Value::error(CellError::Value)},
      {"C3", "B1:D1+1", "@B1:D1+1", Value::number(21)},
      {"E3", "B1:D1+1", "@B1:D1+1", Value::error(CellError::Value)},
      {"F3", "A1:A5", "@A1:A5", Value::number(3)},
      // Whole columns, names that hold ranges, ranges through INDEX and OFFSET.
      {"G3", "A:A", "@A:A", Value::number(3)},
      {"G4", "Vals", "@Vals", Value::number(4)},
      {"H4", "-Vals", "-@Vals", Value::number(-4)},
      {"G5", "INDEX(A1:C5,0,1)", "@INDEX(A1:C5,0,1)", Value::number(5)},
      {"G2", "OFFSET(A1,0,0,5,1)*2", "@OFFSET(A1,0,0,5,1)*2", Value::number(4)},
      // A single-value argument, an array constant, a condition, ROW.
      {"H2", "SUM(ABS(A1:A5))", "SUM(ABS(@A1:A5))", Value::number(2)},
      {"H3", "ABS({-7,2})", "ABS(@{-7,2})", Value::number(7)},
      {"H5", "IF(A1:A5>3,\"big\",\"small\")", "IF(@A1:A5>3,\"big\",\"small\")", Value::text("big")},
      {"I1", "ROW(A2:A5)", "@ROW(A2:A5)", Value::number(2)},
      {"I2", "COUNTIF(A1:A5,A1:A5)", "COUNTIF(A1:A5,@A1:A5)", Value::number(1)},
      // Functions that take arrays, and formulas that give one value anyway.
      {"J1", "SUM(A1:A5)", "SUM(A1:A5)", Value::number(15)},
      {"J2", "SUMPRODUCT(A1:A5*A1:A5)", "SUMPRODUCT(A1:A5*A1:A5)", Value::number(55)},
      {"J3", "INDEX(A1:A5,4)", "INDEX(A1:A5,4)", Value::number(4)},
      {"J4", "SUMPRODUCT(ABS(A1:A5))", "SUMPRODUCT(ABS(A1:A5))", Value::number(15)},
      {"K1", "A2*3", "A2*3", Value::number(6)},
      // Ranges and arrays the evaluator takes whole.
      {"K3", "LCM(A1:A5)", "LCM(A1:A5)", Value::number(60)},
      {"K4", "TYPE({1,2,3})", "TYPE({1,2,3})", Value::number(64)},
      {"K5", "ISREF(A1:A5)", "ISREF(A1:A5)", Value::boolean(true)},
      // A reference to one empty cell gives 0.
      {"K2", "Z9", "Z9", Value::number(0)},
      // IF and CHOOSE hand the reference they pick to a place that takes it
      // whole; their picking argument is still one value.
      {"L1", "SUM(CHOOSE(2,A1:A2,A1:A3))", "SUM(CHOOSE(2,A1:A2,A1:A3))", Value::number(6)},
      {"L2", "SUM((CHOOSE(1,A4:A5,A1)))", "SUM((CHOOSE(1,A4:A5,A1)))", Value::number(9)},
      {"L3", "SUM(IF(TRUE,A1:A3,A4:A5))", "SUM(IF(TRUE,A1:A3,A4:A5))", Value::number(6)},
      {"M1", "SUM(CHOOSE(A1:A5,A1:A2,A1:A3))", "SUM(CHOOSE(@A1:A5,A1:A2,A1:A3))", Value::number(3)},
      {"L5", "ABS(CHOOSE(1,A1:A5))", "ABS(CHOOSE(1,@A1:A5))", Value::number(5)},
      // INDEX takes the operands of its first argument as arrays, but a
      // call standing there takes its own arguments as it always does.
      {"N1", "INDEX(INDEX({1,2;3,4},{2,1},2),1,2)", "INDEX(INDEX({1,2;3,4},@{2,1},2),1,2)",
       Value::error(CellError::Ref)},
      {"N2", "INDEX({1,2;3,4}*10,2,2)", "INDEX({1,2;3,4}*10,2,2)", Value::number(40)},
      // IF where one value is wanted takes the first of an array condition.
      {"N3", "AVERAGE(ABS(IF((FREQUENCY(A1:A5,A1:A5)-1)>=0,1)))",
       "AVERAGE(ABS(IF((@FREQUENCY(A1:A5,A1:A5)-1)>=0,1)))", Value::number(1)},
      // Under an argument that takes a range whole, an array a function
      // computes stays whole where one value is wanted, a range does not,
      // nor does an array constant; at the top of the formula it gives one.
      {"O1", "AVERAGE(ABS(FREQUENCY(A1:A5,A1:A5)))", "AVERAGE(ABS(FREQUENCY(A1:A5,A1:A5)))",
       Value::number(5.0 / 6)},
      {"O2", "AVERAGE(ABS(FREQUENCY(A1:A5,A1:A5)+A1:A5))", "AVERAGE(ABS(FREQUENCY(A1:A5,A1:A5)+@A1:A5))",
       Value::number(17.0 / 6)},
      {"O3", "AVERAGE(ABS(IF((FREQUENCY(A1:A5,A1:A5)-1)>=0,1)+FREQUENCY(A1:A5,A1:A5)))",
       "AVERAGE(ABS(IF((@FREQUENCY(A1:A5,A1:A5)-1)>=0,1)+FREQUENCY(A1:A5,A1:A5)))", Value::number(11.0 / 6)},
      {"O4", "SUM(ABS({-7,2}))", "SUM(ABS(@{-7,2}))", Value::number(7)},
      {"O5", "ABS(FREQUENCY(A1:A5,A1:A5)+1)", "ABS(@FREQUENCY(A1:A5,A1:A5)+1)", Value::number(2)},
      // The trimmed range is a range argument, also as the operator A1:.B9
      // is saved; only the range that comes back meets the single-value place.
      {"P1", "SUM(_xlfn.TRIMRANGE(A1:B9,2,2))", "SUM(TRIMRANGE(A1:B9,2,2))", Value::number(25)},
      {"P2", "_xlfn.TRIMRANGE(A1:A5)", "@TRIMRANGE(A1:A5)", Value::number(2)},
  };
  return table;
}

std::string cell_xml(const char* cell, const char* formula) {
  return std::string("<c r=\"") + cell + "\"><f>" + formula + "</f></c>";
}

// Escaped as the file format's writers escape element text.
std::string escaped(const char* text) { return std::regex_replace(text, std::regex(">"), "&gt;"); }

std::string sheet_rows() {
  std::map<uint32_t, std::string> by_row;
  for (const Case& c : cases()) {
    auto ref = core::parse_cell_ref(c.cell);
    by_row[ref->row + 1] += cell_xml(c.cell, escaped(c.stored).c_str());
  }
  std::string rows = kData;
  for (uint32_t r = 1; r <= 5; ++r) {
    rows = std::regex_replace(rows, std::regex("\\{" + std::to_string(r) + "\\}"), by_row[r]);
    by_row.erase(r);
  }
  for (auto& [r, cells] : by_row) rows += "<row r=\"" + std::to_string(r) + "\">" + cells + "</row>";
  return rows;
}

xlsx_test::PackageSpec package(const std::string& rows) {
  xlsx_test::PackageSpec spec;
  spec.set("xl/workbook.xml",
           xlsx_test::workbook_xml("<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
                                   "<definedNames><definedName name=\"Vals\">S!$A$1:$A$5</definedName>"
                                   "</definedNames>"));
  spec.set("xl/_rels/workbook.xml.rels", xlsx_test::rels_xml({{"rId1", "worksheet", "worksheets/sheet1.xml"},
                                                              {"rId2", "styles", "styles.xml"}}));
  spec.set(
      "[Content_Types].xml",
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
      "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
      "<Override PartName=\"/xl/styles.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
      "</Types>");
  spec.set("xl/worksheets/sheet1.xml", std::string("<worksheet xmlns=\"") + xlsx_test::kMainNs +
                                           "\"><sheetData>" + rows + "</sheetData></worksheet>");
  return spec;
}

model::Workbook load(const xlsx_test::PackageSpec& spec) {
  auto result = xlsx::import_xlsx(spec.zip());
  EXPECT_TRUE(result.ok());
  if (!result.ok()) return model::new_workbook_model();
  model::Workbook wb = std::move(result->workbook);
  calc::CalcState state;
  calc::recalc_after_load(state, wb);
  return wb;
}

std::string formula_text(const model::Sheet& sheet, const char* cell) {
  auto ref = core::parse_cell_ref(cell);
  const model::Formula* f = model::cell(sheet, ref->row, ref->col).formula();
  return f ? f->text() : std::string("(no formula)");
}

// Cell reference -> the cell's "f" element, as the sheet part holds it.
std::map<std::string, std::string> formula_elements(const std::string& sheet_xml) {
  std::map<std::string, std::string> out;
  const std::regex cell("<c r=\"([A-Z]+[0-9]+)\"([^>]*)>(<f[^>]*>[^<]*</f>)");
  for (std::sregex_iterator it(sheet_xml.begin(), sheet_xml.end(), cell), end; it != end; ++it)
    out[(*it)[1]] = std::string((*it)[2]) + (*it)[3].str();
  return out;
}

TEST(ImplicitIntersection, OldFormulasIntersectWhereTheirProducerDid) {
  const model::Workbook wb = load(package(sheet_rows()));
  const model::Sheet& s = *wb.sheets[0];
  for (const Case& c : cases()) {
    auto ref = core::parse_cell_ref(c.cell);
    EXPECT_EQ(formula_text(s, c.cell), c.read) << c.cell << " =" << c.stored;
    EXPECT_EQ(model::cell_value(s, ref->row, ref->col), c.value) << c.cell << " =" << c.stored;
  }
  EXPECT_TRUE(s.spill_anchors->empty());
}

TEST(ImplicitIntersection, SavingStoresEachFormulaAsItWasRead) {
  const std::string rows = sheet_rows();
  const model::Workbook wb = load(package(rows));
  const xlsx_test::SavedParts saved = xlsx_test::save(wb);
  const std::map<std::string, std::string> written = formula_elements(saved.text("xl/worksheets/sheet1.xml"));
  const std::map<std::string, std::string> original =
      formula_elements(*package(rows).parts.at("xl/worksheets/sheet1.xml"));
  ASSERT_EQ(original.size(), cases().size());
  for (const auto& [cell, element] : original) {
    auto it = written.find(cell);
    ASSERT_NE(it, written.end()) << cell;
    // No dynamic-array mark, no cached-type noise in the formula itself.
    EXPECT_EQ(it->second.substr(it->second.find("<f")), element.substr(element.find("<f"))) << cell;
    EXPECT_EQ(it->second.find("cm="), std::string::npos) << cell;
  }
  // Read back, the formulas are the same again.
  auto again = xlsx::import_xlsx(saved.bytes);
  ASSERT_TRUE(again.ok());
  for (const Case& c : cases()) EXPECT_EQ(formula_text(*again->workbook.sheets[0], c.cell), c.read) << c.cell;
}

// A column filled from one formula shares its tree; a formula in between
// that reads a range still gets its "@", and so does a filled one.
TEST(ImplicitIntersection, FilledColumnsAreJudgedByEachTree) {
  std::string rows;
  const char* formulas[] = {"A1*2", "A2*2", "A1:A5*2", "A4*2", "A5*2"};
  const char* ranges[] = {"B1:B1+A1", "B1:D1+A2", "B1:D1+A3", "B1:B1+A4", "B1:B1+A5"};
  for (int r = 1; r <= 5; ++r) {
    const std::string n = std::to_string(r);
    rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + n + "</v></c>" +
            (r == 1 ? "<c r=\"B1\"><v>10</v></c><c r=\"C1\"><v>20</v></c><c r=\"D1\"><v>30</v></c>" : "") +
            cell_xml(("F" + n).c_str(), formulas[r - 1]) + cell_xml(("G" + n).c_str(), ranges[r - 1]) +
            "</row>";
  }
  const model::Workbook wb = load(package(rows));
  const model::Sheet& s = *wb.sheets[0];
  const char* read_f[] = {"A1*2", "A2*2", "@A1:A5*2", "A4*2", "A5*2"};
  const char* read_g[] = {"B1:B1+A1", "@B1:D1+A2", "@B1:D1+A3", "B1:B1+A4", "B1:B1+A5"};
  for (int r = 1; r <= 5; ++r) {
    const std::string n = std::to_string(r);
    EXPECT_EQ(formula_text(s, ("F" + n).c_str()), read_f[r - 1]) << r;
    EXPECT_EQ(formula_text(s, ("G" + n).c_str()), read_g[r - 1]) << r;
  }
  EXPECT_EQ(model::cell_value(s, 2, 5), Value::number(6));
  EXPECT_EQ(model::cell_value(s, 1, 6), Value::error(CellError::Value));
  EXPECT_EQ(model::cell_value(s, 4, 6), Value::number(15));
}

TEST(ImplicitIntersection, FilesThatMarkDynamicArraysKeepThem) {
  const std::string rows =
      "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\" cm=\"1\"><f t=\"array\" "
      "ref=\"B1:B3\">A1:A3*10</f></c>"
      "<c r=\"C1\" cm=\"1\"><f t=\"array\" ref=\"C1\">SUM(ABS(A1:A3))</f></c>"
      "<c r=\"D1\" cm=\"1\"><f t=\"array\" ref=\"D1\">A1+1</f></c></row>"
      "<row r=\"2\"><c r=\"A2\"><v>-2</v></c></row><row r=\"3\"><c r=\"A3\"><v>3</v></c></row>";
  const model::Workbook wb = load(package(rows));
  const model::Sheet& s = *wb.sheets[0];
  EXPECT_EQ(formula_text(s, "B1"), "A1:A3*10");
  EXPECT_EQ(formula_text(s, "C1"), "SUM(ABS(A1:A3))");
  EXPECT_EQ(formula_text(s, "D1"), "A1+1");
  EXPECT_EQ(model::cell_value(s, 2, 1), Value::number(30));
  EXPECT_EQ(model::cell_value(s, 0, 2), Value::number(6));
  // Saved, each keeps its mark, also D1, which gives one value whichever
  // way it is read.
  const std::map<std::string, std::string> written =
      formula_elements(xlsx_test::save(wb).text("xl/worksheets/sheet1.xml"));
  for (const char* cell : {"B1", "C1", "D1"}) {
    ASSERT_TRUE(written.count(cell)) << cell;
    EXPECT_NE(written.at(cell).find("cm=\"1\""), std::string::npos) << cell << ": " << written.at(cell);
  }
}

TEST(ImplicitIntersection, LegacyArrayFormulasAreLeftAlone) {
  const std::string rows =
      "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><f t=\"array\" "
      "ref=\"B1\">SUM(ABS(A1:A2))</f></c></row>"
      "<row r=\"2\"><c r=\"A2\"><v>-2</v></c></row>";
  const model::Workbook wb = load(package(rows));
  EXPECT_EQ(formula_text(*wb.sheets[0], "B1"), "SUM(ABS(A1:A2))");
  EXPECT_EQ(model::cell_value(*wb.sheets[0], 0, 1), Value::number(3));
}

TEST(ImplicitIntersection, AtSignsTheFileFormDoesNotImplyStayExplicit) {
  // "@" inside SUM is not where the plain form intersects: the formula is
  // stored as a dynamic-array formula with the operator written out.
  model::Workbook wb = load(package(data_only()));
  auto tree = formula::parse_formula("SUM(@A1:A5)", U'.', false);
  ASSERT_TRUE(tree.ok());
  EXPECT_FALSE(xlsx::without_explicit_intersections(wb, 0, 0, 5, *tree));
  auto plain = formula::parse_formula("@A1:A5*2", U'.', false);
  ASSERT_TRUE(plain.ok());
  auto stripped = xlsx::without_explicit_intersections(wb, 0, 0, 5, *plain);
  ASSERT_TRUE(stripped);
  EXPECT_EQ(*stripped, formula::parse_formula("A1:A5*2", U'.', false).value());
}

// A formula entered with "@" keeps it in the file, spelled as the function
// the format has for it, even where the plain form would intersect anyway;
// the same formula read from a file that stored it plain is stored plain
// again. Both read back with their "@".
TEST(ImplicitIntersection, TypedAtSignIsWrittenAsSingle) {
  struct Entered {
    const char* cell;
    const char* text;
    const char* element;
  };
  const Entered entered[] = {
      {"F1", "@A1:A5", "<f t=\"array\" ref=\"F1\">_xlfn.SINGLE(A1:A5)</f>"},
      {"F2", "@A1:A5*2", "<f t=\"array\" ref=\"F2\">_xlfn.SINGLE(A1:A5)*2</f>"},
      {"F3", "SUM(@A1:A5)", "<f t=\"array\" ref=\"F3\">SUM(_xlfn.SINGLE(A1:A5))</f>"},
  };
  model::Workbook wb = load(package(data_only() + "<row r=\"6\">" + cell_xml("G6", "A1:A5*2") + "</row>"));
  for (const Entered& e : entered) {
    const core::CellRef at = *core::parse_cell_ref(e.cell);
    model::cell_store_set(model::sheet_mut(wb, 0)->cells, at.row, at.col,
                          model::Cell{{}, model::make_formula(model::formula_from_text(e.text)), 0});
  }
  const xlsx_test::SavedParts saved = xlsx_test::save(wb);
  const std::map<std::string, std::string> written = formula_elements(saved.text("xl/worksheets/sheet1.xml"));
  for (const Entered& e : entered) {
    auto it = written.find(e.cell);
    ASSERT_NE(it, written.end()) << e.cell;
    EXPECT_EQ(it->second.substr(it->second.find("<f")), e.element) << e.cell;
  }
  ASSERT_TRUE(written.count("G6"));
  EXPECT_EQ(written.at("G6").substr(written.at("G6").find("<f")), "<f>A1:A5*2</f>");
  EXPECT_EQ(written.at("G6").find("cm="), std::string::npos);
  auto again = xlsx::import_xlsx(saved.bytes);
  ASSERT_TRUE(again.ok());
  for (const Entered& e : entered)
    EXPECT_EQ(formula_text(*again->workbook.sheets[0], e.cell), e.text) << e.cell;
  EXPECT_EQ(formula_text(*again->workbook.sheets[0], "G6"), "@A1:A5*2");
}

// A legacy binary workbook marks "@" from its own operand classes, over a
// whole IF or CHOOSE whose picked branch may be a range, or over an
// operation on a computed array. Reading the plain form puts it on the
// branches or the array instead, which means the same: the formula takes
// that form and is stored plain, not as a one-cell dynamic array.
TEST(ImplicitIntersection, LegacyIntersectionOverAPickedBranchIsStoredPlain) {
  struct Legacy {
    const char* cell;
    const char* placed;  // as the legacy import marks it
    const char* read;    // the model's text once settled
    const char* stored;  // the sheet part's formula
    Value value;
  };
  const Legacy cases[] = {
      {"F2", "@IF(A1=\"\",\"\",INDEX(Vals,MIN(2,3)))", "IF(A1=\"\",\"\",@INDEX(Vals,MIN(2,3)))",
       "IF(A1=\"\",\"\",INDEX(Vals,MIN(2,3)))", Value::number(2)},
      {"F3", "@IF(A1>5,0,IF(A1>0,Vals,A1))", "IF(A1>5,0,IF(A1>0,@Vals,A1))",
       "IF(A1&gt;5,0,IF(A1&gt;0,Vals,A1))", Value::number(3)},
      {"F4", "@CHOOSE(2,A1,Vals)", "CHOOSE(2,A1,@Vals)", "CHOOSE(2,A1,Vals)", Value::number(4)},
      // The condition of an IF that takes one value, an operation over a
      // computed array: the reader intersects the array itself.
      {"F5", "AVERAGE(ABS(IF(@((FREQUENCY(A1:A5,A1:A5)-1)>=0),1)))",
       "AVERAGE(ABS(IF(((@FREQUENCY(A1:A5,A1:A5)-1)>=0),1)))",
       "AVERAGE(ABS(IF(((FREQUENCY(A1:A5,A1:A5)-1)&gt;=0),1)))", Value::number(1)},
      // The same beside an addition of the computed array, which the
      // producer kept whole.
      {"G2", "AVERAGE(ABS(IF(@((FREQUENCY(A1:A5,A1:A5)-1)>=0),1)+FREQUENCY(A1:A5,A1:A5)))",
       "AVERAGE(ABS(IF(((@FREQUENCY(A1:A5,A1:A5)-1)>=0),1)+FREQUENCY(A1:A5,A1:A5)))",
       "AVERAGE(ABS(IF(((FREQUENCY(A1:A5,A1:A5)-1)&gt;=0),1)+FREQUENCY(A1:A5,A1:A5)))",
       Value::number(11.0 / 6)},
  };
  model::Workbook wb = load(package(data_only()));
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  for (const Legacy& c : cases) {
    const auto at = core::parse_cell_ref(c.cell);
    model::sheet_set_cell(
        sheet, at->row, at->col,
        model::Cell{{}, model::make_formula(model::formula_from_text(std::string("=") + c.placed)), 0});
  }
  xlsx::settle_placed_intersections(wb);
  calc::CalcState state;
  calc::recalc_after_load(state, wb);
  const std::map<std::string, std::string> written =
      formula_elements(xlsx_test::save(wb).text("xl/worksheets/sheet1.xml"));
  for (const Legacy& c : cases) {
    const auto at = core::parse_cell_ref(c.cell);
    EXPECT_EQ(formula_text(*wb.sheets[0], c.cell), c.read) << c.cell;
    EXPECT_EQ(model::cell_value(*wb.sheets[0], at->row, at->col), c.value) << c.cell;
    ASSERT_TRUE(written.count(c.cell)) << c.cell;
    EXPECT_EQ(written.at(c.cell), std::string("<f>") + c.stored + "</f>") << c.cell;
  }
}

// LibreOffice, given the saved file and the original, computes the same
// first-sheet values (skipped where it is not installed).
TEST(ImplicitIntersection, LibreOfficeComputesTheSameFromTheSavedFile) {
  if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "soffice not installed";
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("ii_test_" + std::to_string(::getpid()));
  fs::create_directories(dir / "out");
  const xlsx_test::PackageSpec spec = package(sheet_rows());
  const std::string original = spec.zip();
  const std::string saved = xlsx_test::save(load(spec)).bytes;
  std::ofstream(dir / "original.xlsx", std::ios::binary) << original;
  std::ofstream(dir / "saved.xlsx", std::ios::binary) << saved;
  // LibreOffice computes both files itself, not only the one without values.
  testsupport::write_recalculating_profile(dir / "profile");
  const std::string command =
      "cd '" + dir.string() + "' && soffice -env:UserInstallation=file://" + (dir / "profile").string() +
      " --headless --convert-to csv --outdir out original.xlsx saved.xlsx >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  auto read = [&](const char* name) {
    std::ifstream in(dir / "out" / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  const std::string from_original = read("original.csv");
  EXPECT_FALSE(from_original.empty());
  EXPECT_EQ(read("saved.csv"), from_original);
  fs::remove_all(dir);
}

}  // namespace implicit_intersection_test
