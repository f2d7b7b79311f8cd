/*
 * Checks which formulas cell_formula_needs_array says must be kept as array formulas, mostly
 * through tables of formula text and expected answer. The fixture supplies a workbook with two
 * tables and two extra sheets, and `check` parses each text and asks about it at a cell outside
 * both tables. Later tests add defined names, build trees directly to reach the limits, and call
 * the inner functions formula_needs_array and is_scalar_index_argument themselves.
 */
#include "xlsx/array_formula.h"

#include <gtest/gtest.h>

#include "formula/parser.h"
#include "model/formula_tree.h"
#include "model/table.h"
#include "model/workbook.h"

namespace array_formula_test {

// `want` is true when the formula has to be an array formula.
struct Case {
  const char* formula;
  bool want;
};

class ArrayFormula : public ::testing::Test {
 protected:
  // The two tables differ in width on purpose: a header or a row of "T" is one cell, while the
  // same part of "Wide" is three, and the structured reference cases depend on that.
  void SetUp() override {
    wb = model::new_workbook_model();
    add_table("T", {{0, 10}, {9, 10}}, {"C"});               // K1:K10, one column
    add_table("Wide", {{0, 12}, {9, 14}}, {"A", "B", "C"});  // M1:O10
    wb.sheets.push_back(model::SheetSlot(model::sheet_new("Sheet2")));
    wb.sheets.push_back(model::SheetSlot(model::sheet_new("It's")));
  }

  // Ranges are zero-based with the row first, so {0, 10} is K1. Tables go on the first sheet and
  // have a header row, which leaves rows 2 to 10 of the fixture's tables for data.
  void add_table(const char* name, core::RangeRef range, std::vector<const char*> columns) {
    model::Table t;
    t.name = name;
    t.range = range;
    t.header_row = true;
    for (const char* c : columns) {
      t.columns.emplace_back();
      t.columns.back().name = c;
    }
    model::make_sheet_mut(wb.sheets[0]).tables.push_back(t);
  }

  // Without a scope the name belongs to the workbook; a scope is the zero-based index of the sheet
  // it is local to.
  void define(const char* name, const char* formula, std::optional<size_t> scope = std::nullopt) {
    wb.names.mut().push_back({name, scope, formula, "", false});
  }

  // The default cell, row 20 and column 20, is U21. It lies outside K1:K10 and M1:O10, so a
  // reference that depends on the formula's own table finds none unless a test passes another
  // cell.
  bool needs(const char* text, size_t sheet = 0, uint32_t row = 20, uint32_t col = 20) {
    const model::Formula f = model::formula_from_text(text);
    return xlsx::cell_formula_needs_array(wb, sheet, row, col, f);
  }

  void check(std::initializer_list<Case> cases, size_t sheet = 0) {
    for (const auto& c : cases) EXPECT_EQ(needs(c.formula, sheet), c.want) << c.formula;
  }

