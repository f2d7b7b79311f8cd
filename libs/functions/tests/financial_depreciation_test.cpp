/*
 * Calls the worksheet depreciation functions by name with plain numbers and compares each result
 * with an expected number or error. Tables of rows go through expect_function_cases, where the
 * optional last entry is a tolerance; single calls go through call_numbers so that a result can
 * enter further arithmetic. Where a formula has steps, the test rebuilds them from the book value.
 * The tests share nothing but constants, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "function_cases.h"
#include "testsupport/testing/thread_cpu_time.h"

namespace financial_depreciation_test {

using namespace functions::testing;
using core::CellError;
using core::Value;

const Value kNum = err(CellError::Num);
const Value kDiv0 = err(CellError::Div0);
constexpr double kTol = 1e-9;

// SLN spreads cost less salvage evenly: (30000 - 7500) / 10 = 2250, and a life of 0 is a division
// by zero, not kNum. SYD weights the same 22500 by the years left over 55, the sum of 1 to 10, so
// period 1 gets 22500 × 10 / 55 and period 10 gets 22500 / 55.
TEST(Depreciation, StraightLineAndYearsDigits) {
  expect_function_cases({
      {"SLN", numbers({1000, 100, 0}), kDiv0},
      {"SLN", numbers({30000, 7500, 10}), num(2250)},
      {"SYD", numbers({30000, 7500, 10, 1}), num(4090.909090909091), kTol},
      {"SYD", numbers({30000, 7500, 10, 10}), num(409.09090909090907), kTol},
      {"SYD", numbers({30000, 7500, 10, 0}), kNum},
      {"SYD", numbers({30000, -1, 10, 1}), kNum},
      {"SYD", numbers({30000, 7500, 10, 11}), kNum},
  });
}

// The rate is rounded to three decimals before use: a life of 6 gives 0.319, so seven months in
// the first year yield 1000000 × 0.319 × 7 / 12 = 186083.33, and period 2 takes 0.319 of the rest.
TEST(Depreciation, FixedDecliningBalance) {
  expect_function_cases({
      {"DB", numbers({1000000, 100000, 6, 1, 7}), num(186083.33333333334), kTol},
      {"DB", numbers({1000000, 100000, 6, 2, 7}), num(259639.41666666666), kTol},
      {"DB", numbers({1000000, 100000, 6, 7, 7}), num(15845.098473848071), kTol},
      // Only five periods with a full first year; with seven months a sixth
      // partial period of five twelfths.
      {"DB", numbers({1000, 100, 5, 6, 12}), kNum},
      {"DB", numbers({0, 0, 5, 1}), num(0)},
      {"DB", numbers({1000, 100, 5, 0}), kNum},
      {"DB", numbers({1000, 100, 5, 1, 13}), kNum},
      {"DB", numbers({1000, 100, 5, 1, 0.5}), kNum},
      {"DB", numbers({-1, 100, 5, 1}), kNum},
      {"DB", numbers({1000, 100, 20000000, 10000001}), kNum},
  });
  // The rate 1 - (100/1000)^(1/5) = 0.36904... is used as 0.369.
  EXPECT_EQ(call_numbers("DB", {1000, 100, 5, 1}), num(369));
  Value sixth = call_numbers("DB", {1000, 100, 5, 6, 7});
  ASSERT_TRUE(sixth.is_number());
  double total = 0, amount = 0;
  // Each amount depends on the total written off before it: 215.25 first, then (1000 - 215.25) ×
  // 0.369 = 289.57. After the loop, amount holds period 6 alone.
  for (int p = 1; p <= 6; ++p) {
    amount = p == 1 ? 1000 * 0.369 * 7 / 12 : (1000 - total) * 0.369;
    if (p == 6) amount *= 5.0 / 12;
    total += amount;
  }
  EXPECT_NEAR(sixth.as_number(), amount, 1e-9);
}

// The charge is book value × factor / life, cut so that the book stops at salvage. For 2400, 300,
// 10 the book before period 10 is 322.12, which leaves 22.12; with salvage 900, period 1 already
// uses up the 100 available and period 5 gets 0.
TEST(Depreciation, DoubleDecliningBalance) {
  expect_function_cases({
      {"DDB", numbers({2400, 300, 3650, 1}), num(1.3150684931506849), kTol},
      {"DDB", numbers({2400, 300, 120, 1, 2}), num(40), kTol},
      {"DDB", numbers({2400, 300, 10, 1, 2}), num(480), kTol},
      {"DDB", numbers({2400, 300, 10, 2, 1.5}), num(306), kTol},
      {"DDB", numbers({2400, 300, 10, 10}), num(22.122547200000029), 1e-7},
      {"DDB", numbers({1000, 100, 1, 1}), num(900)},
      {"DDB", numbers({1000, 100, 5, 2}), num(240), kTol},
      {"DDB", numbers({1000, 100, 5, 5}), num(29.6), kTol},
      {"DDB", numbers({1000, 900, 5, 5}), num(0)},
      {"DDB", numbers({1000, 100, 5, 6}), kNum},
      {"DDB", numbers({1000, 100, 5, 1, 0}), kNum},
  });
}

TEST(Depreciation, VariableDecliningBalance) {
  expect_function_cases({
      {"VDB", numbers({2400, 300, 3650, 0, 1}), num(1.3150684931506849), kTol},
      {"VDB", numbers({2400, 300, 120, 0, 1}), num(40), kTol},
      {"VDB", numbers({2400, 300, 10, 0, 1}), num(480), kTol},
      {"VDB", numbers({2400, 300, 120, 6, 18}), num(396.30605326475643), kTol},
      {"VDB", numbers({2400, 300, 120, 6, 18, 1.5}), num(311.8089366582341), kTol},
      {"VDB", numbers({2400, 300, 10, 0, 0.875, 1.5}), num(315), kTol},
      {"VDB", numbers({1000, 100, 5, 0, 0}), num(0)},
      {"VDB", numbers({1000, 100, 5, 3, 2}), kNum},
      {"VDB", numbers({1000, 100, 5, 0, 6}), kNum},
      {"VDB", numbers({1000, 100, 5, 0, 1, 0}), kNum},
  });
  // Half of period 1 and half of period 2.
  Value half = call_numbers("VDB", {1000, 100, 5, 0.5, 1.5});
  // These two are 400 and 240, so half is expected at 320: a fractional bound takes a proportional
  // share of its period.
  Value first = call_numbers("VDB", {1000, 100, 5, 0, 1});
  Value second = call_numbers("VDB", {1000, 100, 5, 1, 2});
  ASSERT_TRUE(half.is_number() && first.is_number() && second.is_number());
  EXPECT_NEAR(half.as_number(), (first.as_number() + second.as_number()) / 2, 1e-9);
  // Without the switch the declining balance runs to the end and leaves
  // value above salvage; with it the book reaches salvage exactly.
  Value stay = call("VDB", {direct(num(2400)), direct(num(0)), direct(num(10)), direct(num(0)),
                            direct(num(10)), direct(num(2)), direct(boolean(true))});
  Value switched = call_numbers("VDB", {2400, 0, 10, 0, 10});
  ASSERT_TRUE(stay.is_number() && switched.is_number());
  EXPECT_NEAR(switched.as_number(), 2400, 1e-9);
  EXPECT_NEAR(stay.as_number(), 2400 * (1 - std::pow(0.8, 10)), 1e-9);
}

// Ten million periods are summed while walked: bounded time, no schedule kept.
TEST(Depreciation, LongSchedulesStayBounded) {
  const double start = testsupport::thread_cpu_seconds();
  Value got = call_numbers("VDB", {1e9, 0, 10000000, 0, 9999999.5});
  const double seconds = testsupport::thread_cpu_seconds() - start;
  ASSERT_TRUE(got.is_number());
  EXPECT_GT(got.as_number(), 0);
  EXPECT_LT(seconds, 5.0);
  // The end reaches into period 10000001, past the ten million that are accepted, although the
  // life would allow it.
  EXPECT_EQ(call_numbers("VDB", {1e9, 0, 20000000, 0, 10000000.5}), kNum);
  EXPECT_TRUE(call_numbers("DB", {1e9, 1, 10000000, 10000000}).is_number());
  EXPECT_EQ(call_numbers("DB", {1e300, 1, 1e300, 1e300}), kNum);
}

TEST(Depreciation, FrenchMethods) {
  // Purchase 2008-08-19, first period end 2008-12-31.
  expect_function_cases({
      {"AMORLINC", numbers({2400, 39679, 39813, 300, 1, 0.15, 1}), num(360), kTol},
      {"AMORLINC", numbers({2400, 39679, 39813, 300, 0, 0.15, 1}), num(2400 * 0.15 * 134.0 / 366), kTol},
      {"AMORDEGRC", numbers({2400, 39679, 39813, 300, 1, 0.15, 1}), num(776)},
      // 6250 × 0.3 × 1.5 is 2812.5 written out; the binary product is just below.
      {"AMORDEGRC", numbers({10000, 40969, 41274, 1500, 1, 0.3, 1}), num(2813)},
      {"AMORDEGRC", numbers({2400, 39679, 39813, 300, 1000001, 0.15, 1}), kNum},
      {"AMORDEGRC", numbers({2400, 39813, 39679, 300, 1, 0.15, 1}), kNum},
      {"AMORDEGRC", numbers({2400, 39679, 39813, 300, 1, 0, 1}), kNum},
      {"AMORLINC", numbers({2400, 39679, 39813, 300, 1, 0.15, 5}), kNum},
  });
  // The same period number that AMORDEGRC rejects above is accepted here.
  EXPECT_TRUE(call_numbers("AMORLINC", {2400, 39679, 39813, 300, 1000001, 0.15, 1}).is_number());
  // The coefficient follows the life 1/rate: 1.5 for 4 years, 2 for 5, 2.5 for 7.
  auto first_amount = [](double rate) {
    // Dates 365 days apart under basis 3 make period 0 a full year, which leaves rate ×
    // coefficient × cost: 37500 for a rate of 0.25.
    return call_numbers("AMORDEGRC", {100000, 39448, 39813, 0, 0, rate, 3});
  };
  EXPECT_EQ(first_amount(0.25), num(std::round(365.0 / 365 * 0.25 * 1.5 * 100000)));
  EXPECT_EQ(first_amount(0.2), num(std::round(0.2 * 2.0 * 100000)));
  EXPECT_EQ(first_amount(1.0 / 7), num(std::round(1.0 / 7 * 2.5 * 100000)));
}

}  // namespace financial_depreciation_test
