/*
 * Checks factorials, combinations, permutations, divisors, multinomials and power series at the
 * points where their results change kind: truncated arguments, zero, negatives, the limit of exact
 * integers and double overflow. Most tests are tables of a function name, its arguments and the
 * wanted value, run by expect_function_cases. Two tests go further: one calls binomial_count
 * directly to prove exactness, the other bounds the processor time spent on huge arguments.
 */
#include <gtest/gtest.h>

#include <vector>

#include "function_cases.h"
#include "functions/math/combinatorics.h"
#include "testsupport/testing/thread_cpu_time.h"

namespace combinatorics_test {

using namespace functions::testing;
using core::CellError;
using core::Value;

const Value kNum = err(CellError::Num);

// The limits sit where a double runs out: 170! is about 7.26e306 and fits, 171! does not. The
// double factorial steps by two, so 6 gives 6*4*2 = 48 and 7 gives 7*5*3*1 = 105, and it accepts
// -1 as 1 but refuses -2. The 1e-14 on the largest results allows for rounding in a long product.
TEST(Combinatorics, FactorialLimits) {
  expect_function_cases({
      {"FACT", numbers({0}), num(1)},
      {"FACT", numbers({1}), num(1)},
      {"FACT", numbers({5}), num(120)},
      {"FACT", numbers({5.9}), num(120)},  // truncated, not rounded
      {"FACT", numbers({-0.5}), num(1)},   // truncates to 0
      {"FACT", numbers({-1}), kNum},
      {"FACT", numbers({170}), num(7.257415615307999e306), 1e-14},
      {"FACT", numbers({171}), kNum},
      {"FACT", numbers({1e300}), kNum},
      {"FACT", {direct(txt("4"))}, num(24)},
      {"FACTDOUBLE", numbers({-1}), num(1)},
      {"FACTDOUBLE", numbers({0}), num(1)},
      {"FACTDOUBLE", numbers({1}), num(1)},
      {"FACTDOUBLE", numbers({6}), num(48)},
      {"FACTDOUBLE", numbers({7}), num(105)},
      {"FACTDOUBLE", numbers({7.9}), num(105)},
      {"FACTDOUBLE", numbers({300}), num(8.154414069380594e307), 1e-14},
      {"FACTDOUBLE", numbers({301}), kNum},
      {"FACTDOUBLE", numbers({-2}), kNum},
  });
}

// Arguments are truncated before use, so COMBIN(5.9, 2.9) is C(5, 2) = 10 and PERMUT(10.7, 3.2) is
// 10*9*8 = 720. With repetition the count is C(n+k-1, k): COMBINA(4, 3) is C(6, 3) = 20. The last
// row passes an array for n and gets one result per element, C(5, 2) = 10 and C(6, 2) = 15.
TEST(Combinatorics, CombinationsAndPermutations) {
  expect_function_cases({
      {"COMBIN", numbers({5.9, 2.9}), num(10)},
      {"COMBIN", numbers({10, 0}), num(1)},
      {"COMBIN", numbers({10, 10}), num(1)},
      {"COMBIN", numbers({4, 5}), kNum},
      {"COMBIN", numbers({-1, 0}), kNum},
      {"COMBIN", numbers({5, -1}), kNum},
      {"COMBIN", numbers({50, 25}), num(126410606437752)},  // exact: rounded below 9e15
      {"COMBIN", numbers({60, 30}), num(118264581564861424.0), 1e-14},
      {"COMBIN", numbers({1030, 515}), kNum},  // the running product leaves the double range
      {"COMBIN", numbers({30000000, 15000000}), kNum},
      {"COMBIN", numbers({30000000, 1}), num(30000000)},
      {"COMBINA", numbers({0, 0}), num(1)},
      {"COMBINA", numbers({0, 1}), kNum},
      {"COMBINA", numbers({4, 3}), num(20)},
      {"COMBINA", numbers({10, 3}), num(220)},
      {"COMBINA", numbers({3, 0}), num(1)},
      {"COMBINA", numbers({-1, 2}), kNum},
      {"COMBINA", numbers({2, -1}), kNum},
      {"PERMUT", numbers({5, 0}), num(1)},
      {"PERMUT", numbers({5, 2}), num(20)},
      {"PERMUT", numbers({10.7, 3.2}), num(720)},
      {"PERMUT", numbers({3, 4}), kNum},
      {"PERMUT", numbers({-1, 0}), kNum},
      {"PERMUT", numbers({1e15, 1e14}), kNum},  // overflows long before the last factor
      {"PERMUTATIONA", numbers({0, 0}), num(1)},
      {"PERMUTATIONA", numbers({3, 2}), num(9)},
      {"PERMUTATIONA", numbers({2.9, 3.9}), num(8)},
      {"PERMUTATIONA", numbers({-1, 2}), kNum},
      {"PERMUTATIONA", numbers({10, 400}), kNum},
      {"COMBIN", {constant(2, 1, {5, 6}), direct(num(2))}, matrix(2, 1, {10, 15})},
  });
}

TEST(Combinatorics, BinomialCountIsExactBelowTheRoundingBound) {
  // Pascal's rule holds exactly wherever the counts stay below 9e15.
  for (double n = 1; n <= 55; ++n) {
    // k stays between 1 and n - 1, which keeps both terms on the right within their valid range;
    // for n = 1 the loop body does not run. An example is C(5, 2) = C(4, 1) + C(4, 2) = 4 + 6 =
    // 10.
    for (double k = 1; k < n; ++k) {
      auto a = functions::binomial_count(n - 1, k - 1), b = functions::binomial_count(n - 1, k),
           c = functions::binomial_count(n, k);
      // The results are dereferenced below, so a failed one has to end the test here.
      ASSERT_TRUE(a.ok() && b.ok() && c.ok());
      // Plain equality works on these doubles because integers below 2^53 are held exactly, and
      // the largest count reached, C(55, 27), is about 3.8e15.
      EXPECT_EQ(*c, *a + *b) << "C(" << n << ", " << k << ")";
    }
  }
  EXPECT_FALSE(functions::binomial_count(3, 4).ok());
}

TEST(Combinatorics, GreatestCommonDivisorAndLeastCommonMultiple) {
  // From 2^53 on, doubles no longer hold every integer. The bound itself is refused as an operand,
  // while 2^53 - 1 is still accepted.
  const double two53 = 9007199254740992.0;
  // Zero is neutral for GCD but absorbing for LCM: 12, 8, a blank and 18 give 2, whereas a blank
  // beside 5 makes the LCM 0. The sign is tested before truncation, which is why -0.5 fails
  // although it would become 0. An overflow may not end the scan at once, since a later zero still
  // turns the LCM into 0.
  expect_function_cases({
      {"GCD", numbers({12, 18.9}), num(6)},
      {"GCD", numbers({24, 36, 60}), num(12)},
      {"GCD", numbers({0, 0}), num(0)},
      {"GCD", numbers({0, 7}), num(7)},
      {"GCD", numbers({-4}), kNum},
      {"GCD", numbers({-0.5, 4}), kNum},  // negative, though it truncates to 0
      {"LCM", numbers({4, -0.00037}), kNum},
      {"GCD", numbers({two53}), kNum},
      {"GCD", numbers({two53 - 1, 3}), num(1)},
      // Every value is an operand: text in cells and arrays must read as a
      // number, a logical there is #VALUE!, a blank in a range is 0.
      {"GCD", {column({num(12), txt("8"), empty(), num(18)})}, num(2)},
      {"LCM", {column({empty(), num(5)})}, num(0)},
      {"GCD", {column({empty(), empty()})}, num(0)},
      {"GCD", {column({num(12), txt(" 10 "), num(18)})}, num(2)},
      {"GCD", {column({num(12), boolean(true), num(18)})}, err(CellError::Value)},
      {"GCD", {column({num(12), txt("eight")})}, err(CellError::Value)},
      {"GCD", {column({num(12), txt("")})}, err(CellError::Value)},
      {"LCM", {column({txt("0"), txt("5")})}, num(0)},
      {"LCM", {column({num(4), txt("8"), num(12)})}, num(24)},
      {"GCD", {direct(boolean(true)), direct(num(12))}, num(1)},  // a logical written directly reads as 1
      {"GCD", {direct(txt("8")), direct(num(12))}, num(4)},
      {"GCD", {column({num(4), err(CellError::Div0)})}, err(CellError::Div0)},
      {"LCM", numbers({4, 6}), num(12)},
      {"LCM", numbers({2, 3, 4, 5}), num(60)},
      {"LCM", numbers({0, 5}), num(0)},
      {"LCM", numbers({5, 0}), num(0)},
      {"LCM", {column({empty(), empty()})}, num(0)},  // blanks of a range are zeros
      // A lone reference to a blank cell gives no operand; with no operand
      // at all there is nothing to work on. An argument left out of the
      // formula holds no integer.
      {"LCM", {referenced(empty()), direct(num(5)), referenced(empty())}, num(5)},
      {"GCD", {referenced(empty()), direct(num(5))}, num(5)},
      {"LCM", {referenced(empty()), referenced(empty())}, err(CellError::Value)},
      {"GCD", {referenced(empty())}, err(CellError::Value)},
      {"LCM", {direct(empty()), direct(num(5))}, err(CellError::NA)},
      {"GCD", {direct(num(5)), direct(empty())}, err(CellError::NA)},
      {"LCM", {column({txt("a"), empty()})}, err(CellError::Value)},
      {"LCM", numbers({-4, 0}), kNum},                                // a negative fails before any zero
      {"LCM", numbers({134217728, 134217729}), kNum},                 // 2^54 + 2^27 is too large
      {"LCM", numbers({94906263, 94906265}), num(9007198946437695)},  // just below 2^53
      {"LCM", numbers({94906265, 94906267}), kNum},                   // just above it
      {"LCM", numbers({134217728, 134217729, 0}), num(0)},            // a zero still wins after the overflow
  });
}

// The product of 2^32 + 1 and 2^32 wraps around 64 bits to 2^32: a check made
// only after the loop would see a small, plausible value.
TEST(Combinatorics, LeastCommonMultipleDetectsOverflowAtEveryStep) {
  // The two large operands share no factor, so their LCM is the full product 2^64 + 2^32. In the
  // three-operand row the wrapped value 2^32 is already a multiple of 2, so the last step alone
  // would look normal. The final row stays in range: an odd number times 2.
  expect_function_cases({
      {"LCM", numbers({4294967297, 4294967296}), kNum},
      {"LCM", numbers({4294967296, 4294967297}), kNum},
      {"LCM", numbers({4294967297, 4294967296, 2}), kNum},
      {"LCM", numbers({4294967297, 4294967296, 0}), num(0)},
      {"LCM", numbers({4294967297, 2}), num(8589934594)},
  });
}

// MULTINOMIAL divides the factorial of the sum by the factorials of the parts: 2, 3, 4 gives
// 9!/(2!*3!*4!) = 362880/288 = 1260. Text in a range is skipped there, which leaves 1. SERIESSUM
// takes x, the first power, the step and the coefficients, so 2, 1, 2 with {1,2,3} is 1*2 + 2*8 +
// 3*32 = 114. With x at 0, a power of 0 is #NUM! and a negative power is #DIV/0!.
TEST(Combinatorics, MultinomialAndSeriesSum) {
  expect_function_cases({
      {"MULTINOMIAL", numbers({2, 3, 4}), num(1260)},
      {"MULTINOMIAL", numbers({1, 1}), num(2)},
      {"MULTINOMIAL", numbers({2.9, 1.1}), num(3)},
      {"MULTINOMIAL", numbers({5}), num(1)},
      {"MULTINOMIAL", numbers({-1}), kNum},
      {"MULTINOMIAL", numbers({600, 600}), kNum},
      {"MULTINOMIAL", {column({txt("x")})}, num(1)},
      {"MULTINOMIAL", {direct(txt("y"))}, err(CellError::Value)},
      {"SERIESSUM", {direct(num(2)), direct(num(1)), direct(num(2)), constant(1, 3, {1, 2, 3})}, num(114)},
      {"SERIESSUM", {direct(num(-2)), direct(num(1)), direct(num(1)), constant(2, 1, {1, 1})}, num(2)},
      {"SERIESSUM", {direct(num(4)), direct(num(0.5)), direct(num(1)), constant(1, 2, {1, 1})}, num(10)},
      {"SERIESSUM", {direct(num(0)), direct(num(1)), direct(num(1)), constant(1, 2, {1, 2})}, num(0)},
      {"SERIESSUM", {direct(num(0)), direct(num(0)), direct(num(1)), constant(1, 1, {1})}, kNum},
      {"SERIESSUM",
       {direct(num(0)), direct(num(-1)), direct(num(1)), constant(1, 1, {1})},
       err(CellError::Div0)},
      {"SERIESSUM", {direct(num(-2)), direct(num(0.5)), direct(num(1)), constant(1, 1, {1})}, kNum},
      {"SERIESSUM", {direct(num(2)), direct(num(2000)), direct(num(1)), constant(1, 1, {1})}, kNum},
      {"SERIESSUM",
       {direct(num(2)), direct(num(0)), direct(num(1)), direct(grid(1, 2, {num(1), txt("a")}))},
       err(CellError::Value)},
      {"SERIESSUM",
       {direct(num(2)), direct(num(0)), direct(num(1)), column({num(1), err(CellError::NA), txt("a")})},
       err(CellError::NA)},
      {"SERIESSUM", {direct(num(3)), direct(num(2)), direct(num(1)), direct(num(5))}, num(45)},
      // x lifts; the coefficients stay whole.
      {"SERIESSUM",
       {constant(2, 1, {1, 2}), direct(num(0)), direct(num(1)), constant(1, 2, {1, 1})},
       matrix(2, 1, {2, 3})},
  });
}

// A loop over 8e15 factors could not end in two seconds, so the functions have to stop at overflow
// or refuse the arguments early. Time is measured as processor time of this thread, which keeps
// other load on the machine from failing the test.
TEST(Combinatorics, HugeArgumentsFinishQuickly) {
  const double start = testsupport::thread_cpu_seconds();
  expect_function_cases({
      {"PERMUT", numbers({9e15, 8e15}), kNum},
      {"COMBIN", numbers({2e7, 9e6}), kNum},
      {"COMBIN", numbers({1e300, 2}), kNum},
      {"MULTINOMIAL", numbers({1e15, 1e15}), kNum},
  });
  EXPECT_LT(testsupport::thread_cpu_seconds() - start, 2.0);
}

}  // namespace combinatorics_test
