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

namespace {

TEST(FormulaText, TypedTextIsKeptInPrintedNormalForm) {
  model::Formula f = model::formula_from_text("=sum(a1:b2)+1");
  EXPECT_EQ(f.text, "SUM(A1:B2)+1");
  ASSERT_TRUE(f.tree);
  EXPECT_FALSE(f.array);
  EXPECT_EQ(model::cell_input_text(model::new_formula_cell(std::make_shared<model::Formula>(f))),
            "=SUM(A1:B2)+1");
  // Without a leading "=" the text is parsed all the same.
  EXPECT_EQ(model::formula_from_text("1+2").text, "1+2");
}

TEST(FormulaText, UnparsableTextIsKeptAsTypedWithoutTree) {
  struct Case {
    const char* typed;
    const char* text;
  } cases[] = {{"=1+(", "1+("}, {"==1", "=1"}, {"=SUM(", "SUM("}};
  for (const auto& c : cases) {
    model::Formula f = model::formula_from_text(c.typed);
    EXPECT_EQ(f.text, c.text) << c.typed;
    EXPECT_FALSE(f.tree) << c.typed;
    // Asking for its tree parses the stored text again and fails again.
    EXPECT_FALSE(model::formula_ast(f)) << c.typed;
  }
}

TEST(FormulaText, TreeAndItsPrintedTextGiveTheSameFormula) {
  auto tree = Expr::binary(formula::BinaryOp::Mul, Expr::call("ROUND", {Expr::number(2.5), Expr::number(0)}),
                           Expr::paren(Expr::number(3)));
  model::Formula from_tree = model::formula_from_ast(tree);
  model::Formula from_text = model::formula_from_text(from_tree.text);
  EXPECT_EQ(from_tree.text, from_text.text);
  EXPECT_EQ(*from_tree.tree, tree);
  EXPECT_TRUE(model::formulas_equal(from_tree, from_text));
}

}  // namespace