  model::Workbook wb;
};

// What counts is mostly the form of the reference: A1:A1 is one cell and needs nothing, but the
// intersection of A1:A3 and A2:C2 does, although the two meet in a single cell.
TEST_F(ArrayFormula, References) {
  check({
      {"A1", false},
      {"A1:A3", true},
      {"Sheet1:Sheet3!A1", true},
      {"A1:A1", false},
      {"$A$1:A1", false},
      {"A:A", true},
      {"1:1", true},
      {"Sheet2!B2", false},
      {"A1:B1", true},
      {"(A1,B1)", true},
      {"A1:A3 A2:C2", true},
      {"A1#", true},
      {"A1.:.B9", true},
  });
}

// The answer depends on what each argument place accepts. SUM takes A1:A3 whole, so it needs
// nothing; ABS expects one value, so SUM(ABS(A1:A3)) does. SUMPRODUCT evaluates its arguments as
// arrays, and that reaches down to the ABS inside it.
TEST_F(ArrayFormula, LiftingAndAcceptance) {
  check({
      {"SUM(A1:A3)", false},
      {"SUM(ABS(A1:A3))", true},
      {"SUMPRODUCT(ABS(A1:A3))", false},
      {"SUM(ROW(A1:A3))", true},
      {"SUMPRODUCT(ROW(A1:A3))", false},
      {"ROW(A1)", false},
      {"ROW()", false},
      {"A1:A3*2", true},
      {"-A1:A3", true},
      {"A1:A3%", true},
      {"{1,2}", true},
      {"{1;2}", true},
      {"{1}", false},
      {"IF(A1>0,1,2)", false},
      {"IF(A1:A3>0,1,2)", true},
      {"IF(A1>0,A1:A3,2)", true},
      {"VLOOKUP(1,A1:C9,2,FALSE)", false},
      {"VLOOKUP(A1:A3,A1:C9,2,FALSE)", true},
      {"MATCH(1,A1:A9,0)", false},
      {"COUNTIF(A1:A9,\">0\")", false},
      {"COUNTIF(A1:A9,B1:B2)", true},
      {"SUMIF(A1:A9,\">0\",B1:B9)", false},
      {"SUMIF(A1:A9,B1:B2,B1:B9)", true},
      {"SUMIFS(C1:C9,A1:A9,\">0\",B1:B9,\"x\")", false},
      {"SUMIFS(C1:C9,A1:A9,D1:D2)", true},
      {"COUNTIFS(A1:A9,\">0\",B1:B9,\"x\")", false},
      {"COUNTIFS(A1:A9,B1:B3)", true},
      {"NPV(0.1,A1:A9)", false},
      {"TEXTJOIN(\",\",TRUE,A1:A9)", false},
      {"TEXTJOIN(A1:A2,TRUE,A1:A9)", true},
      {"LARGE(A1:A9,2)", false},
      // TRIMRANGE takes its range whole and gives a range back, as its
      // operator form does.
      {"SUM(TRIMRANGE(A1:B9))", false},
      {"SUM(A1:.B9)", false},
      {"TRIMRANGE(A1:B9)", true},
      // AND takes the array, but the comparison before it is evaluated
      // element by element at a single-value place.
      {"AND(A1:A3>0)", true},
      {"AND(A1:A3)", false},
      // A comparison whose array meets an argument that takes arrays.
      {"SUMPRODUCT((A1:A3>0)*B1:B3)", false},
      {"SUM((A1:A3>0)*B1:B3)", true},
      {"MMULT(A1:B2,C1:D2)", true},
      {"CONCAT(A1:A3)", false},
      // An expression called in place.
      {"LAMBDA(x,x)(1)", true},
  });
}

// These functions can return a range, so the result's size must be known from the text.
// INDEX(A1:A3,2) is one cell, INDEX(A1:C3,2) a row of three. A column taken from B1 could be 0,
// which means the whole row, so it counts as needing an array. A literal in parentheses is
// accepted by INDEX but not as a height by OFFSET.
TEST_F(ArrayFormula, IndexOffsetIndirectXlookup) {
  check({
      {"INDEX(A1:C3,2,2)", false},
      {"INDEX(A1:C3,2)", true},
      {"INDEX(A1:A3,2)", false},
      {"INDEX(A1:C3,0,1)", true},
      {"INDEX(A1:C3,(2),(3))", false},
      {"INDEX(A1:C3,MATCH(5,A1:A3,0),2)", false},
      {"INDEX(A1:C3,2,B1)", true},
      {"INDEX(A1:C3)", true},
      {"INDEX((A1:A3),2)", true},
      {"OFFSET(A1,0,0,1,1)", false},
      {"OFFSET(A1,0,0,2,1)", true},
      {"OFFSET(A1,0,0,1)", false},
      {"OFFSET(A1,0,0,(1),1)", true},
      {"OFFSET(A1:B2,1,1)", true},
      {"OFFSET(A1,1,1)", false},
      {"OFFSET(A1,0,0,1,2)", true},
      {"INDIRECT(\"A1\")", false},
      {"INDIRECT(\"A1:B2\")", true},
      {"INDIRECT(A1)", true},
      {"INDIRECT(\"A1\",FALSE)", true},
      {"INDIRECT(\"A1\",TRUE)", false},
      {"INDIRECT(\"A1:(\")", true},
      {"INDIRECT()", true},
      {"XLOOKUP(1,A1:A9,B1:B9)", false},
      {"XLOOKUP(1,A1:A9,B1:C9)", true},
      {"XLOOKUP(1,A1:I1,A2:I2)", false},
      {"XLOOKUP(1,A1:I1,A2:I3)", true},
      {"XLOOKUP(1,A1:A9)", true},
      {"XLOOKUP(A1:A2,A1:A9,B1:B9)", true},
      {"XLOOKUP(1,N1,B1:B9)", false},
      {"XLOOKUP(1,N1:O1,B1:B9)", true},
      {"XLOOKUP(1,A1:A9,(B1:B9))", true},
  });
}

// A name is judged by what it stands for. One that cannot be parsed ("Bad") or refers to itself
// ("Loop") gets the cautious answer true, while an undefined one ("Nothing") gives false.
TEST_F(ArrayFormula, LetAndNames) {
  define("Rng", "=Sheet1!$A$1:$A$3");
  define("One", "Sheet1!$A$1");
  define("Bad", "SUM((");
  define("Loop", "Loop+1");
  define("RAND", "1");
  define("Local", "$A$1", 1);  // local to Sheet2
  check({
      {"LET(x,A1:A3,SUM(x))", false},
      {"LET(x,A1:A3,x)", true},
      {"LET(x,1,x)", false},
      {"LET(x,A1:A3,y,1,y)", false},
      // The value of a name does not see the name itself.
      {"LET(x,1,x,x*A1:A3,x)", true},
      // With an even count the unpaired name before the body is ignored.
      {"LET(x,A1:A3,y,x)", true},
      {"Rng", true},
      {"SUM(Rng)", false},
      {"One", false},
      {"Bad", true},
      {"Loop", true},
      {"T", true},
      {"Nothing", false},
      {"Sheet2!Local", false},
      // RAND is defined, so its call may be anything.
      {"RAND()", true},
      {"SEQUENCE(3)", true},
      {"UNIQUE(A1:A3)", true},
      {"MAP(A1:A3,LAMBDA(v,v))", true},
  });
}

// "Missing" is no table, so the width of its row is unknown and the answer is true; naming one
// column with #This Row leaves one cell and gives false. Column names match without regard to
// case, so [c]:[C] is a single column.
TEST_F(ArrayFormula, StructuredReferences) {
  check({
      {"T[]", true},
      {"T", true},
      {"T[[#This Row],[C]]", false},
      {"T[C]", true},
      {"T[[#Headers],[C]]", false},
      {"T[[#Totals],[c]:[C]]", false},
      {"T[#Headers]", false},
      {"T[#All]", true},
      {"Wide[#Headers]", true},
      {"Wide[[#Headers],[A]:[B]]", true},
      {"Wide[[#This Row],[A]]", false},
      {"Missing[[#This Row],[A]]", false},
      {"Missing[#This Row]", true},
  });
  // Inside a table a reference without a table name finds it from the cell.
  EXPECT_FALSE(needs("[#This Row]", 0, 3, 10));
  // Column 13 lies in "Wide", whose row has three cells; column 10 above lies in "T", whose row
  // has one.
  EXPECT_TRUE(needs("[#This Row]", 0, 3, 13));
  // No table holds this cell, so the size of the row cannot be told.
  EXPECT_TRUE(needs("[#This Row]", 0, 30, 30));
}

// Text that does not parse as a cell formula gives false, unlike a defined name with broken text,
// which gives true.
TEST_F(ArrayFormula, ImplicitIntersectionAndUnparsed) {
  check({
      {"@A1:A3", true},
      {"SUM(@A1:A3)", true},
      {"SUM(A1", false},
  });
}

TEST_F(ArrayFormula, DepthAndBudgetLimits) {
  auto nested = [](int pairs) {
    return std::string(size_t(pairs), '(') + "A1" + std::string(size_t(pairs), ')');
  };
  // Past the depth limit the answer is true, even though the formula is just A1 in parentheses;
  // one pair fewer is still worked out.
  EXPECT_TRUE(needs(nested(64).c_str()));
  EXPECT_FALSE(needs(nested(63).c_str()));

  // More than 255 arguments cannot be typed, but a tree can hold them.
  std::vector<formula::Expr> args(256, formula::Expr::number(1));
  // The arguments are plain numbers, so nothing but their count can make the answer true.
  const model::Formula wide = model::formula_from_ast(formula::Expr::call("SUM", std::move(args)));
  EXPECT_TRUE(xlsx::cell_formula_needs_array(wb, 0, 0, 0, wide));

  // Shallow but wide: 255 sums of n ones. With 8 ones the tree has 3826
  // nodes, with 9 it has 4336, more than one question may visit.
  auto wide_sum = [](int ones) {
    // A term of n ones has 2n - 1 nodes. With 8 ones that is 15, and 255 * 15 plus the call is
    // 3826; with 9 it is 17, giving 4336. The two lie on either side of the node budget, beyond
    // which the answer is true.
    std::string term = "1";
    for (int i = 1; i < ones; ++i) term += "+1";
    std::string sum = "SUM(" + term;
    for (int i = 1; i < 255; ++i) sum += "," + term;
    return sum + ")";
  };
  EXPECT_FALSE(needs(wide_sum(8).c_str()));
  EXPECT_TRUE(needs(wide_sum(9).c_str()));
}

// Asks about the same tree twice, changing only whether its place accepts an array. The first
// member stays true, since A1:A3*2 gives an array either way; the second turns false once the
// array is accepted.
TEST_F(ArrayFormula, AcceptsArrayTravelsDown) {
  auto tree = formula::parse_formula_default("A1:A3*2");
  ASSERT_TRUE(tree);
  xlsx::NeedsArrayContext ctx{{}, wb, 0, 0, xlsx::kArrayAnalysisBudget, {}};
  EXPECT_EQ(xlsx::formula_needs_array(ctx, *tree, 0, false, 0), (xlsx::ArrayNeed{true, true}));
  EXPECT_EQ(xlsx::formula_needs_array(ctx, *tree, 0, true, 0), (xlsx::ArrayNeed{true, false}));
  EXPECT_TRUE(ctx.bindings.empty());
}

// Accepted are literals of at least 1, with or without parentheses, and calls that return a
// position or a size. 0 and 0.5 fail because an index of 0 selects a whole row or column, and
// SUM(1) fails although its value is 1.
TEST(IsScalarIndexArgument, Cases) {
  struct {
    const char* text;
    bool want;
  } cases[] = {{"1", true},           {"2.5", true},
               {"0", false},          {"-1", false},
               {"((3))", true},       {"MATCH(1,A1:A3)", true},
               {"ROWS(A1:A3)", true}, {"XMATCH(1,A1:A3)", true},
               {"COLUMNS(A1)", true}, {"SUM(1)", false},
               {"A1", false},         {"0.5", false}};
  for (const auto& c : cases) {
    auto tree = formula::parse_formula_default(c.text);
    ASSERT_TRUE(tree) << c.text;
    EXPECT_EQ(xlsx::is_scalar_index_argument(*tree), c.want) << c.text;
  }
}

}  // namespace array_formula_test
