#include "formula/expr.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "formula/parser.h"
#include "tree_dump.h"

namespace {

using namespace formula;

TEST(Expr, KindMatchesVariantIndexAndCopiesDeeply) {
  Expr e = Expr::binary(BinaryOp::Add, Expr::number(1), Expr::call("F", {Expr::missing(), Expr::text("x")}));
  EXPECT_EQ(e.kind(), ExprKind::Binary);
  Expr copy = e;
  EXPECT_EQ(copy, e);
  // The copy owns its own children: changing it leaves the original alone.
  copy.as<BinaryNode>().left->as<NumberNode>().value = 2;
  EXPECT_EQ(formula_test::dump(e), "Add(1, Call:F(Missing, \"x\"))");
  EXPECT_EQ(formula_test::dump(copy), "Add(2, Call:F(Missing, \"x\"))");
  // Text is shared, not copied.
  const auto& t1 = e.as<BinaryNode>().right->as<CallNode>().args[1].as<TextNode>().text;
  const auto& t2 = copy.as<BinaryNode>().right->as<CallNode>().args[1].as<TextNode>().text;
  EXPECT_TRUE(t1.same_storage_for_testing(t2));
}

TEST(Expr, MovedFromBoxCopiesAsEmpty) {
  ExprBox a(Expr::number(1));
  ExprBox b(std::move(a));
  ExprBox c(a);  // copying a moved-from box must not crash
  EXPECT_EQ(c.get(), nullptr);
  EXPECT_EQ(b->as<NumberNode>().value, 1);
}

TEST(Expr, SheetNamesAndStructuredReferencesCopyWithTheirTree) {
  Expr tree = parse_formula_default("Data!A1+Table1[[#Data],[Qty]]").value();
  Expr copy = tree;
  EXPECT_EQ(copy, tree);
  const Reference& ref = tree.as<BinaryNode>().left->as<RefNode>().ref;
  const Reference& copied_ref = copy.as<BinaryNode>().left->as<RefNode>().ref;
  EXPECT_TRUE(ref.sheet.first.same_storage_for_testing(copied_ref.sheet.first));
  // A structured reference is owned by its node: changing the copy's leaves
  // the original as parsed.
  copy.as<BinaryNode>().right->as<StructRefNode>().sref->table = "Other";
  EXPECT_NE(copy, tree);
  EXPECT_EQ(tree.as<BinaryNode>().right->as<StructRefNode>().sref->table, "Table1");

  StructRefNode moved_from = tree.as<BinaryNode>().right->as<StructRefNode>();
  StructRefNode taken(std::move(moved_from));
  StructRefNode copy_of_moved_from(moved_from);  // must not crash
  EXPECT_EQ(copy_of_moved_from.sref, nullptr);
  EXPECT_EQ(copy_of_moved_from, moved_from);
  EXPECT_NE(copy_of_moved_from, taken);
}

TEST(Expr, TreesMayBeBuiltOnOneThreadAndDroppedOnAnother) {
  // Nodes are recycled per thread; trees crossing threads and threads that
  // end while holding recycled nodes must both be safe.
  std::vector<Expr> trees;
  std::thread builder([&] {
    for (int i = 0; i < 200; ++i) {
      auto r = parse_formula_default("=SUM(A1:B2)+IF(C1>0,1,-1)*" + std::to_string(i));
      ASSERT_TRUE(r.ok());
      trees.push_back(std::move(*r));
    }
  });
  builder.join();
  std::thread dropper([moved = std::move(trees)]() mutable {
    Expr keep = moved.back();
    moved.clear();
    auto again = parse_formula_default("=SUM(A1:B2)+IF(C1>0,1,-1)*199");
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again, keep);
  });
  dropper.join();
}

}  // namespace
