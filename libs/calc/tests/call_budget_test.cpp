// The calls one formula evaluation may make: a function that calls itself
// twice per step doubles its calls with every level the nesting limit
// allows, and must end in #CALC! instead of running for ever.

#include <gtest/gtest.h>

#include <string>

#include "calc/calc_context.h"
#include "calc/calc_stop.h"
#include "calc/eval_formula.h"
#include "calc/evaluator.h"
#include "calc_test_support.h"
#include "formula/parser.h"
#include "testsupport/testing/thread_cpu_time.h"

namespace {

using calc_test::Book;
using calc_test::show;

// The text evaluated at A1 of the first sheet with `budget` calls allowed;
// the frame's count of calls left comes back in `left`.
std::string eval_with_budget(const Book& book, std::string_view text, uint64_t budget, uint64_t& left) {
  auto parsed = formula::parse_formula_default(text.substr(1));
  EXPECT_TRUE(parsed.ok()) << text;
  if (!parsed) return "<no parse>";
  static const calc::FormulaTrees kNone;
  uint64_t rng = calc::kOutsideRandomState;
  calc::CalcContext ctx(book.wb, kNone, rng, 0);
  calc::EvalFrame frame(ctx, 0, 0, 0, 1);
  frame.calls_left = budget;
  const std::string shown = show(calc::result_to_value(frame, calc::eval_expr(frame, *parsed)));
  left = frame.calls_left;
  return shown;
}

// A name DBL that calls itself twice per step, and names X_0 … X_60 that
// each use the one before twice; X_0 is volatile, so none is remembered.
Book self_calling_book() {
  Book book;
  book.name("DBL", "=LAMBDA(n,IF(n<1,1,DBL(n-1)+DBL(n-1)))");
  book.name("X_0", "=RAND()*0+1");
  for (int i = 1; i <= 60; ++i)
    book.name("X_" + std::to_string(i), "=X_" + std::to_string(i - 1) + "+X_" + std::to_string(i - 1));
  return book;
}

constexpr const char* kTypedDoubling = "=LET(f,LAMBDA(g,n,IF(n<1,1,g(g,n-1)+g(g,n-1))),f(f,300))";

TEST(CallBudget, EveryWayOfCallingOnAndOnEndsInCalcOnceTheBudgetIsSpent) {
  const Book book = self_calling_book();
  const char* unbounded[] = {
      kTypedDoubling,
      "=DBL(300)",
      "=X_60",
      "=SUM(MAP(SEQUENCE(3),LAMBDA(x,DBL(300))))",
      "=REDUCE(0,SEQUENCE(3),LAMBDA(a,x,a+DBL(300)))",
      "=SUM(SCAN(0,SEQUENCE(3),LAMBDA(a,x,a+DBL(300))))",
      "=SUM(MAKEARRAY(2,2,LAMBDA(r,c,DBL(300))))",
      "=SUM(BYROW(SEQUENCE(3),LAMBDA(r,DBL(300))))",
      "=LAMBDA(n,DBL(n))(300)",
  };
  for (const char* text : unbounded) {
    uint64_t left = 1;
    const double started = testsupport::thread_cpu_seconds();
    EXPECT_EQ(eval_with_budget(book, text, 10'000, left), "#CALC!") << text;
    EXPECT_EQ(left, 0u) << text;
    EXPECT_LT(testsupport::thread_cpu_seconds() - started, 5.0) << text;
  }
}

TEST(CallBudget, AFormulaWithinTheBudgetIsComputedInFull) {
  const Book book = self_calling_book();
  struct Case {
    const char* text;
    uint64_t calls;  // lambda calls and name evaluations it makes
    const char* value;
  } cases[] = {
      // One name evaluation and one call per step: 2 * (2^11 - 1).
      {"=DBL(10)", 2 * 2047, "1024"},
      {"=LET(f,LAMBDA(g,n,IF(n<1,1,g(g,n-1)+g(g,n-1))),f(f,10))", 2047, "1024"},
      {"=X_4", 31, "16"},
  };
  for (const Case& c : cases) {
    uint64_t left = 0;
    EXPECT_EQ(eval_with_budget(book, c.text, c.calls, left), c.value) << c.text;
    EXPECT_EQ(left, 0u) << c.text;
    EXPECT_EQ(eval_with_budget(book, c.text, c.calls - 1, left), "#CALC!") << c.text << " one call short";
  }
}

// The default budget: a MAP as large as an array may be fits it, and a
// function that doubles its calls is stopped within seconds.
TEST(CallBudget, TheDefaultBudgetFitsTheLargestArrayAndEndsRunawayCallsSoon) {
  static_assert(calc::kMaxCallsPerEvaluation >= 16'000'000, "MAP's largest output must fit");
  Book book;
  EXPECT_EQ(show(book.eval("=SUM(MAKEARRAY(4000,4000,LAMBDA(r,c,1)))")), "16000000");
  const double started = testsupport::thread_cpu_seconds();
  EXPECT_EQ(show(book.eval(kTypedDoubling)), "#CALC!");
  EXPECT_LT(testsupport::thread_cpu_seconds() - started, 60.0);
}

// A stopped calculation ends its calls at once, whatever budget remains:
// the poll is asked after a short pause and the evaluation ends soon after.
TEST(CallBudget, AStoppedCalculationMakesNoMoreCalls) {
  const Book book = self_calling_book();
  int polls = 0;
  calc::set_calc_stop_poll([&] { return ++polls >= 1; });
  uint64_t left = 1;
  std::string shown;
  const double started = testsupport::thread_cpu_seconds();
  {
    const calc::StoppableCalc stoppable;
    shown = eval_with_budget(book, kTypedDoubling, calc::kMaxCallsPerEvaluation, left);
    EXPECT_TRUE(stoppable.stopped());
  }
  const double took = testsupport::thread_cpu_seconds() - started;
  calc::set_calc_stop_poll({});
  EXPECT_EQ(shown, "#CALC!");
  EXPECT_EQ(polls, 1);
  EXPECT_EQ(left, 0u) << "a stop leaves calls to make";
  EXPECT_LT(took, 0.5) << "the calls went on after the stop";
  // Outside a stoppable calculation nothing looks for a stop.
  EXPECT_FALSE(calc::calc_stopped());
  EXPECT_EQ(show(book.eval("=DBL(3)")), "8");
}

// Formulas evaluated outside cells while a shared budget lives spend it
// together: a rule drawn for many cells costs at most one formula's calls,
// and a budget made inside another is the inner caller's own.
TEST(CallBudget, RulesEvaluatedForManyCellsShareOneBudget) {
  const Book book = self_calling_book();
  const double started = testsupport::thread_cpu_seconds();
  {
    const calc::SharedCallBudget drawn(20'000);
    for (int cell = 0; cell < 50; ++cell) EXPECT_EQ(show(book.eval("=DBL(300)")), "#CALC!") << cell;
    EXPECT_EQ(show(book.eval("=DBL(3)")), "#CALC!") << "the budget spent, even a small call is refused";
    {
      const calc::SharedCallBudget inner(100);
      EXPECT_EQ(show(book.eval("=DBL(3)")), "8") << "a budget inside another is its own";
    }
    EXPECT_EQ(show(book.eval("=DBL(3)")), "#CALC!");
  }
  EXPECT_LT(testsupport::thread_cpu_seconds() - started, 5.0) << "each cell spent a budget of its own";
  EXPECT_EQ(show(book.eval("=DBL(3)")), "8") << "without a shared budget each formula has its own";
}

}  // namespace
