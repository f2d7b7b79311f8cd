#include <gtest/gtest.h>

#include "formula/expr.h"
#include "tree_builders.h"

namespace formula {
namespace {

using namespace formula::testing;

// Trees far deeper than any call stack could unwind one level per frame:
// destroying them must not recurse per level where a level holds its child
// through a box (operators, parentheses, callees).
TEST(ExprDestruction, DeepTreesOfEveryLinkKind) {
  const int depth = 100000;
  { Expr sum = left_chain(BinaryOp::Add, depth); }
  {
    Expr right = num(0);
    for (int i = 0; i < depth; ++i) right = Expr::binary(BinaryOp::Pow, num(i), std::move(right));
  }
  {
    Expr mixed = num(0);
    for (int i = 0; i < depth; ++i) {
      std::vector<std::vector<Expr>> rows(1);
      rows[0].push_back(std::move(mixed));  // moved: a braced list would copy
      mixed = Expr::paren(Expr::unary(UnaryOp::Negate, array(std::move(rows))));
      std::vector<Expr> args;
      args.push_back(std::move(mixed));
      mixed = call_expr(Expr::name("f"), std::move(args));
    }
  }
  SUCCEED();
}

TEST(ExprDestruction, MovedFromTreesStayUsable) {
  Expr a = add(ref("A1"), call("F", num(1)));
  Expr b = std::move(a);
  a = num(2);  // the moved-from tree takes a new value and is destroyed later
  EXPECT_EQ(b, add(ref("A1"), call("F", num(1))));
  EXPECT_EQ(a, num(2));
}

}  // namespace
}  // namespace formula
