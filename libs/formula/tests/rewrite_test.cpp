/*
 * Exercises the functions that turn one formula tree into another: the general bottom-up rewrite,
 * moving references, and renaming or deleting a sheet. Trees are handed over by move, so a test
 * that needs the original afterwards keeps a copy or its printed text. Most results are compared
 * as printed text, which makes the printer part of what these tests rely on. Tree equality and
 * is_moved_copy cover what text can't tell apart.
 */
#include "formula/rewrite.h"

#include <gtest/gtest.h>

#include <limits>

#include "formula/printer.h"
#include "tree_builders.h"

namespace formula {
namespace {

using namespace formula::testing;
using core::CellError;

// Gathers many node kinds in one tree, among them a missing argument, an array, a call on an
// expression and a structured reference. It prints as (IF(A1,,'My
// Sheet'!$B:C))+LAMBDA(x,x%)({1,"a"})+T[@Q].
Expr sample_tree() {
  std::vector<Expr> args;
  args.push_back(array({{num(1), Expr::text("a")}}));
  Expr callee = call("LAMBDA", Expr::name("x"), Expr::unary(UnaryOp::Percent, Expr::name("x")));
  return add(Expr::paren(call("IF", ref("A1"), Expr::missing(), ref_on("My Sheet", "$B:C"))),
             add(call_expr(std::move(callee), std::move(args)),
                 structured(StructRef{"T", {StructItem::ThisRow}, std::string("Q"), std::nullopt})));
}

// A callback that hands back what it gets must leave the structure unchanged. Comparing the trees
// is the stronger check, because the text of a sum doesn't show whether its right or its left
// operand is the nested sum.
TEST(RewriteFormula, IdentityKeepsTheTree) {
  const Expr original = sample_tree();
  // The rewrite consumes its argument, so it works on a copy and the original stays available for
  // the comparison.
  Expr copy = original;
  Expr rewritten = rewrite_formula(std::move(copy), [](Expr&& e) { return std::move(e); });
  EXPECT_EQ(rewritten, original);
  EXPECT_EQ(print_formula_string(rewritten), print_formula_string(original));
}

// Children come before their parent and from left to right, and the values of an array count as
// children too: 1 and 2 are seen before {1,2}.
TEST(RewriteFormula, PostOrderWithTheRootLast) {
  std::vector<std::string> seen;
  auto record = [&](Expr&& e) {
    // Calls are recorded by name and other nodes by their text. The node is read before it is
    // moved into the result.
    seen.push_back(e.kind() == ExprKind::Call ? e.as<CallNode>().name : print_formula_string(e));
    return std::move(e);
  };
  rewrite_formula(call("SUM", ref("A1"), ref("B1")), record);
  EXPECT_EQ(seen, (std::vector<std::string>{"A1", "B1", "SUM"}));

  seen.clear();
  rewrite_formula(
      add(Expr::unary(UnaryOp::Negate, ref("A1")), call("F", ref("B1"), array({{num(1), num(2)}}))), record);
  EXPECT_EQ(seen, (std::vector<std::string>{"A1", "-A1", "B1", "1", "2", "{1,2}", "F", "-A1+F(B1,{1,2})"}));
}

TEST(RewriteFormula, CallbackSeesRewrittenChildrenAndMayChangeKinds) {
  // Every reference becomes #REF!; the parent then sees the replaced child.
  std::vector<std::string> parents;
  // The call is rebuilt with the error in place before the callback gets it, which is why its
  // recorded text already shows #REF!.
  Expr out = rewrite_formula(call("SUM", ref("A1"), num(2)), [&](Expr&& e) -> Expr {
    if (e.kind() == ExprKind::Ref) return Expr::error(CellError::Ref);
    if (e.kind() == ExprKind::Call) parents.push_back(print_formula_string(e));
    return std::move(e);
  });
  EXPECT_EQ(parents, std::vector<std::string>{"SUM(#REF!,2)"});
  EXPECT_EQ(print_formula_string(out), "SUM(#REF!,2)");

  // The root itself may be replaced.
  Expr root = rewrite_formula(add(num(1), num(2)), [](Expr&& e) -> Expr {
    if (e.kind() == ExprKind::Binary) return Expr::number(3);
    return std::move(e);
  });
  EXPECT_EQ(print_formula_string(root), "3");
}

// The chain has 100000 references joined by 99999 operators, so the callback must run 199999
// times, once per node.
TEST(RewriteFormula, LongChainNeedsNoCallStack) {
  const size_t terms = 100000;
  size_t calls = 0;
  Expr out = rewrite_formula(left_chain(BinaryOp::Add, terms), [&](Expr&& e) {
    ++calls;
    return std::move(e);
  });
  EXPECT_EQ(calls, 2 * terms - 1);
  EXPECT_EQ(print_formula_string(out), print_formula_string(left_chain(BinaryOp::Add, terms)));
}

// A tree, the move to apply and the text wanted afterwards. The moves are 64-bit so that the
// extreme values below fit.
struct ShiftCase {
  Expr tree;
  int64_t rows, cols;
  std::string want;
};

// Each relative part moves by itself and each absolute part stays. If a moved part falls off the
// sheet, the whole reference becomes #REF!, with no clipping and no wrapping, while the formula
// around it survives.
TEST(ShiftFormulaReferences, RelativePartsMoveAndFailAtTheEdge) {
  // With the largest and smallest moves, $A$1 must stay as it is and relative parts must fail. An
  // index sum that wrapped around could land back on the sheet.
  const int64_t big = std::numeric_limits<int64_t>::max();
  const int64_t small = std::numeric_limits<int64_t>::min();
  std::vector<ShiftCase> cases;
  cases.push_back({add(ref("A1"), ref("$B$2")), 1, 1, "B2+$B$2"});
  cases.push_back({ref("A1"), -1, 0, "#REF!"});
  cases.push_back({ref("A:A"), 0, 1, "B:B"});
  cases.push_back({ref("$1:2"), 5, 0, "$1:7"});
  // A whole row has no column to move, so a shift by columns leaves it alone.
  cases.push_back({ref("1:1"), 0, 5, "1:1"});
  cases.push_back({ref("$A1:B$2"), 2, 3, "$A3:E$2"});
  cases.push_back({ref("C5:A1"), 1, 1, "D6:B2"});
  cases.push_back({ref("A1:B2"), 0, -1, "#REF!"});
  cases.push_back({ref("XFD1"), 0, 1, "#REF!"});
  cases.push_back({ref("A1048576"), 1, 0, "#REF!"});
  cases.push_back({ref("A1"), 1048575, 16383, "XFD1048576"});
  cases.push_back({ref_on("Sheet2", "C3"), -2, -2, "Sheet2!A1"});
  cases.push_back({ref("$A$1"), big, small, "$A$1"});
  cases.push_back({ref("A1"), big, 0, "#REF!"});
  cases.push_back({ref("B2"), 0, small, "#REF!"});
  // Both references are lost one by one, and the call and the sheet-qualified name are kept.
  cases.push_back(
      {call("SUM", ref("A1:A3"), ref("A1"), Expr::name("Sheet1!X")), -1, 0, "SUM(#REF!,#REF!,Sheet1!X)"});
  cases.push_back({Expr::unary(UnaryOp::TrimTrailing, ref("A1:B5")), 2, 0, "A3:.B7"});
  for (ShiftCase& c : cases) {
    // Taken now for the failure messages, because the tree is moved away below.
    const std::string before = print_formula_string(c.tree);
    // A move that keeps every reference on the sheet is recognised, without
    // building it, in the tree it builds; one that loses a reference is not.
    const Expr original = c.tree;
    // The expected answer is read from the wanted text: a case stays inside exactly when no #REF!
    // appears in it.
    const bool inside = references_shift_inside(original, c.rows, c.cols);
    EXPECT_EQ(inside, c.want.find("#REF!") == std::string::npos) << before;
    Expr moved = shift_formula_references(std::move(c.tree), c.rows, c.cols);
    EXPECT_EQ(is_moved_copy(original, moved, c.rows, c.cols), inside) << before;
    EXPECT_EQ(print_formula_string(moved), c.want) << before << " by " << c.rows << "," << c.cols;
  }
}

// A moved copy must agree in everything but the relative parts, which must differ by exactly the
// given move. The cases vary one thing at a time: the distance, a constant, the operator, the
// sheet, the function name, the number of arguments or an added pair of parentheses.
TEST(RewriteFormula, MovedCopiesAreToldApartFromOtherTrees) {
  struct Case {
    Expr tree;
    Expr other;
    int64_t rows;
    int64_t cols;
    bool same;
  };
  std::vector<Case> cases;
  cases.push_back({sample_tree(), sample_tree(), 0, 0, true});
  cases.push_back({add(ref("A1"), num(1)), add(ref("A2"), num(1)), 1, 0, true});
  cases.push_back({add(ref("A1"), num(1)), add(ref("A3"), num(1)), 1, 0, false});
  cases.push_back({add(ref("A1"), num(1)), add(ref("A2"), num(2)), 1, 0, false});
  cases.push_back({add(ref("A1"), num(1)), Expr::binary(BinaryOp::Sub, ref("A2"), num(1)), 1, 0, false});
  // Moving by one row and one column takes $A1 to $A2 and B$1 to C$1, as the absolute column and
  // row hold still.
  cases.push_back({add(ref("$A1"), ref("B$1")), add(ref("$A2"), ref("C$1")), 1, 1, true});
  cases.push_back({ref("$A$1"), ref("$A$1"), 5, 5, true});
  cases.push_back({ref("A1"), ref_on("Other", "A2"), 1, 0, false});
  cases.push_back({call("SUM", ref("A1:B2")), call("SUM", ref("A2:B3")), 1, 0, true});
  cases.push_back({call("SUM", ref("A1:B2")), call("MAX", ref("A2:B3")), 1, 0, false});
  cases.push_back({call("SUM", ref("A1:B2")), call("SUM", ref("A2:B3"), num(0)), 1, 0, false});
  // Row 2 moved up by two leaves the sheet. The #REF! that a shift would put there does not count
  // as a moved copy.
  cases.push_back({ref("A2"), Expr::error(CellError::Ref), -2, 0, false});
  cases.push_back({Expr::paren(ref("A1")), ref("A2"), 1, 0, false});
  for (const Case& c : cases)
    EXPECT_EQ(is_moved_copy(c.tree, c.other, c.rows, c.cols), c.same)
        << print_formula_string(c.tree) << " / " << print_formula_string(c.other);
}

// Here relative parts wrap at the sheet's edge instead of failing, modulo 1048576 rows and 16384
// columns. The ends wrap separately, so A:B moved left by one becomes XFD:A.
TEST(RewriteFormulaWithOffsets, RelativePartsWrapAround) {
  std::vector<ShiftCase> cases;
  cases.push_back({ref("A1"), -1, -1, "XFD1048576"});
  cases.push_back({ref("XFD1048576"), 1, 1, "A1"});
  cases.push_back({ref("$A1"), -1, -1, "$A1048576"});
  cases.push_back({ref("A:B"), 0, -1, "XFD:A"});
  cases.push_back({ref("1:2"), -1, 0, "1048576:1"});
  cases.push_back({ref("B2:$C$3"), 3, 2, "D5:$C$3"});
  // The smallest 32-bit row offset is a multiple of 1048576, so row 1 stays. The largest column
  // offset leaves 16383 modulo 16384, which takes A to XFD.
  cases.push_back(
      {ref("A1"), std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), "XFD1"});
  for (ShiftCase& c : cases) {
    const std::string before = print_formula_string(c.tree);
    EXPECT_EQ(print_formula_string(
                  rewrite_formula_with_offsets(std::move(c.tree), int32_t(c.rows), int32_t(c.cols))),
              c.want)
        << before;
  }
}

// A tree and its wanted text, shared by the rename and delete tests, which supply the sheet names
// themselves.
struct SheetCase {
  Expr tree;
  std::string want;
};

// The whole sheet name must match, so Data2 is untouched, and either or both ends of a sheet range
// may change. In a name only the part before the exclamation mark counts, so a bare Data stays.
// Text literals are data and keep their content.
TEST(RenameSheetReferences, FollowsTheRenameIgnoringAsciiCase) {
  std::vector<SheetCase> cases;
  cases.push_back({ref_on("data", "A1"), "'New Data'!A1"});
  cases.push_back({ref("A1", SheetSpec::sheets("Data", "Other")), "'New Data:Other'!A1"});
  cases.push_back({ref("A1", SheetSpec::sheets("Other", "DATA")), "'Other:New Data'!A1"});
  cases.push_back({ref("A1", SheetSpec::sheets("Data", "data")), "'New Data:New Data'!A1"});
  cases.push_back({ref("A1"), "A1"});
  cases.push_back({ref_on("Data2", "A1"), "Data2!A1"});
  cases.push_back({Expr::name("Data!Total"), "'New Data'!Total"});
  cases.push_back({Expr::name("dATA!Total"), "'New Data'!Total"});
  cases.push_back({Expr::name("DataTotal"), "DataTotal"});
  cases.push_back({Expr::name("Data2!Total"), "Data2!Total"});
  cases.push_back({Expr::name("Data"), "Data"});
  cases.push_back(
      {call("SUM", ref_on("Data", "A:A"), Expr::text("Data!A1")), "SUM('New Data'!A:A,\"Data!A1\")"});
  for (SheetCase& c : cases) {
    EXPECT_EQ(print_formula_string(rename_sheet_references(std::move(c.tree), "Data", "New Data")), c.want);
  }
}

// Old and new name are equal when case is ignored, yet the reference must still be rewritten to
// the new spelling.
TEST(RenameSheetReferences, CaseOnlyRenameTakesTheNewSpelling) {
  EXPECT_EQ(print_formula_string(rename_sheet_references(ref_on("sales", "A1"), "Sales", "SALES")),
            "SALES!A1");
}

// A reference to the deleted sheet alone becomes #REF!. When it is one end of a sheet range, that
// end steps to the neighbour on the side of the other end, and a range left with one sheet prints
// as that sheet.
TEST(DeleteSheetReferences, OneSheetAndRangeEnds) {
  // The workbook order, which still includes the sheet being deleted, since its position tells
  // which neighbours it has.
  const std::vector<std::string> three = {"Jan", "Feb", "Mar"};
  std::vector<SheetCase> cases;
  cases.push_back({ref_on("Feb", "A1"), "#REF!"});
  cases.push_back({ref_on("FEB", "A1"), "#REF!"});
  cases.push_back({ref("A1", SheetSpec::sheets("Jan", "Feb")), "Jan!A1"});
  cases.push_back({ref("A1", SheetSpec::sheets("Feb", "Mar")), "Mar!A1"});
  cases.push_back({ref("A1", SheetSpec::sheets("Jan", "Mar")), "Jan:Mar!A1"});
  cases.push_back({ref("A1", SheetSpec::sheets("Feb", "Feb")), "#REF!"});
  cases.push_back(
      {ref("A1", SheetSpec::sheets("jan", "feb")), "Jan!A1"});  // names as the workbook writes them
  // A range written backwards shrinks toward its other end too: Feb steps to Mar, and Mar:Mar
  // becomes Mar.
  cases.push_back({ref("A1", SheetSpec::sheets("Mar", "Feb")), "Mar!A1"});
  cases.push_back({ref("A1", SheetSpec::sheets("Feb", "Dec")), "Feb:Dec!A1"});  // an end not in the workbook
  cases.push_back({ref_on("Jan", "A1"), "Jan!A1"});
  cases.push_back({ref("A1"), "A1"});
  // Names are left alone, unlike in a rename, even when their sheet part is the deleted sheet.
  cases.push_back({Expr::name("Feb!Total"), "Feb!Total"});
  cases.push_back({add(ref_on("Feb", "A1"), ref_on("Mar", "B2")), "#REF!+Mar!B2"});
  for (SheetCase& c : cases) {
    EXPECT_EQ(print_formula_string(delete_sheet_references(std::move(c.tree), "Feb", three)), c.want);
  }

  // With four sheets a range can lose an end and still span two, which shows the neighbour that
  // was chosen.
  const std::vector<std::string> four = {"Jan", "Feb", "Mar", "Apr"};
  auto delete_from_four = [&](SheetSpec sheets, std::string_view deleted) {
    return print_formula_string(delete_sheet_references(ref("A1", std::move(sheets)), deleted, four));
  };
  EXPECT_EQ(delete_from_four(SheetSpec::sheets("Feb", "Apr"), "Feb"), "Mar:Apr!A1");
  EXPECT_EQ(delete_from_four(SheetSpec::sheets("Jan", "Mar"), "Mar"), "Jan:Feb!A1");
  // Backwards again: from Apr the way to Jan leads through Mar, and in the next case from Jan the
  // way to Apr leads through Feb.
  EXPECT_EQ(delete_from_four(SheetSpec::sheets("Apr", "Jan"), "Apr"), "Mar:Jan!A1");
  EXPECT_EQ(delete_from_four(SheetSpec::sheets("Apr", "Jan"), "Jan"), "Apr:Feb!A1");
}

}  // namespace
}  // namespace formula
