/*
 * Checks the scan that finds which rectangles of cells a formula may read, working from its parse
 * tree without evaluating it. Most tests scan formulas against one fixture workbook and compare
 * the record's areas, volatile flag, name flag and signature. Where the scan cannot bound the
 * cells beforehand, as with INDIRECT or names nested too deep, it marks the formula volatile
 * instead. Further tests bound the scan's cost on formulas built to multiply work, and check that
 * a record can be reused.
 */
#include "calc/precedents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "formula/parser.h"
#include "functions/registry.h"
#include "index_test_util.h"
#include "testsupport/testing/thread_cpu_time.h"
#include "workbook_fixture.h"

namespace {

using calc::PrecedentRecord;
using calc::RefArea;
using calc_test::area;

// The text has no leading equals sign, and sheets count from 0. The cell matters to relative
// names, which are read from where they are used.
PrecedentRecord scan(const model::Workbook& wb, std::string_view text, uint64_t sheet = 0,
                     std::string_view cell = "Z100") {
  auto tree = formula::parse_formula_default(text);
  EXPECT_TRUE(tree.ok()) << text;
  const core::CellRef c = calc_test::cell_at(cell);
  return calc::scan_precedents(wb, sheet, c.row, c.col, *tree);
}

// Puts areas in a fixed order so that cases need not follow the scan's own. Duplicates stay, so a
// case must list an area as often as the scan reports it: A1:(Sheet2!C3) gives both of its cells
// twice.
std::vector<RefArea> sorted(std::vector<RefArea> v) {
  // std::tie holds references into the area, so the parameter must be a reference too; with a copy
  // they would dangle once the lambda returns.
  auto key = [](const RefArea& a) {
    return std::tie(a.sheet, a.first_row, a.first_col, a.last_row, a.last_col);
  };
  std::sort(v.begin(), v.end(), [&](const RefArea& a, const RefArea& b) { return key(a) < key(b); });
  return v;
}

// Writes areas for failure messages, such as "1!B2:C3" for cells on Sheet2.
std::string describe(const std::vector<RefArea>& areas) {
  std::string s;
  for (const RefArea& a : areas) s += std::to_string(a.sheet) + "!" + core::range_ref_text(a.range()) + " ";
  return s;
}

// Sheet1 to Sheet4, names, a table and a lambda.
model::Workbook fixture() {
  model::Workbook wb = calc_test::workbook_with_sheets({"Sheet1", "Sheet2", "Sheet3", "Sheet4"});
  // Sales has to stay the first name added: the signature test changes it as element 0 of the
  // names.
  calc_test::add_name(wb, "Sales", "Sheet1!$B$2");
  calc_test::add_name(wb, "Rel", "A1");  // relative: read from the cell that uses it
  calc_test::add_name(wb, "Qtys", "Sheet2!$A$1:$A$5");
  calc_test::add_name(wb, "Prices", "$C$1");
  calc_test::add_name(wb, "Local", "$B$1", 1);  // scoped to Sheet2
  // The parameter v is no cell, so a call reads its arguments and Sheet3!D4, nothing more.
  calc_test::add_name(wb, "MyFn", "LAMBDA(v, v*2+Sheet3!$D$4)");
  // A name that leads to a table stands for its data rows, here E2:G10 without the header row.
  calc_test::add_name(wb, "Data", "Table1");
  calc_test::add_table(wb, 0, "Table1", "E1:G10", {"Item", "Qty", "Price"});
  return wb;
}

// The defaults describe a plain formula on Sheet1 that is not volatile and uses no names; a case
// spells out just what differs.
struct PrecedentCase {
  const char* formula;
  std::vector<RefArea> areas;
  bool is_volatile = false;
  bool uses_names = false;
  uint64_t sheet = 0;
  const char* cell = "Z100";
};

// Conditions are not evaluated, so both branches of IF count. A range operator adds the box around
// its sides to the operands' own areas: A1:INDEX(B1:B10, 3) yields A1, B1:B10 and A1:B10, because
// INDEX may return any cell of its column. Sides on different sheets have no common box, and a
// missing sheet contributes nothing.
TEST(ScanPrecedents, FindsTheRectanglesAFormulaMayRead) {
  const model::Workbook wb = fixture();
  // SUMIF and AVERAGEIF stretch their last range from its top left cell to the size of the first:
  // with A1:B3, three rows by two columns, D5 becomes D5:E7. The stretch is cut at the sheet's
  // edge, so XFD1048576 stays one cell. When the scan cannot tell the first range's size, as with
  // INDIRECT, the formula is volatile. LET and unknown functions count as using names.
  const PrecedentCase cases[] = {
      {"A1+B2:C3", {area("A1"), area("B2:C3")}},
      {"C3:B2+$A:$A+2:3", {area("B2:C3"), area("A1:A1048576"), area("A2:XFD3")}},
      {"SUM(Sheet2:Sheet4!A1)", {area("A1", 1), area("A1", 2), area("A1", 3)}},
      {"SUM(Sheet4:Sheet2!A1)", {area("A1", 1), area("A1", 2), area("A1", 3)}},
      {"sheet3!B7", {area("B7", 2)}},
      {"Missing!A1+Sheet2:Missing!A1", {}},
      {"A1:B2:C3", {area("A1:B2"), area("C3"), area("A1:C3")}},
      {"A1:INDEX(B1:B10, 3)", {area("A1"), area("B1:B10"), area("A1:B10")}},
      {"SUM(A1:(Sheet2!C3))", {area("A1"), area("C3", 1), area("A1"), area("C3", 1)}},
      {"IF(A1, B1, C1)", {area("A1"), area("B1"), area("C1")}},
      {"NOW()", {}, true},
      {"OFFSET(A1, 1, 0)", {area("A1")}, true},
      {"RAND()*RANDBETWEEN(1, 6)", {}, true},
      {"SUMIF(A1:A10, \">0\", B1)", {area("A1:A10"), area("B1"), area("B1:B10")}},
      {"AVERAGEIF(A1:B3, 1, Sheet2!D5)", {area("A1:B3"), area("D5", 1), area("D5:E7", 1)}},
      {"SUMIF(A1:A10, \">0\", XFD1048576)", {area("A1:A10"), area("XFD1048576"), area("XFD1048576")}},
      {"SUMIF(A1:A10, \">0\")", {area("A1:A10")}},
      {"SUMIF(A1:A10, \">0\", 5)", {area("A1:A10")}},
      {"SUMIF(INDIRECT(\"A1:A10\"), \">0\", B1)", {area("B1")}, true},
      {"SUMIF((A1:A10), 1, (Sheet2!B1))", {area("A1:A10"), area("B1", 1), area("B1:B10", 1)}},
      {"SUMIF(Sheet1:Sheet2!A1:A3, 1, B1)", {area("A1:A3"), area("A1:A3", 1), area("B1"), area("B1:B3")}},
      {"SUMIF((Sheet1:Sheet2!A1:A3), 1, B1)", {area("A1:A3"), area("A1:A3", 1), area("B1")}, true},
      {"SUMIF(Qtys, 1, Prices)", {area("A1:A5", 1), area("C1"), area("C1:C5")}, false, true},
      {"SUMIF(Table1[Qty], 1, Table1[Price])", {area("F2:F10"), area("G2:G10"), area("G2:G10")}, false, true},
      {"Sales*2", {area("B2")}, false, true},
      {"Rel", {area("C5")}, false, true, 0, "C5"},
      {"Local", {area("B1", 1)}, false, true, 1},
      {"Sheet2!Local", {area("B1", 1)}, false, true, 0},
      {"Local", {}, false, true, 0},  // not visible from Sheet1
      {"LET(x, A1, x+1)", {area("A1")}, false, true},
      {"Table1[Qty]", {area("F2:F10")}, false, true},
      {"SUM(Data)", {area("E2:G10")}, false, true},
      {"MyFn(A1)", {area("A1"), area("D4", 2)}, false, true},
      {"NOSUCHFUNCTION(A1)", {area("A1")}, false, true},
  };
  for (const PrecedentCase& c : cases) {
    const PrecedentRecord r = scan(wb, c.formula, c.sheet, c.cell);
    EXPECT_EQ(sorted(r.areas), sorted(c.areas))
        << c.formula << "\n got:  " << describe(r.areas) << "\n want: " << describe(c.areas);
    EXPECT_EQ(r.is_volatile, c.is_volatile) << c.formula;
    EXPECT_EQ(r.uses_names, c.uses_names) << c.formula;
  }
}

// Here the order itself is compared, unsorted: the box of a range operator, or the stretched range
// of SUMIF, comes before the areas of the operands.
TEST(ScanPrecedents, AreasFollowTheWalkWithARangeBoundBeforeItsOperands) {
  const model::Workbook wb = fixture();
  EXPECT_EQ(scan(wb, "(B1:B2):C3+D4").areas,
            (std::vector<RefArea>{area("B1:C3"), area("B1:B2"), area("C3"), area("D4")}));
  EXPECT_EQ(scan(wb, "SUMIF(A1:A10, 1, B1)").areas,
            (std::vector<RefArea>{area("B1:B10"), area("A1:A10"), area("B1")}));
}

// Each side is a union over two sheets, and the cells are boxed per sheet: C3 and A1 on Sheet2
// give A1:C3, A1 and B9 on Sheet1 give A1:B9. Sheet2 is first because it is met first.
TEST(ScanPrecedents, ARangeOverSheetsBoundsEachSheetInTheOrderItAppears) {
  const model::Workbook wb = fixture();
  const PrecedentRecord r = scan(wb, "(Sheet2!C3,A1):(B9,Sheet2!A1)");
  ASSERT_GE(r.areas.size(), 2u);
  EXPECT_EQ(r.areas[0], area("A1:C3", 1));
  EXPECT_EQ(r.areas[1], area("A1:B9"));
}

// Sixteen names in a chain still reach $H$8. With a seventeenth the scan gives up and reports no
// area at all, so the volatile flag is then the only sign that the formula reads cells.
TEST(ScanPrecedents, NamesNestedDeeperThanSixteenMakeTheFormulaVolatile) {
  struct NestCase {
    int names;
    bool is_volatile;
  };
  for (const NestCase c : {NestCase{16, false}, NestCase{17, true}}) {
    model::Workbook wb = fixture();
    for (int i = 1; i < c.names; ++i)
      calc_test::add_name(wb, "Nest_" + std::to_string(i), "Nest_" + std::to_string(i + 1));
    calc_test::add_name(wb, "Nest_" + std::to_string(c.names), "$H$8");
    const PrecedentRecord r = scan(wb, "Nest_1+1");
    EXPECT_EQ(r.is_volatile, c.is_volatile) << c.names;
    EXPECT_EQ(r.areas.empty(), c.is_volatile) << c.names;
    EXPECT_TRUE(r.uses_names);
  }
}

// The chain is nine names deep, within the limit of sixteen, so it is the budget on expansions
// that has to stop this scan.
TEST(ScanPrecedents, NamesThatMultiplyStopAtTheExpansionBudget) {
  // Eight levels of names each using the next ten times: 10^8 expansions
  // unless the scan gives up.
  model::Workbook wb = fixture();
  for (int i = 1; i <= 8; ++i) {
    std::string f;
    for (int k = 0; k < 10; ++k) f += (k ? "+" : "") + std::string("Fan_") + std::to_string(i + 1);
    calc_test::add_name(wb, "Fan_" + std::to_string(i), f);
  }
  calc_test::add_name(wb, "Fan_9", "$A$1");
  // CPU time of the thread is measured, so that a busy machine does not fail the test.
  const double start = testsupport::thread_cpu_seconds();
  const PrecedentRecord r = scan(wb, "Fan_1");
  EXPECT_LT(testsupport::thread_cpu_seconds() - start, 5.0);
  EXPECT_TRUE(r.is_volatile);
  EXPECT_TRUE(r.uses_names);
}

// The chain nests 399 operators to the left, each needing the box around everything before it. The
// first area is the outermost operator's box, A1:A400.
TEST(ScanPrecedents, LongChainsOfRangeOperatorsStayCheap) {
  const model::Workbook wb = fixture();
  std::string f = "A1";
  for (int i = 2; i <= 400; ++i) f += ":A" + std::to_string(i);
  const double start = testsupport::thread_cpu_seconds();
  const PrecedentRecord r = scan(wb, f);
  EXPECT_LT(testsupport::thread_cpu_seconds() - start, 5.0);
  ASSERT_FALSE(r.areas.empty());
  EXPECT_EQ(r.areas.front(), area("A1:A400"));
  EXPECT_FALSE(r.is_volatile);
}

// The signature covers the names a formula uses and what they lead to, not its plain references. A
// change in it shows that areas scanned earlier may no longer hold.
TEST(ScanPrecedents, SignatureFollowsWhatNamesResolveTo) {
  model::Workbook wb = fixture();
  const PrecedentRecord before = scan(wb, "Sales*2");
  EXPECT_EQ(scan(wb, "Sales*2").signature, before.signature);
  EXPECT_EQ(scan(wb, "sales*2").signature, before.signature);  // names compare without case

  wb.names.mut()[0].formula = "Sheet1!$B$3";
  const PrecedentRecord changed = scan(wb, "Sales*2");
  EXPECT_NE(changed.signature, before.signature);
  EXPECT_EQ(changed.areas, std::vector<RefArea>{area("B3")});

  // No names: every such formula has the same signature.
  EXPECT_EQ(scan(wb, "A1+1").signature, scan(wb, "SUM(B1:B9)").signature);
  // Names that resolve to nothing still enter the signature by their spelling.
  EXPECT_NE(scan(wb, "A1+Unknown").signature, scan(wb, "A1+Other").signature);
  // A name defined later changes the signature of formulas that used it.
  const uint64_t undefined = scan(wb, "Later+1").signature;
  calc_test::add_name(wb, "Later", "$A$1");
  EXPECT_NE(scan(wb, "Later+1").signature, undefined);
  // The sheet a sheet-scoped name resolves on is part of it.
  EXPECT_NE(scan(wb, "Local", 1).signature, scan(wb, "Local", 0).signature);
}

// The first scan leaves the record volatile, with names and areas in it; the second must clear all
// of that. Row 0 and column 0 are the cell A1 given to the fresh scan it is compared with.
TEST(ScanPrecedents, ScanningIntoARecordStartsItAfresh) {
  const model::Workbook wb = fixture();
  PrecedentRecord reused;
  auto tree = formula::parse_formula_default("OFFSET(Sales, 1, 1)+B1");
  calc::scan_precedents_into(wb, 0, 0, 0, *tree, reused);
  EXPECT_TRUE(reused.is_volatile);
  auto plain = formula::parse_formula_default("C3");
  calc::scan_precedents_into(wb, 0, 0, 0, *plain, reused);
  EXPECT_EQ(reused, scan(wb, "C3", 0, "A1"));
}

// The check runs one way: a volatile function in the registry that the scan did not know would
// leave its formulas unmarked, while further names known to the scan alone would pass.
TEST(ScanPrecedents, VolatileCallsCoverTheRegistrysVolatileFunctions) {
  for (const functions::FunctionSpec& spec : functions::all_functions()) {
    if (spec.is_volatile()) {
      EXPECT_TRUE(calc::is_volatile_call(spec.name)) << spec.name;
    }
  }
  EXPECT_FALSE(calc::is_volatile_call("SUM"));
  EXPECT_FALSE(calc::is_volatile_call("now"));  // names arrive normalised
}

}  // namespace
