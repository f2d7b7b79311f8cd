// Counts heap allocations made while evaluating, through a replacement of the
// global allocation functions of this test program.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "calc/calc_context.h"
#include "calc/evaluator.h"
#include "calc_test_support.h"
#include "formula/parser.h"

namespace {
std::atomic<long> g_allocations{0};
}

// The replacements below pair malloc with free; the compiler cannot see that
// they replace the standard pair and warns where a test allocates.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Every form is replaced, so that whatever form allocates, the matching
// delete frees it (stable_sort's buffer, for one, comes from the nothrow form).
void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

TEST(Allocations, ScalarFormulasAndStreamedSumsAllocateNothing) {
  calc_test::Book book;
  for (int r = 1; r <= 500; ++r) book.set("A" + std::to_string(r), calc_test::num(r));
  book.add_sheet("Other");
  book.set("B2", calc_test::num(4), 1);
  const char* formulas[] = {
      "A7*2+1", "-A3^2/(A2-1)", "A1<=A2", "SUM(A1:A500)", "COUNT(A:A)+AVERAGE(A1:A4)", "Other!B2*A5", "@A1:A9",
  };
  static const calc::FormulaTrees kNone;
  uint64_t rng = 1;
  calc::CalcContext ctx(book.wb, kNone, rng, 0);
  for (const char* text : formulas) {
    const formula::Expr tree = std::move(formula::parse_formula_default(text).value());
    calc::EvalFrame frame(ctx, 0, 4, 3);
    calc::result_to_value(frame, calc::eval_expr(frame, tree));  // warm any caches
    const long before = g_allocations.load();
    const core::Value v = calc::result_to_value(frame, calc::eval_expr(frame, tree));
    EXPECT_EQ(g_allocations.load() - before, 0) << text;
    EXPECT_TRUE(v.is_number() || v.is_bool()) << text << " " << calc_test::show(v);
  }
}

}  // namespace
