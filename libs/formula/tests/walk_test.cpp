/*
 * Checks the tree walk and the two queries, collect_function_names and has_relative_reference.
 * Visit order is tested by turning each visited node into a short label and comparing the list
 * with the expected one. Trees come from the builders rather than the parser, so a failure here
 * points at the walk, the builders or the printer.
 */
#include "formula/walk.h"

#include <gtest/gtest.h>

#include "formula/printer.h"
#include "printed_text.h"
#include "tree_builders.h"

namespace formula {
namespace {

using namespace formula::testing;

// A label for each node: its text for leaves, its kind for the rest.
std::string label(const Expr& e) {
  // Kinds with children get a fixed word, since printing them would repeat the whole subtree in
  // one entry.
  switch (e.kind()) {
    case ExprKind::Array:
      return "array";
    case ExprKind::Unary:
      return "unary";
    case ExprKind::Binary:
      return "binary";
    case ExprKind::Call:
      return "call " + e.as<CallNode>().name;
    case ExprKind::CallExpr:
      return "callexpr";
    case ExprKind::Paren:
      return "paren";
    case ExprKind::Missing:
      return "missing";
    default:
      return print_formula_string(e);
  }
}

std::vector<std::string> walk_labels(const Expr& tree) {
  std::vector<std::string> seen;
  walk_formula(tree, [&](const Expr& e) { seen.push_back(label(e)); });
  return seen;
}

// A parent comes before its children, a computed callee before the arguments, and an array is read
// row by row. The omitted argument is a node as well and gets its own visit.
TEST(WalkFormula, PreOrderWithChildrenLeftToRight) {
  std::vector<Expr> args;
  args.push_back(array({{num(1), num(2)}, {num(3), num(4)}}));
  args.push_back(add(ref("A1"), Expr::paren(Expr::unary(UnaryOp::Negate, ref("B1")))));
  args.push_back(Expr::missing());
  Expr tree = call_expr(Expr::name("f"), std::move(args));
  const std::vector<std::string> want = {"callexpr", "f",  "array", "1",     "2",  "3",      "4",
                                         "binary",   "A1", "paren", "unary", "B1", "missing"};
  EXPECT_EQ(walk_labels(tree), want);
}

TEST(WalkFormula, LeavesAreVisitedOnce) {
  EXPECT_EQ(walk_labels(num(7)), std::vector<std::string>{"7"});
  // A call without arguments has no children, so it yields one entry like a leaf.
  EXPECT_EQ(walk_labels(call("NOW")), std::vector<std::string>{"call NOW"});
}

TEST(WalkFormula, LongChainNeedsNoCallStack) {
  // The chain nests to the left about as deep as it has terms, so a walk with one call frame per
  // level would need some 100,000 of them.
  const size_t terms = 100000;
  Expr sum = left_chain(BinaryOp::Add, terms);
  size_t nodes = 0, refs = 0;
  std::string first_ref;
  walk_formula(sum, [&](const Expr& e) {
    ++nodes;
    if (const auto* r = e.get_if<RefNode>()) {
      if (refs++ == 0) first_ref = print_reference_a1(r->ref, ":");
    }
  });
  // Each operator joins two subtrees, so 100,000 operands need 99,999 operators, 199,999 nodes in
  // all.
  EXPECT_EQ(nodes, 2 * terms - 1);
  EXPECT_EQ(refs, terms);
  EXPECT_EQ(first_ref, "A1");  // pre-order reaches the leftmost operand first
}

// The inner walk runs to its end inside a visit of the outer one, once for each of the two
// references. The outer walk must then resume with B1, so the two walks cannot share their pending
// nodes.
TEST(WalkFormula, VisitorMayWalkAnotherTree) {
  Expr outer = call("F", ref("A1"), ref("B1"));
  Expr inner = add(num(1), num(2));
  std::vector<std::string> seen;
  walk_formula(outer, [&](const Expr& e) {
    seen.push_back(label(e));
    if (e.kind() == ExprKind::Ref) walk_formula(inner, [&](const Expr& i) { seen.push_back(label(i)); });
  });
  const std::vector<std::string> want = {"call F", "A1", "binary", "1", "2", "B1", "binary", "1", "2"};
  EXPECT_EQ(seen, want);
}

TEST(CollectFunctionNames, EveryCallInWalkOrderWithDuplicates) {
  // A call's own name precedes those in its arguments, and SUM appears twice because duplicates
  // are kept.
  Expr tree = call("IF", call("SUM", num(1)), call("SUM", num(2)), call("MAX", call("ABS", num(3))));
  const std::vector<std::string> want = {"IF", "SUM", "SUM", "MAX", "ABS"};
  EXPECT_EQ(collect_function_names(tree), want);
  // A computed callee is not a function name.
  EXPECT_TRUE(collect_function_names(call_expr(Expr::name("f"), {})).empty());
}

// One missing "$" on a coordinate in use is enough. Whole rows have no column to mark, so "$1:$2"
// counts as absolute; numbers and names never make a tree relative.
TEST(HasRelativeReference, AnyEndWithoutTheMark) {
  struct Case {
    Expr tree;
    bool relative;
  };
  // Filled by push_back, which can move each tree in; an initializer list would copy them.
  std::vector<Case> cases;
  cases.push_back({add(ref("$A$1"), ref("$B:$B")), false});
  cases.push_back({ref("$A$1:B$2"), true});
  cases.push_back({ref("$A$1:$B2"), true});
  cases.push_back({ref("A$1"), true});
  cases.push_back({ref("$A1"), true});
  cases.push_back({ref("$1:2"), true});
  cases.push_back({ref("$1:$2"), false});
  cases.push_back({ref("$A:B"), true});
  cases.push_back({ref("$A$1:$B$2"), false});
  cases.push_back({call("SUM", num(1), Expr::name("Total")), false});
  cases.push_back({call("SUM", ref("$A$1"), call("ABS", ref("C3"))), true});
  for (const Case& c : cases)
    EXPECT_EQ(has_relative_reference(c.tree), c.relative) << print_formula_string(c.tree);
}

}  // namespace
}  // namespace formula
