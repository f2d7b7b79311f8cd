#include "model/formula_tree.h"

#include <gtest/gtest.h>

namespace {

using formula::Expr;

TEST(FormulaTree, CachedTreeIsSharedAndCopiedOnRequest) {
  auto tree = std::make_shared<const Expr>(Expr::number(4));
  model::Formula f{"4", {}, tree};
  EXPECT_EQ(model::formula_ast(f), tree);
  auto owned = model::formula_ast_owned(f);
  ASSERT_TRUE(owned);
  EXPECT_EQ(*owned, *tree);
}

TEST(FormulaTree, TextWithoutTreeIsParsedEachTimeAndNeverCached) {
  model::Formula f{"1+2", {}, nullptr};
  auto a = model::formula_ast(f);
  auto b = model::formula_ast(f);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(*a, *b);
  EXPECT_EQ(*a, Expr::binary(formula::BinaryOp::Add, Expr::number(1), Expr::number(2)));
  EXPECT_FALSE(f.tree);
}

TEST(FormulaTree, UnparsableTextGivesNoTreeEveryTime) {
  model::Formula f{"1+(", {}, nullptr};
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(model::formula_ast(f));
    EXPECT_FALSE(model::formula_ast_owned(f));
  }
}

}  // namespace
