/*
 * Checks the annuity functions by calling each by name with literal arguments and comparing the
 * result with a wanted number or error value. Most tests hand expect_function_cases a table of
 * rows: name, arguments, want and sometimes a tolerance. Where a check relates two results or
 * needs its own comparison, the test calls call_numbers or call itself. Signs follow the direction
 * of the money, so a loan received is positive and the payments on it are negative.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "function_cases.h"

namespace financial_annuities_test {

using namespace functions::testing;
using core::CellError;
using core::Value;
using functions::FunctionArg;

// Wanted when the arguments are numbers but lie outside the function's domain, or when the result
// itself overflows.
const Value kNum = err(CellError::Num);
const Value kDiv0 = err(CellError::Div0);
const Value kValue = err(CellError::Value);
// For wants written as rounded decimals. Rows whose result is a plain number, such as -100, mostly
// leave the tolerance out.
constexpr double kTol = 1e-9;

TEST(Annuities, PaymentsValuesAndPeriods) {
  // At rate 0 a payment is the plain share, -1000 / 10 = -100. At -50% a loan of 100 shrinks to 50
  // after one period, hence -50. Paying at the beginning divides the payment by 1 + r: 1037.032 /
  // 1.0066667 = 1030.164. In the last two rows the leftmost bad argument decides the error: text
  // before #N/A gives #VALUE!, #REF! before text gives #REF!.
  expect_function_cases({
      {"PMT", numbers({0, 10, 1000}), num(-100)},
      {"PMT", numbers({0.1, 0, 1000}), kNum},
      // At -100% or less per period no schedule exists; just above, one does.
      {"PMT", numbers({-1, 1, -100}), kNum},
      {"PMT", numbers({-3, 5, 100, 300, 1}), kNum},
      {"PMT", numbers({-3, 5, 100}), kNum},
      {"PMT", numbers({-0.5, 1, 100}), num(-50)},
      {"PMT", numbers({0.08 / 12, 10, 10000}), num(-1037.032089359164), kTol},
      {"PMT", numbers({0.08 / 12, 10, 10000, 0, 1}), num(-1030.1643271779773), kTol},
      // Any type other than 0 means payments at the beginning.
      {"PMT", numbers({0.08 / 12, 10, 10000, 0, 0.5}), num(-1030.1643271779773), kTol},
      {"PMT", numbers({0.08 / 12, 10, 10000, 0, -1}), num(-1030.1643271779773), kTol},
      {"PV", numbers({0, 10, -100}), num(1000)},
      {"PV", numbers({0.005, 60, 1000}), num(-51725.5607511319257), 1e-12},
      {"FV", numbers({0, 10, -100}), num(1000)},
      {"FV", numbers({0.005, 10, -200, -500, 1}), num(2581.4033740601), kTol},
      {"NPER", numbers({0.01, -100, -1000, 10000, 1}), num(59.673865674295), kTol},
      {"NPER", numbers({0, 0, 1000}), kNum},
      {"NPER", numbers({-1, -100, 1000}), kNum},
      {"NPER", numbers({0, -100, 1000}), num(10)},
      // An empty fv in the middle reads as 0, a missing one takes the default.
      {"PV",
       {direct(num(0)), direct(num(10)), direct(num(-100)), direct(empty()), direct(num(1))},
       num(1000)},
      {"PV", {direct(txt("x")), direct(err(CellError::NA)), direct(num(1))}, kValue},
      {"PMT", {direct(err(CellError::Ref)), direct(txt("x")), direct(num(1))}, err(CellError::Ref)},
  });
}

// Rates so small that 1 + r rounds to 1, or so large that (1 + r)^n
// overflows, still have finite results, to full precision.
TEST(Annuities, TinyAndHugeRatesKeepTheirDigits) {
  // Tight enough to expose a plain (1 + r)^n - 1. At 1e-10 the sum 1 + r keeps only about six
  // digits of r, and at 1e-17 it keeps none, so the difference would be 0.
  constexpr double kClose = 1e-13;
  // For a small rate the payment is close to pv / n * (1 + r * (n + 1) / 2), so 1e-10 over 12
  // periods gives 83.33333333 * (1 + 6.5e-10) = 83.3333333875. For a huge rate only the interest
  // is left: 1e10 * 1000 = 1e13, although (1e10)^100 is beyond a double.
  expect_function_cases({
      {"PMT", numbers({1e-10, 12, 1000}), num(-83.3333333875), kClose},
      {"PMT", numbers({1e-17, 12, 1000}), num(-83.33333333333334), kClose},
      {"PMT", numbers({1e-300, 2, 2}), num(-1), kClose},
      {"PMT", numbers({1e-12, 360, 200000, 0, 1}), num(-555.5555556552778), kClose},
      {"PMT", numbers({1e300, 12, 1000}), num(-1e303), kClose},
      {"PMT", numbers({1e10, 100, 1000}), num(-1e13), kClose},
      {"PV", numbers({1e-17, 12, -100}), num(1200), kClose},
      {"PV", numbers({1e-10, 12, -100, 50, 1}), num(1149.9999994), kClose},
      {"PV", numbers({1e10, 100, -100}), num(1e-8), kClose},
      {"FV", numbers({1e-17, 12, -100}), num(1200), kClose},
      {"FV", numbers({1e-10, 12, -100, -1000, 1}), num(2200.00000198), kClose},
      {"FV", numbers({1e300, 12, -100}), kNum},  // the value itself overflows
      {"NPER", numbers({1e-17, -100, 1000}), num(10), kClose},
      {"NPER", numbers({1e-10, -100, 1000, -50, 1}), num(9.5000000045125), kClose},
      {"NPER", numbers({1e300, 2, 2}), num(-1), kClose},
      {"NPER", numbers({2, 1e-300, 2}), num(-630.0328417939583), kClose},
      {"NPER", numbers({2, 2, 1e300}), num(-628.7709822868154), kClose},
      {"PMT", numbers({2, 1e300, 2}), num(-4), kClose},  // the interest of each period
      {"IPMT", numbers({2, 2, 1e300, 2}), num(-4), kClose},
      {"IPMT", numbers({1e-17, 3, 12, 1000}), num(-8.333333333333334e-15), kClose},
      {"IPMT", numbers({1e10, 5, 100, 1000}), num(-1e13), kClose},
      {"PPMT", numbers({1e-10, 3, 12, 1000}), num(-83.33333330416667), kClose},
      {"PPMT", numbers({1e-17, 3, 12, 1000}), num(-83.33333333333333), kClose},
  });
  // The interest of a tiny rate, to its own precision.
  const Value ipmt = call_numbers("IPMT", {1e-10, 3, 12, 1000});
  // ASSERT ends the test here on an error value, so as_number is reached only with a number.
  ASSERT_TRUE(ipmt.is_number());
  // The ratio is compared because the value is near 8e-8: an absolute 1e-12 on it would let errors
  // from the fifth digit on pass.
  EXPECT_NEAR(ipmt.as_number() / -8.333333334166666e-08, 1, 1e-12);
  // With payments at the beginning the interest is smaller by the factor 1 + r, here 1 + 1e-10.
  // The 1e-12 on the ratio still tells the two wants apart.
  const Value ipmt_begin = call_numbers("IPMT", {1e-10, 3, 12, 1000, 0, 1});
  ASSERT_TRUE(ipmt_begin.is_number());
  EXPECT_NEAR(ipmt_begin.as_number() / -8.333333333333334e-08, 1, 1e-12);
}

TEST(Annuities, InterestAndPrincipalParts) {
  const double r = 0.1 / 12;
  Value pmt = call_numbers("PMT", {r, 24, 2000});
  Value ipmt = call_numbers("IPMT", {r, 5, 24, 2000});
  Value ppmt = call_numbers("PPMT", {r, 5, 24, 2000});
  ASSERT_TRUE(pmt.is_number() && ipmt.is_number() && ppmt.is_number());
  // Interest and principal of a period must add up to the payment, whatever the period.
  EXPECT_NEAR(ppmt.as_number(), pmt.as_number() - ipmt.as_number(), 1e-12);
  // The first period's interest is on the whole loan: 8000 * 0.1 / 12 = 66.67. Paid at the
  // beginning, the first payment falls on the day of the loan and holds no interest, hence 0. The
  // period must lie from 1 to nper, so 0 and 11 of 10 give #NUM!.
  expect_function_cases({
      {"IPMT", numbers({0.0085, 3, 3, 8000}), num(-22.858787457480013), kTol},
      {"IPMT", numbers({0.1 / 12, 1, 36, 8000}), num(-66.666666666666667), kTol},
      {"IPMT", numbers({0.3, 1, 10, 8000, 0, 1}), num(0)},
      {"IPMT", numbers({0, 3, 10, 8000}), num(0)},
      {"IPMT", numbers({0.1, 0, 10, 8000}), kNum},
      {"IPMT", numbers({0.1, 11, 10, 8000}), kNum},
      {"IPMT", numbers({0.1, 1, 0, 8000}), kNum},
      {"PPMT", numbers({0.1 / 12, 1, 24, 2000}), num(-75.623186008367), kTol},
  });
  // A fractional period is used as it is.
  Value half = call_numbers("IPMT", {0.1, 2.5, 10, 1000});
  Value two = call_numbers("IPMT", {0.1, 2, 10, 1000});
  ASSERT_TRUE(half.is_number() && two.is_number());
  // Equal results would mean that 2.5 had been cut to 2, the way EFFECT cuts its 12.9 periods to
  // 12.
  EXPECT_NE(half.as_number(), two.as_number());
}

TEST(Annuities, RateConvergesFallsBackAndFails) {
  // Ten payments of 100 repay 1000 exactly, so that rate is 0, a point where the annuity formula
  // divides by the rate. The last row starts from a guess of 0.5, far from its root near 0.035.
  expect_function_cases({
      {"RATE", numbers({48, -200, 8000}), num(0.0077014724882014), 1e-12},
      {"RATE", numbers({0, -200, 8000}), kNum},
      {"RATE", numbers({-5, -200, 8000}), kNum},
      {"RATE", numbers({10, -100, 1000}), num(0), 1e-12},
      // Payments that never repay the loan have no rate.
      {"RATE", numbers({10, 100, 1000}), kNum},
      {"RATE", numbers({12, -1000, 10000, 0, 1, 0.5}), num(0.0350315303622769427), 1e-12},
  });
  // A guess of -1 makes the objective undefined there; the other starts
  // still find the rate.
  Value r = call_numbers("RATE", {48, -200, 8000, 0, 0, -1});
  ASSERT_TRUE(r.is_number());
  EXPECT_NEAR(r.as_number(), 0.0077014724882014, 1e-12);
}

TEST(Annuities, CumulativeParts) {
  // The first month's interest is 125000 * 0.0075 = 937.5. These functions are stricter than PMT:
  // the type must be exactly 0 or 1, and a rate of 0 is refused. Start and end must satisfy 1 <=
  // start <= end <= nper. The last row keeps to that and must still give #NUM!.
  expect_function_cases({
      {"CUMIPMT", numbers({0.0075, 360, 125000, 13, 24, 0}), num(-11135.232130751), kTol},
      {"CUMIPMT", numbers({0.0075, 360, 125000, 1, 1, 0}), num(-937.5), kTol},
      {"CUMPRINC", numbers({0.0075, 360, 125000, 13, 24, 0}), num(-934.10712342088), kTol},
      {"CUMPRINC", numbers({0.0075, 360, 125000, 1, 1, 0}), num(-68.278271180977), kTol},
      {"CUMIPMT", numbers({0.0075, 360, 125000, 1, 1, 1}), num(0)},
      {"CUMIPMT", numbers({0.0075, 360, 125000, 13, 24, 2}), kNum},
      {"CUMIPMT", numbers({0.0075, 360, 125000, 13, 24, 0.5}), kNum},
      {"CUMIPMT", numbers({0, 360, 125000, 13, 24, 0}), kNum},
      {"CUMIPMT", numbers({0.0075, 360, 0, 13, 24, 0}), kNum},
      {"CUMIPMT", numbers({0.0075, 360, 125000, 0, 24, 0}), kNum},
      {"CUMIPMT", numbers({0.0075, 360, 125000, 25, 24, 0}), kNum},
      {"CUMIPMT", numbers({0.0075, 360, 125000, 13, 361, 0}), kNum},
      {"CUMIPMT", numbers({0.0075, 20000000, 125000, 1, 10000002, 0}), kNum},
  });
  // The whole periods between start and end are summed: 1.9 to 3.2 sums
  // periods 2 to 3.
  Value cut = call_numbers("CUMPRINC", {0.01, 12, 1000, 1.9, 3.2, 0});
  Value whole = call_numbers("CUMPRINC", {0.01, 12, 1000, 2, 3, 0});
  // Compared exactly, since both calls must add up the very same periods.
  EXPECT_EQ(cut, whole);
  // 1.2 to 8.53 covers periods 2 to 8. The first two wants together make 1841.585, which is seven
  // payments of 263.08.
  expect_function_cases({
      {"CUMPRINC", numbers({0.01, 36, 8000, 1.2, 8.53, 1}), num(-1339.6579298169904), kTol},
      {"CUMIPMT", numbers({0.01, 36, 8000, 1.2, 8.53, 1}), num(-501.92756475693693), kTol},
      // A fractional number of periods is kept, as in PMT.
      {"CUMIPMT", numbers({0.1, 29.9, 8000, 3, 10, 1}), num(-5557.470043410287), kTol},
      {"CUMPRINC", numbers({0.1, 30.34, 8000, 3, 10, 1}), num(-591.136668916254), kTol},
      {"CUMIPMT", numbers({0.3, 12, 8000, 5.1, 5, 1}), kNum},  // no whole period from 5.1 to 5
  });
}

// A logical in a cell is no amount, period or timing of the cumulative
// functions; written directly it still reads as 1 or 0.
TEST(Annuities, CumulativePartsRefuseALogicalFromACell) {
  // Starts from a valid argument list and replaces the one at index at, from 0 to 5, so that a
  // row's result can be traced to that argument.
  auto with = [](size_t at, FunctionArg arg) {
    std::vector<FunctionArg> args = numbers({0.01, 36, 8000, 1, 10, 0});
    args[at] = std::move(arg);
    return args;
  };
  // The false from a cell equals the type 0 it replaces, so reading it as a number would give a
  // result instead of #VALUE!. The text "36" and the direct false do stand for the values they
  // replace, and both give the result of the unchanged list.
  expect_function_cases({
      {"CUMIPMT", with(0, referenced(boolean(true))), kValue},
      {"CUMPRINC", with(3, referenced(boolean(true))), kValue},
      {"CUMIPMT", with(5, referenced(boolean(true))), kValue},
      {"CUMPRINC", with(5, referenced(boolean(false))), kValue},
      // Text in a cell still reads as a number.
      {"CUMIPMT", with(1, referenced(txt("36"))), num(-714.160438968357), kTol},
      {"CUMIPMT", with(5, direct(boolean(false))), num(-714.160438968357), kTol},
      {"CUMIPMT", with(0, referenced(err(CellError::NA))), err(CellError::NA)},
  });
}

TEST(Annuities, RateConversions) {
  // ISPMT charges interest on what is left after equal principal parts: 8000000 * 0.0085 * 35 / 36
  // = 66111.11. DOLLARDE reads the decimals as a numerator with as many digits as the denominator
  // needs: 1.02 over 16 is 1 + 2/16 = 1.125, and 1.1 over 10 is 1 + 1/10. A denominator of 0.5 is
  // cut to 0 and gives #DIV/0!.
  expect_function_cases({
      {"ISPMT", numbers({0.1, 1, 0, 1000}), kDiv0},
      {"ISPMT", numbers({0.0085, 1, 36, 8000000}), num(-66111.111111111), kTol},
      {"EFFECT", numbers({0.0525, 4}), num(0.053542667370758), kTol},
      {"EFFECT", numbers({0.1, 0.5}), kNum},
      {"EFFECT", numbers({0.1, 12.9}), num(std::pow(1 + 0.1 / 12, 12) - 1)},
      {"EFFECT", numbers({0, 4}), kNum},
      {"NOMINAL", numbers({0.053543, 4}), num(0.052500319868356), kTol},
      {"NOMINAL", numbers({-0.1, 4}), kNum},
      {"PDURATION", numbers({0.025, 2000, 2200}), num(3.859866162622), kTol},
      {"PDURATION", numbers({0, 2000, 2200}), kNum},
      {"RRI", numbers({96, 10000, 11000}), num(0.0009933073762913303), kTol},
      {"RRI", numbers({0, 10000, 11000}), kNum},
      {"RRI", numbers({2, 1, -1}), kNum},
      {"DOLLARDE", numbers({1.02, 16}), num(1.125), kTol},
      {"DOLLARFR", numbers({1.125, 16}), num(1.02), kTol},
      {"DOLLARDE", numbers({1.5, 0.5}), kDiv0},
      {"DOLLARDE", numbers({1.5, -1}), kNum},
      {"DOLLARFR", numbers({1.5, 0}), kDiv0},
      {"DOLLARDE", numbers({1.1, 10}), num(1.1), kTol},
      {"DOLLARDE", numbers({-1.02, 16}), num(-1.125), kTol},
  });
}

// Scalar parameters lift over arrays; the row of rates gives a row of payments.
TEST(Annuities, LiftsOverArrays) {
  Value got = call("PMT", {constant(1, 2, {0, 0.1}), direct(num(10)), direct(num(1000))});
  ASSERT_TRUE(got.is_array());
  // Element 0 belongs to the rate 0, where the payment is exactly -1000 / 10.
  EXPECT_EQ(got.as_array().data[0], num(-100));
}

}  // namespace financial_annuities_test
