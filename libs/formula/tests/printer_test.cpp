/*
 * Builds expression trees by hand, prints them and compares the text, first at their own place and
 * then moved by a row and column shift. The early tests pair a wanted text with a tree and hand
 * the list to one shared loop. The chain tests grow trees far deeper than a call stack is meant to
 * follow. The last tests parse their input instead and use three routes to the same moved text as
 * checks on one another: printing with a shift in the context, printing a tree that was really
 * shifted, and filling a template. references_shift_inside supplies the expected answer to whether
 * a move stays on the sheet.
 */
#include "formula/printer.h"

#include <gtest/gtest.h>

#include "formula/parser.h"
#include "formula/print_template.h"
#include "formula/rewrite.h"
#include "formula_generator.h"
#include "tree_builders.h"

namespace formula {
namespace {

using namespace formula::testing;
using core::CellError;

// The wanted text comes first so that a case reads as text followed by the tree that must give it.
struct TreeCase {
  std::string want;
  Expr tree;
};

// Prints each tree into a fresh string, because print_formula appends. A mismatch does not stop
// the loop, so one run reports all the failing cases of a list. The default context gives A1
// notation with no shift.
void expect_prints(std::vector<TreeCase>& cases, const PrintContext& ctx = {}) {
  for (const TreeCase& c : cases) {
    std::string out;
    print_formula(out, c.tree, ctx);
    EXPECT_EQ(out, c.want);
  }
}

// Numbers carry at most fifteen significant digits here, so 1.0 / 3 ends after fifteen threes.
// Inside a text literal a quote is doubled: the two quotes in x""y" become four and the last one
// becomes two, followed by the closing quote.
TEST(PrintFormula, Literals) {
  std::vector<TreeCase> cases;
  cases.push_back({"1.5", num(1.5)});
  cases.push_back({"-2", num(-2)});
  cases.push_back({"1E+15", num(1e15)});
  cases.push_back({"0.333333333333333", num(1.0 / 3)});
  cases.push_back({"\"a\"\"b\"", Expr::text("a\"b")});
  cases.push_back({"\"\"\"\"", Expr::text("\"")});
  cases.push_back({"\"\"", Expr::text("")});
  cases.push_back({"\"x\"\"\"\"y\"\"\"", Expr::text("x\"\"y\"")});
  cases.push_back({"TRUE", Expr::boolean(true)});
  cases.push_back({"FALSE", Expr::boolean(false)});
  // In an array, commas part the values of a row and semicolons part the rows.
  cases.push_back({"{1,2;3,4}", array({{num(1), num(2)}, {num(3), num(4)}})});
  cases.push_back({"{\"a\",-2;TRUE,#N/A}",
                   array({{Expr::text("a"), num(-2)}, {Expr::boolean(true), Expr::error(CellError::NA)}})});
  expect_prints(cases);
}

// The table is indexed by the numeric error code. Its order must follow the CellError values, and
// it needs an entry for each code below kCellErrorCount, so a new error code means a new text
// here.
TEST(PrintFormula, EveryErrorLiteral) {
  const char* texts[] = {"#NULL!", "#DIV/0!",       "#VALUE!", "#REF!",  "#NAME?", "#NUM!",
                         "#N/A",   "#GETTING_DATA", "#SPILL!", "#CALC!", "#CIRC!"};
  for (int code = 0; code < core::kCellErrorCount; ++code) {
    EXPECT_EQ(print_formula_string(Expr::error(CellError(code))), texts[code]);
  }
}

// The table is indexed by the numeric value of BinaryOp, and the loop takes Intersect as the last
// one. An operator inserted before it shifts the texts, and one added after it is not reached.
TEST(PrintFormula, EveryBinaryOperatorWithoutAddedSpaces) {
  const char* texts[] = {"+", "-", "*", "/", "^", "&", "=", "<>", "<", ">", "<=", ">=", ":", ",", " "};
  for (int code = 0; code <= int(BinaryOp::Intersect); ++code) {
    // A bare comma reads as a union only inside parentheses.
    const bool in_parentheses = BinaryOp(code) == BinaryOp::Union;
    // Both operands are plain cells, so whatever stands between A1 and B2 in the output comes from
    // the operator alone.
    Expr tree = Expr::binary(BinaryOp(code), ref("A1"), ref("B2"));
    if (in_parentheses) tree = Expr::paren(std::move(tree));
    const std::string text = std::string("A1") + texts[code] + "B2";
    EXPECT_EQ(print_formula_string(tree), in_parentheses ? "(" + text + ")" : text) << code;
  }
}

// The printer adds no parentheses for precedence. A product whose left side is the sum 1+2 prints
// as 1+2*3, which reads back as 7 and not 9, so code that builds trees must put in the Paren nodes
// itself.
TEST(PrintFormula, GroupingComesOnlyFromParenNodes) {
  std::vector<TreeCase> cases;
  cases.push_back({"(1+2)*3", mul(Expr::paren(add(num(1), num(2))), num(3))});
  cases.push_back({"1+2*3", mul(add(num(1), num(2)), num(3))});
  cases.push_back({"1-(2-3)", Expr::binary(BinaryOp::Sub, num(1),
                                           Expr::paren(Expr::binary(BinaryOp::Sub, num(2), num(3))))});
  cases.push_back(
      {"SUM((A1,B1))", call("SUM", Expr::paren(Expr::binary(BinaryOp::Union, ref("A1"), ref("B1"))))});
  cases.push_back({"((1))", Expr::paren(Expr::paren(num(1)))});
  expect_prints(cases);
}

// Percent and the spill mark follow their operand, while minus, plus and @ precede it. The negated
// 2 as the base of a power prints as -2^2 with nothing added around it. A spill mark on an error
// is dropped, leaving just #REF!.
TEST(PrintFormula, UnaryOperators) {
  std::vector<TreeCase> cases;
  cases.push_back({"-A1", Expr::unary(UnaryOp::Negate, ref("A1"))});
  cases.push_back({"--A1", Expr::unary(UnaryOp::Negate, Expr::unary(UnaryOp::Negate, ref("A1")))});
  cases.push_back({"+1", Expr::unary(UnaryOp::Plus, num(1))});
  cases.push_back({"@A1:A3", Expr::unary(UnaryOp::ImplicitIntersection, ref("A1:A3"))});
  cases.push_back({"-5%", Expr::unary(UnaryOp::Negate, Expr::unary(UnaryOp::Percent, num(5)))});
  cases.push_back({"50%%", Expr::unary(UnaryOp::Percent, Expr::unary(UnaryOp::Percent, num(50)))});
  cases.push_back({"-2^2", Expr::binary(BinaryOp::Pow, Expr::unary(UnaryOp::Negate, num(2)), num(2))});
  cases.push_back({"A1#", Expr::unary(UnaryOp::SpillRange, ref("A1"))});
  cases.push_back({"Sheet2!$B$3#", Expr::unary(UnaryOp::SpillRange, ref_on("Sheet2", "$B$3"))});
  cases.push_back({"#REF!", Expr::unary(UnaryOp::SpillRange, Expr::error(CellError::Ref))});
  cases.push_back({"SUM(A1#)", call("SUM", Expr::unary(UnaryOp::SpillRange, ref("A1")))});
  expect_prints(cases);
}

// A trim is written as a dot beside the colon of its range: before it for leading, after it for
// trailing, on both sides for both. An operand without such a colon falls back to TRIMRANGE, whose
// last two arguments are 1 for leading, 2 for trailing and 3 for both. An error operand prints as
// itself.
TEST(PrintFormula, TrimOperators) {
  auto trim = [](UnaryOp op, Expr operand) { return Expr::unary(op, std::move(operand)); };
  std::vector<TreeCase> cases;
  cases.push_back({"A1.:E10", trim(UnaryOp::TrimLeading, ref("A1:E10"))});
  cases.push_back({"A1:.E10", trim(UnaryOp::TrimTrailing, ref("A1:E10"))});
  cases.push_back({"A1.:.E10", trim(UnaryOp::TrimBoth, ref("A1:E10"))});
  cases.push_back(
      {"'My Sheet'!$A:.C", trim(UnaryOp::TrimTrailing, ref("$A:C", SheetSpec::sheet("My Sheet")))});
  cases.push_back({"2:.5", trim(UnaryOp::TrimTrailing, ref("2:5"))});
  cases.push_back({"TRIMRANGE(A1,2,2)", trim(UnaryOp::TrimTrailing, ref("A1"))});
  cases.push_back({"TRIMRANGE(A1,1,1)", trim(UnaryOp::TrimLeading, ref("A1"))});
  cases.push_back(
      {"TRIMRANGE(INDEX(A:A,2),3,3)", trim(UnaryOp::TrimBoth, call("INDEX", ref("A:A"), num(2)))});
  cases.push_back({"#REF!", trim(UnaryOp::TrimLeading, Expr::error(CellError::Ref))});
  cases.push_back({"S!A1.:.S!B5", trim(UnaryOp::TrimBoth,
                                       Expr::binary(BinaryOp::Range, ref_on("S", "A1"), ref_on("S", "B5")))});
  // With two colons in the text, the dot belongs to the outer Range node, which is the operand of
  // the trim. The colon inside A1:B2 stays plain.
  cases.push_back(
      {"A1:B2:.C3", trim(UnaryOp::TrimTrailing, Expr::binary(BinaryOp::Range, ref("A1:B2"), ref("C3")))});
  expect_prints(cases);
}

// Covers operands that are neither literals nor plain references. A missing argument prints as
// nothing but keeps its comma, so two missing ones give F(,) while a call with no arguments gives
// NOW().
TEST(PrintFormula, NamesCallsAndStructuredReferences) {
  std::vector<TreeCase> cases;
  cases.push_back({"Total", Expr::name("Total")});
  cases.push_back({"Sheet1!Total", Expr::name("Sheet1!Total")});
  cases.push_back({"'My Sheet'!Total", Expr::name("My Sheet!Total")});
  // The sheet part of a name ends at its last exclamation mark. In a!b!Total the sheet is a!b,
  // which needs quotes, and the name is Total.
  cases.push_back({"'a!b'!Total", Expr::name("a!b!Total")});
  cases.push_back({"SUM(A1,B1)", call("SUM", ref("A1"), ref("B1"))});
  cases.push_back({"IF(A1,,2)", call("IF", ref("A1"), Expr::missing(), num(2))});
  cases.push_back({"F(,)", call("F", Expr::missing(), Expr::missing())});
  cases.push_back({"NOW()", call("NOW")});
  cases.push_back({"_xludf.MYFN(1)", call("_xludf.MYFN", num(1))});
  // The callee is itself an expression, so its text is followed directly by a second argument
  // list.
  cases.push_back(
      {"LAMBDA(x,x+1)(2)", call_expr(call("LAMBDA", Expr::name("x"), add(Expr::name("x"), num(1))), [] {
         std::vector<Expr> args;
         args.push_back(num(2));
         return args;
       }())});
  cases.push_back({"(A1)()", call_expr(Expr::paren(ref("A1")), {})});
  // The this-row item together with a column shortens to @Qty. A table with neither items nor
  // columns, as in the next case but one below, still prints its empty brackets.
  StructRef qty{"Sales", {StructItem::ThisRow}, "Qty", std::nullopt};
  cases.push_back({"Sales[@Qty]*2", mul(structured(qty), num(2))});
  cases.push_back({"SUM(T[])", call("SUM", structured(StructRef{"T", {}, std::nullopt, std::nullopt}))});
  expect_prints(cases);
}

// Mixes the pieces in the way real formulas do. In the last case the quotes surround the whole
// sheet range, although just the first sheet name has a space.
TEST(PrintFormula, TypicalFormulas) {
  std::vector<TreeCase> cases;
  cases.push_back({"IF(A1>0,VLOOKUP(B1,Sheet2!$A:$C,3,FALSE),\"\")",
                   call("IF", Expr::binary(BinaryOp::Gt, ref("A1"), num(0)),
                        call("VLOOKUP", ref("B1"), ref_on("Sheet2", "$A:$C"), num(3), Expr::boolean(false)),
                        Expr::text(""))});
  cases.push_back({"SUM($A$1:A100)", call("SUM", ref("$A$1:A100"))});
  cases.push_back({"A1*2+1", add(mul(ref("A1"), num(2)), num(1))});
  cases.push_back({"Jan:Mar!B2+'Jan 1:Mar'!B2", add(ref("B2", SheetSpec::sheets("Jan", "Mar")),
                                                    ref("B2", SheetSpec::sheets("Jan 1", "Mar")))});
  expect_prints(cases);
}

// The output string is extended and not cleared, so a caller can write the equals sign first.
TEST(PrintFormula, AppendsToTheOutput) {
  std::string out = "=";
  print_formula(out, add(ref("A1"), num(1)));
  EXPECT_EQ(out, "=A1+1");
}

// The notation and base cell must survive the descent into operators, calls, arrays, trims and
// spill marks, since relative parts can't be written without the base.
TEST(PrintFormula, R1C1ContextReachesEveryReference) {
  // Base row index 4 and column index 2 are the cell C5. F3 has indices 2 and 5, so it prints as
  // R[-2]C[3].
  const PrintContext ctx{true, 4, 2};
  std::vector<TreeCase> cases;
  cases.push_back({"RC+R[-2]C[3]", add(ref("C5"), ref("F3"))});
  cases.push_back({"SUM(R1C1:RC)", call("SUM", ref("$A$1:C5"))});
  cases.push_back({"{1}", array({{num(1)}})});
  cases.push_back({"RC.:R[1]C[1]", Expr::unary(UnaryOp::TrimLeading, ref("C5:D6"))});
  // A single whole row normally shortens to one R, but the trim needs a colon to attach to, so
  // both ends are written.
  cases.push_back({"R:.R", Expr::unary(UnaryOp::TrimTrailing, ref("5:5"))});
  cases.push_back({"Data!C[-2]", ref_on("Data", "A:A")});
  cases.push_back({"RC#", Expr::unary(UnaryOp::SpillRange, ref("C5"))});
  expect_prints(cases, ctx);
}

// Chains of any length print without recursing per link: the left-leaning
// forms (operators, postfix symbols, trimmed ranges) are followed iteratively.
TEST(PrintFormula, LongLeftChainsPrint) {
  // The chain is A1+A2 and so on up to A100000, with each sum the left operand of the next.
  const size_t terms = 100000;
  Expr sum = left_chain(BinaryOp::Add, terms);
  std::string want = "A1";
  for (size_t i = 1; i < terms; ++i) want += "+A" + std::to_string(i + 1);
  EXPECT_EQ(print_formula_string(sum), want);

  // Each turn adds two levels, a Range and the trim around it, so the printer must follow both
  // kinds of link without recursing.
  Expr trims = ref("A1");
  std::string trims_want = "A1";
  for (int i = 0; i < 100000; ++i) {
    trims = Expr::unary(UnaryOp::TrimLeading, Expr::binary(BinaryOp::Range, std::move(trims), ref("B2")));
    trims_want += ".:B2";
  }
  EXPECT_EQ(print_formula_string(trims), trims_want);

  // Postfix signs nest the same way: the operand comes first in the text, though it lies deepest
  // in the tree.
  Expr percents = num(1);
  for (int i = 0; i < 100000; ++i) percents = Expr::unary(UnaryOp::Percent, std::move(percents));
  EXPECT_EQ(print_formula_string(percents), "1" + std::string(100000, '%'));
}

// Unlike the left chains above, this nesting opens text before the operand and closes it after, so
// something has to be remembered for each level.
TEST(PrintFormula, DeepNestingWithinTheParserLimit) {
  Expr e = num(1);
  for (int i = 0; i < 255; ++i) e = Expr::paren(std::move(e));
  EXPECT_EQ(print_formula_string(e), std::string(255, '(') + "1" + std::string(255, ')'));

  // Each turn wraps a call around an addition, so 255 turns give 510 operator and call levels but
  // just 255 levels of parentheses.
  Expr calls = ref("A1");
  std::string want = "A1";
  for (int i = 0; i < 255; ++i) {
    calls = call("ABS", add(std::move(calls), num(1)));
    want = "ABS(" + want + "+1)";
  }
  EXPECT_EQ(print_formula_string(calls), want);
}

// A long sum as the right operand of another chain, and chains nested inside
// calls, keep their pieces in order.
TEST(PrintFormula, ChainsNestedInsideChains) {
  // Printed alone this is (1-2-3): the left-leaning subtraction needs no grouping of its own, and
  // the outer parentheses come from the Paren node.
  Expr inner = Expr::paren(Expr::binary(BinaryOp::Sub, Expr::binary(BinaryOp::Sub, num(1), num(2)), num(3)));
  Expr tree =
      Expr::binary(BinaryOp::Concat, Expr::binary(BinaryOp::Concat, ref("A1"), std::move(inner)),
                   call("F", add(num(4), num(5)), Expr::unary(UnaryOp::Percent, add(num(6), num(7)))));
  EXPECT_EQ(print_formula_string(tree), "A1&(1-2-3)&F(4+5,6+7%)");
}

// References of every kind, with absolute parts, sheets and trims.
const char* const kMovedTexts[] = {
    "A1*2+$A$1",
    "SUM(A$1:B2)",
    "Sheet2!C3+'My Sheet'!$D4",
    "SUM(2:$5)",
    "SUM(B:$C)",
    "A1#+1",
    "SUM(A1.:.B9)",
    "SUM(A1:.B9,C3.:D4)",
    "Sheet1:Sheet3!A2",
    "IF(A1>0,\"x\",B2&C3)",
    "A1 B2:C3",
    "-A1%",
    "XFD1048576+A1",
    "{1,2;3,4}+A1",
};

// Printing with a shift gives the text of the moved tree, without moving
// it: absolute parts kept, a reference leaving the sheet as #REF! wherever
// it stands.
TEST(PrintFormula, ShiftPrintsTheMovedTree) {
  // Pairs of rows and columns. Moving by 1048575 rows takes row 1 to the last row and pushes any
  // other relative row off. The text XFD1048576+A1 loses a reference at each of these shifts,
  // since it has cells in both far corners.
  const std::pair<int64_t, int64_t> shifts[] = {{1, 0},  {0, 1},       {5, 3}, {-1, 0},
                                                {0, -1}, {1048575, 0}, {2, -2}};
  for (const char* text : kMovedTexts) {
    const auto tree = parse_formula_default(text);
    ASSERT_TRUE(tree) << text;
    for (const auto& [rows, cols] : shifts) {
      PrintContext moved;
      moved.row_shift = rows;
      moved.col_shift = cols;
      // Starts false for each print, because the printer reports a lost reference through the
      // pointer. The result must agree with references_shift_inside, which looks at the tree
      // without printing.
      bool off_sheet = false;
      moved.moved_off_sheet = &off_sheet;
      std::string printed;
      print_formula(printed, *tree, moved);
      // The tree is const, so a copy is shifted here and the same original serves the next shift.
      EXPECT_EQ(printed, print_formula_string(shift_formula_references(*tree, rows, cols)))
          << text << " moved " << rows << ", " << cols;
      EXPECT_EQ(off_sheet, !references_shift_inside(*tree, rows, cols)) << text << " moved " << rows << ", " << cols;
    }
  }
}

// A template filled at a shift gives the shifted print, byte for byte; where
// a moved reference would leave the sheet it declines and leaves the text.
void expect_template_prints_as_shifted(const Expr& tree, const std::string& text) {
  // One template is made from the unmoved tree and reused for all the shifts below. Its own text
  // must equal the plain print.
  FormulaTemplate t;
  print_formula_template(t, tree);
  EXPECT_EQ(t.text, print_formula_string(tree)) << text;
  // The larger shifts change the length of the text: 99999 rows and 26 columns turn A1 into
  // AA100000, so filling can't simply overwrite characters in place. The shift of zero must
  // reproduce the template's text.
  const std::pair<int64_t, int64_t> shifts[] = {{0, 0},  {1, 0},       {0, 1},  {5, 3},      {-1, 0},
                                                {0, -1}, {1048575, 0}, {2, -2}, {-3, 16383}, {99999, 26}};
  for (const auto& [rows, cols] : shifts) {
    PrintContext moved;
    moved.row_shift = rows;
    moved.col_shift = cols;
    std::string printed;
    print_formula(printed, tree, moved);
    // The marker shows both that filling appends and that a refused shift leaves the output as it
    // was, with no half-written formula behind it.
    std::string filled = "kept|";
    const bool inside = references_shift_inside(tree, rows, cols);
    EXPECT_EQ(append_moved_template(filled, t, rows, cols), inside)
        << text << " moved " << rows << ", " << cols;
    EXPECT_EQ(filled, inside ? "kept|" + printed : "kept|") << text << " moved " << rows << ", " << cols;
    // The comparison without writing agrees, and a text one character off is not it.
    EXPECT_EQ(moved_template_is(printed, t, rows, cols), inside) << text << " moved " << rows << ", " << cols;
    // One character more and, below, one character less must both be refused, so a match on a
    // common prefix is not enough.
    EXPECT_FALSE(moved_template_is(printed + " ", t, rows, cols)) << text;
    // With an empty text the size minus one would wrap around to a huge number.
    if (!printed.empty()) {
      EXPECT_FALSE(moved_template_is(std::string_view(printed).substr(0, printed.size() - 1), t, rows, cols))
          << text;
    }
  }
}

TEST(PrintFormula, TemplateFilledAtAShiftPrintsAsTheShiftedTree) {
  // A failed ASSERT returns from this lambda alone, so a text that doesn't parse is reported and
  // the remaining ones are still tried.
  const auto check = [](const std::string& text) {
    const auto tree = parse_formula_default(text);
    ASSERT_TRUE(tree) << text;
    expect_template_prints_as_shifted(*tree, text);
  };
  for (const char* text : kMovedTexts) check(text);
  const char* const more[] = {
      "SUM($1:.$3,A:.C)",           "Sheet1:Sheet3!A2+'Jan 1:Mar'!B2:C3",
      "A1:Sheet1!B2+A1:'Q1''s'!C3", "10:A1",
      "SINGLE(A1+B1)+@A1:A3",       "TRIMRANGE(A1,1,1)",
      "\"caf\xc3\xa9\"&A1&T[@Qty]", "LAMBDA(x,x+A1)(B2)",
  };
  for (const char* text : more) check(text);
  formula_test::FormulaGenerator gen(7301);
  int checked = 0;
  for (int i = 0; i < 1500; ++i) {
    const std::string text = gen.formula();
    const auto tree = parse_formula_default(text);
    // Generated texts that the parser rejects are passed over, and the count after the loop makes
    // sure that more than 1000 of the 1500 were really compared.
    if (!tree) continue;
    ++checked;
    expect_template_prints_as_shifted(*tree, text);
  }
  EXPECT_GT(checked, 1000);
}

}  // namespace
}  // namespace formula
