/*
 * Verifies the evaluator's nesting limit: 400 guarded levels evaluate and one more gives #CALC!.
 * Most trees are built node by node in nest() and run by eval_tree(), without the parser, while
 * long chains and chains of defined names go through Book as formula text. The last test nests
 * past the limit on a thread with a small stack.
 */
#include <gtest/gtest.h>

#include <string>

#include "calc/calc_context.h"
#include "calc/eval_formula.h"
#include "calc/evaluator.h"
#include "calc_test_support.h"

namespace {

using calc_test::Book;
using calc_test::show;
using formula::Expr;

enum class Shape { Paren, Negate, RightSum, Union, ArrayElement, AbsCall, SumCall, Name };

Expr a1() { return Expr::ref(formula::Reference{formula::SheetSpec::none(), {}}); }

// A tree whose guarded nesting is `levels` deep below its root.
Expr nest(Shape shape, int levels) {
  // A union needs references as operands, so its innermost leaf is A1 and not a number.
  Expr e = shape == Shape::Union ? a1() : Expr::number(1);
  for (int i = 0; i < levels; ++i) {
    switch (shape) {
      case Shape::Paren:
        e = Expr::paren(std::move(e));
        break;
      case Shape::Negate:
        e = Expr::unary(formula::UnaryOp::Negate, std::move(e));
        break;
      case Shape::RightSum:
        // The tree grows in the right operand, because a chain leaning left, as 1+1+1 parses, does
        // not count against the limit.
        e = Expr::binary(formula::BinaryOp::Add, Expr::number(1), std::move(e));
        break;
      case Shape::Union:
        e = Expr::binary(formula::BinaryOp::Union, a1(), std::move(e));
        break;
      case Shape::ArrayElement: {
        std::vector<std::vector<Expr>> rows(1);
        rows[0].push_back(std::move(e));
        e = Expr::array(std::move(rows));
        break;
      }
      case Shape::AbsCall: {
        std::vector<Expr> args;
        args.push_back(std::move(e));
        e = Expr::call("ABS", std::move(args));
        break;
      }
      case Shape::SumCall: {
        std::vector<Expr> args;
        args.push_back(std::move(e));
        e = Expr::call("SUM", std::move(args));
        break;
      }
      case Shape::Name:
        break;  // built through defined names instead
    }
  }
  return e;
}

// Evaluates one tree in a fresh context and frame. The nesting count must be back at 0 afterwards,
// also when the limit cut evaluation short; a level left behind would reduce what the frame has to
// spend.
calc::EvalResult eval_tree(const model::Workbook& wb, const Expr& tree) {
  static const calc::FormulaTrees kNone;
  uint64_t rng = 1;
  calc::CalcContext ctx(wb, kNone, rng, 0);
  calc::EvalFrame frame(ctx, 0, 0, 0, 0);
  calc::EvalResult r = calc::eval_expr(frame, tree);
  EXPECT_EQ(frame.depth, 0u);
  return r;
}

TEST(Depth, FourHundredGuardedLevelsEvaluateAndOneMoreGivesCalc) {
  Book book;
  book.set("A1", calc_test::num(1));
  struct Case {
    Shape shape;
    const char* at_limit;
  } cases[] = {
      {Shape::Paren, "1"},
      {Shape::Negate, "1"},
      {Shape::RightSum, "401"},
      {Shape::ArrayElement, "{{{1}}}"},
  };
  // At 400 levels an even number of negations returns the leaf 1, and RightSum adds 400 ones to it
  // for 401.
  for (const Case& c : cases) {
    const std::string at_limit = show(eval_tree(book.wb, nest(c.shape, 400)));
    if (c.shape == Shape::ArrayElement) {
      EXPECT_EQ(at_limit.substr(0, 3), "{{{");
      EXPECT_EQ(at_limit.find("#CALC!"), std::string::npos);
    } else {
      EXPECT_EQ(at_limit, c.at_limit) << int(c.shape);
    }
    // The error is searched for and not compared whole, since nested arrays can print it within
    // braces.
    EXPECT_NE(show(eval_tree(book.wb, nest(c.shape, 401))).find("#CALC!"), std::string::npos) << int(c.shape);
  }
  // 401 references of four characters each, with 400 separators between them, make 2004
  // characters.
  EXPECT_EQ(show(eval_tree(book.wb, nest(Shape::Union, 400))).size(), 401 * 5 - 1);
  EXPECT_EQ(show(eval_tree(book.wb, nest(Shape::Union, 401))), "#CALC!");
}

TEST(Depth, LongChainsDoNotCountAgainstTheLimit) {
  Book book;
  std::string text = "=1";
  for (int i = 1; i < 500; ++i) text += "+1";
  EXPECT_EQ(show(book.eval(text)), "500");
  std::string cmp = "=1";
  for (int i = 1; i < 1000; ++i) cmp += "&\"\"";
  EXPECT_EQ(show(book.eval(cmp)), "\"1\"");
}

TEST(Depth, NamesReferringToNamesStopAtTheLimit) {
  Book book;
  // Lvl_0 refers to Lvl_1, Lvl_1 to Lvl_2, ...: each name is two guarded levels (the
  // name's formula and its operand).
  for (int i = 0; i < 300; ++i) book.name("Lvl_" + std::to_string(i), "=Lvl_" + std::to_string(i + 1) + "+1");
  book.name("Lvl_300", "=0");
  // Lvl_250 to Lvl_299 add 1 each to the 0 of Lvl_300, giving 50 at about 100 levels. Lvl_0 would
  // need about 600, past the limit.
  EXPECT_EQ(show(book.eval("=Lvl_250")), "50");
  EXPECT_EQ(show(book.eval("=Lvl_0")), "#CALC!");
}

// Every guarded level must fit a worker thread's 1 MiB stack with room to
// spare, whatever kind of node nests.
TEST(Depth, DeepestNestingFitsInAOneMebibyteThreadStack) {
  Book book;
  book.set("A1", calc_test::num(1));
  for (int i = 0; i < 300; ++i) book.name("Lvl_" + std::to_string(i), "=Lvl_" + std::to_string(i + 1) + "+1");
  book.name("Lvl_300", "=0");
  std::vector<std::string> results;
  // 450 levels exceed the limit, so evaluation descends as far as the guard lets it. The trees are
  // built and destroyed on this stack too.
  calc_test::run_with_stack(1 << 20, [&] {
    for (Shape s : {Shape::Paren, Shape::Negate, Shape::RightSum, Shape::Union, Shape::ArrayElement,
                    Shape::AbsCall, Shape::SumCall})
      results.push_back(show(eval_tree(book.wb, nest(s, 450))));
    results.push_back(show(book.eval("=Lvl_0")));
  });
  ASSERT_EQ(results.size(), 8u);
  EXPECT_EQ(results[0], "#CALC!");
  EXPECT_EQ(results[7], "#CALC!");
}

}  // namespace
