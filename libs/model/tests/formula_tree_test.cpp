/*
 * Exercises a formula record that carries its text and, when the text parses, a tree in shape. The
 * first tests build records by hand and ask for the tree as a shared pointer or as an owned copy.
 * Later ones go from typed text or a finished tree to a record, then move records by rows and
 * columns. Throughout, comparing pointers asks whether a tree is the same object, and comparing
 * dereferenced pointers asks whether two trees have equal content.
 */
#include "model/formula_tree.h"

#include <gtest/gtest.h>

namespace {

using formula::Expr;

TEST(FormulaTree, CachedTreeIsSharedAndCopiedOnRequest) {
  auto tree = std::make_shared<const Expr>(Expr::number(4));
  model::Formula f{"4", {}, tree};
  // Compares addresses: the stored tree itself has to come back, not an equal rebuild.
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
  // Both results are still alive here, so two separate parses can't share an address by chance.
  EXPECT_NE(a, b);
  EXPECT_EQ(*a, *b);
  EXPECT_EQ(*a, Expr::binary(formula::BinaryOp::Add, Expr::number(1), Expr::number(2)));
  // Asking for a tree leaves the record as it was, with shape still empty after two parses.
  EXPECT_FALSE(f.shape);
}

TEST(FormulaTree, UnparsableTextGivesNoTreeEveryTime) {
  model::Formula f{"1+(", {}, nullptr};
  // The second round shows that a failed parse leaves nothing behind that would change the next
  // answer.
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(model::formula_ast(f));
    EXPECT_FALSE(model::formula_ast_owned(f));
  }
}

}  // namespace

namespace {

TEST(FormulaText, TypedTextIsKeptInPrintedNormalForm) {
  model::Formula f = model::formula_from_text("=sum(a1:b2)+1");
  EXPECT_EQ(f.text(), "SUM(A1:B2)+1");
  ASSERT_TRUE(f.shape);
  EXPECT_FALSE(f.array());
  EXPECT_EQ(model::cell_input_text(model::Cell{{}, model::make_formula(f)}), "=SUM(A1:B2)+1");
  // Without a leading "=" the text is parsed all the same.
  EXPECT_EQ(model::formula_from_text("1+2").text(), "1+2");
}

TEST(FormulaText, UnparsableTextIsKeptAsTypedWithoutTree) {
  struct Case {
    const char* typed;
    const char* text;
  } cases[] = {{"=1+(", "1+("}, {"==1", "=1"}, {"=SUM(", "SUM("}};
  // Only one leading "=" is taken off, so "==1" is stored as "=1", and that rest doesn't parse.
  for (const auto& c : cases) {
    model::Formula f = model::formula_from_text(c.typed);
    EXPECT_EQ(f.text(), c.text) << c.typed;
    EXPECT_FALSE(f.shape) << c.typed;
    // Asking for its tree parses the stored text again and fails again.
    EXPECT_FALSE(model::formula_ast(f)) << c.typed;
  }
}

TEST(FormulaText, TreeAndItsPrintedTextGiveTheSameFormula) {
  // The parentheses are a node of their own in the tree. Precedence alone wouldn't call for them
  // around a lone 3.
  auto tree = Expr::binary(formula::BinaryOp::Mul, Expr::call("ROUND", {Expr::number(2.5), Expr::number(0)}),
                           Expr::paren(Expr::number(3)));
  model::Formula from_tree = model::formula_from_ast(tree);
  model::Formula from_text = model::formula_from_text(from_tree.text());
  EXPECT_EQ(from_tree.text(), from_text.text());
  EXPECT_EQ(*from_tree.shape, tree);
  EXPECT_TRUE(model::formulas_equal(from_tree, from_text));
}

}  // namespace

