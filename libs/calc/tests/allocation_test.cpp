// Counts heap allocations made while evaluating, through a replacement of the
// global allocation functions of this test program.
#include <gtest/gtest.h>

#include <new>

#include "core/testing/allocation_counter.h"
#include "calc/calc_context.h"
#include "calc/evaluator.h"
#include "calc_test_support.h"
#include "formula/parser.h"

using core::alloc_count::t_allocations;

namespace {

TEST(Allocations, ScalarFormulasAndStreamedSumsAllocateNothing) {
  calc_test::Book book;
  for (int r = 1; r <= 500; ++r) book.set("A" + std::to_string(r), calc_test::num(r));
  book.add_sheet("Other");
  book.set("B2", calc_test::num(4), 1);
  const char* formulas[] = {
      "A7*2+1", "-A3^2/(A2-1)", "A1<=A2", "SUM(A1:A500)", "COUNT(A:A)+AVERAGE(A1:A4)", "Other!B2*A5", "@A1:A9",
  };
  // No trees are handed to the context and the book holds no formulas, so each read is of a stored
  // value.
  static const calc::FormulaTrees kNone;
  uint64_t rng = 1;
  calc::CalcContext ctx(book.wb, kNone, rng, 0);
  for (const char* text : formulas) {
    const formula::Expr tree = std::move(formula::parse_formula_default(text).value());
    // Row 4 and column 3 count from zero, so the formulas sit in D5 and @A1:A9 picks A5.
    calc::EvalFrame frame(ctx, 0, 4, 3);
    calc::result_to_value(frame, calc::eval_expr(frame, tree));  // warm any caches
    // Read after parsing and the warm-up run, so the difference covers one evaluation and its
    // conversion to a value.
    const long before = t_allocations;
    const core::Value v = calc::result_to_value(frame, calc::eval_expr(frame, tree));
    EXPECT_EQ(t_allocations - before, 0) << text;
    // An error value would fail here, so a formula that stops early cannot pass as free of
    // allocations.
    EXPECT_TRUE(v.is_number() || v.is_bool()) << text << " " << calc_test::show(v);
  }
}

}  // namespace