namespace {

// A filled formula shares its source's tree while every moved reference stays
// on the sheet; its text and its tree are always those of the moved formula.
TEST(FormulaMovedBy, SharesTheTreeOnlyWhileReferencesStayOnTheSheet) {
  // The offsets probe the sheet's edges. Row 2 moved by -2 would be row 0, which doesn't exist, so
  // the reference turns into #REF! and the tree can't be shared. XFD is the last column and
  // 1048576 the last row, so one step further fails too. PI() has no references and keeps its tree
  // even under the largest offsets.
  struct Case {
    const char* source;
    int64_t rows;
    int64_t cols;
    const char* text;
    bool shared;
  } cases[] = {
      {"=A2*2+1", 1, 0, "A3*2+1", true},
      {"=A2*2+1", -1, 0, "A1*2+1", true},
      {"=A2*2+1", -2, 0, "#REF!*2+1", false},
      {"=$A$2+B$1", 7, 3, "$A$2+E$1", true},
      {"=SUM(A:A)+SUM(3:4)", 5, 2, "SUM(C:C)+SUM(8:9)", true},
      {"=Data!B2:C3", 0, -1, "Data!A2:B3", true},
      {"=B2", 0, -2, "#REF!", false},
      {"=XFD1", 0, 1, "#REF!", false},
      {"=A1048576", 1, 0, "#REF!", false},
      {"=PI()", 1048575, 16383, "PI()", true},
  };
  for (const Case& c : cases) {
    const model::Formula source = model::formula_from_text(c.source);
    const model::Formula moved = model::formula_moved_by(source, c.rows, c.cols);
    EXPECT_EQ(moved.text(), c.text) << c.source;
    // Pointer equality again: a shared tree is the source's own object, so the move must be held
    // outside it.
    EXPECT_EQ(moved.shape == source.shape, c.shared) << c.source;
    ASSERT_TRUE(moved.shape) << c.source;
    // The tree asked for is the moved one, equal to a parse of the text.
    const auto tree = model::formula_ast(moved);
    ASSERT_TRUE(tree) << c.source;
    EXPECT_EQ(*tree, *model::formula_from_text(c.text).shape) << c.source;
    EXPECT_EQ(*model::formula_ast_owned(moved), *tree) << c.source;
    EXPECT_TRUE(model::formulas_equal(moved, model::formula_from_text(c.text))) << c.source;
  }
}

// Moves 3 rows down and 2 columns right, then back. A5 becomes C8, while $B5 becomes $B8 because
// its column is absolute. The offsets cancel to zero, so the way back ends on the source's own
// tree with no shift left over.
TEST(FormulaMovedBy, MovesAddUpAndMoveBackToTheSource) {
  const model::Formula source = model::formula_from_text("=A5+$B5");
  const model::Formula down = model::formula_moved_by(source, 3, 2);
  const model::Formula back = model::formula_moved_by(down, -3, -2);
  EXPECT_EQ(down.text(), "C8+$B8");
  EXPECT_EQ(back.text(), source.text());
  EXPECT_EQ(back.shape, source.shape);
  EXPECT_FALSE(back.has_shifted_shape());
  EXPECT_FALSE(model::formulas_equal(down, source));
  EXPECT_TRUE(model::formulas_equal(back, source));
}

TEST(FormulaMovedBy, TextWithoutTreeIsKept) {
  const model::Formula source{"1+(", {}, nullptr};
  // With no parse there are no references to move, so the text comes back unchanged.
  const model::Formula moved = model::formula_moved_by(source, 4, 0);
  EXPECT_EQ(moved.text(), "1+(");
  EXPECT_FALSE(moved.shape);
}

// Text read back without its tree (as a saved document gives it) moves like
// any formula instead of being copied unmoved.
TEST(FormulaMovedBy, ParsableTextWithoutTreeMovesByItsParse) {
  const model::Formula source{"A1*2+$B$1", {}, nullptr};
  const model::Formula moved = model::formula_moved_by(source, 4, 1);
  EXPECT_EQ(moved.text(), "B5*2+$B$1");
  ASSERT_TRUE(moved.shape);
  // Here shape itself holds the moved references, unlike the shared case above, where it still
  // holds the source's.
  EXPECT_EQ(*moved.shape, *model::formula_from_text("B5*2+$B$1").shape);
}

}  // namespace
