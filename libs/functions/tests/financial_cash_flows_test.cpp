/*
 * Checks present values and rates of return over series of cash flows, passed as columns, constant
 * arrays or separate arguments. The two tables pin known results and how each function treats a
 * blank, text, logical or error among its flows, which differs between functions. The later tests
 * give IRR series that are hard for a root search and judge the answer by a property it must have,
 * not by a stored rate.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "function_cases.h"

namespace financial_cash_flows_test {

using namespace functions::testing;
using core::CellError;
using core::Value;
using functions::FunctionArg;

const Value kNum = err(CellError::Num);
const Value kDiv0 = err(CellError::Div0);
const Value kValue = err(CellError::Value);

// For series that mix numbers with blanks, text, logicals or errors; numbers_column is the short
// form for numbers alone.
FunctionArg cells(std::vector<Value> values) { return column(std::move(values)); }
FunctionArg numbers_column(std::initializer_list<double> xs) {
  std::vector<Value> v;
  for (double x : xs) v.push_back(num(x));
  return column(std::move(v));
}

TEST(CashFlows, NetPresentValues) {
  // NPV discounts even its first flow by a period: 125 / 1.25 = 100. XNPV counts days from the
  // first date, so its first flow stays whole and no date may come before it. In the last row
  // 40000.7 is cut to 40000, which makes 40365 exactly one year later and 110 worth 110 / 1.1.
  // Text in a column is skipped by NPV, while text given directly is #VALUE!.
  expect_function_cases({
      {"NPV", numbers({-1, 100}), kDiv0},
      {"NPV", numbers({0.25, 125}), num(100)},
      {"NPV", numbers({0.1, -10000, 3000, 4200, 6800}), num(1188.4434123352), 1e-9},
      {"NPV", {direct(num(0.1)), cells({empty(), txt("a")})}, num(0)},
      {"NPV", {direct(num(0.1)), direct(txt("abc"))}, kValue},
      {"NPV", {direct(num(0.1)), cells({num(110), err(CellError::NA)})}, err(CellError::NA)},
      {"XNPV",
       {direct(num(0.09)), numbers_column({-10000, 2750, 4250, 3250, 2750}),
        numbers_column({39448, 39508, 39751, 39859, 39904})},
       num(2086.6476020315),
       1e-9},
      {"XNPV", {direct(num(0.1)), numbers_column({1, 2, 3}), numbers_column({1, 2})}, kNum},
      {"XNPV", {direct(num(0.1)), numbers_column({1, 2}), numbers_column({40000, 39999})}, kNum},
      {"XNPV", {direct(num(0.1)), cells({num(1), empty()}), numbers_column({40000, 40001})}, kValue},
      {"XNPV", {direct(num(-1)), numbers_column({1, 2}), numbers_column({40000, 40001})}, kNum},
      // Later dates in any order; fractions of a day are cut.
      {"XNPV",
       {direct(num(0.1)), numbers_column({-100, 110, 5}), cells({num(40000.7), num(40365), txt("40100")})},
       num(-100 + 110 / 1.1 + 5 / std::pow(1.1, 100.0 / 365)),
       1e-12},
  });
}

TEST(CashFlows, InternalRates) {
  // IRR drops text and logicals together with their periods: -100 and 125 become neighbours and
  // give 0.25, where counting the gaps would give about 0.077. A rate needs flows of both signs.
  // MIRR without a negative flow divides by zero; without a positive one everything is lost, hence
  // -1. In FVSCHEDULE a blank is a rate of 0: 1.1 * 1 * 1.2 = 1.32.
  expect_function_cases({
      {"IRR", {constant(1, 2, {-100, 125})}, num(0.25), 1e-12},
      {"IRR", {numbers_column({-70000, 12000, 15000, 18000, 21000})}, num(-0.02124484827341), 1e-10},
      {"IRR", {numbers_column({-70000, 12000, 15000, 18000, 21000, 26000})}, num(0.086630948036), 1e-10},
      {"IRR", {numbers_column({100, 200})}, kNum},
      {"IRR", {cells({num(-100), txt("note"), boolean(true), num(125)})}, num(0.25), 1e-12},
      {"IRR", {cells({num(-100), err(CellError::Ref), num(125)})}, err(CellError::Ref)},
      {"XIRR", {constant(1, 2, {-100, 125}), constant(1, 2, {40000, 40365})}, num(0.25), 1e-12},
      {"XIRR",
       {numbers_column({-10000, 2750, 4250, 3250, 2750}),
        numbers_column({39448, 39508, 39751, 39859, 39904})},
       num(0.3733625335188315),
       1e-12},
      {"XIRR", {numbers_column({100, 200}), numbers_column({40000, 40365})}, kNum},
      // A blank value is a date without a flow; text is no flow.
      {"XIRR",
       {cells({num(-100), empty(), num(125)}), numbers_column({40000, 40100, 40365})},
       num(0.25),
       1e-12},
      {"XIRR", {cells({num(100), empty(), num(125)}), numbers_column({40000, 40100, 40365})}, kNum},
      {"XIRR", {cells({num(-100), txt("x"), num(125)}), numbers_column({40000, 40100, 40365})}, kValue},
      {"XNPV",
       {direct(num(0.1)), cells({num(-100), empty(), num(125)}), numbers_column({40000, 40100, 40365})},
       kValue},
      {"MIRR",
       {numbers_column({-120000, 39000, 30000, 21000, 37000, 46000}), direct(num(0.1)), direct(num(0.12))},
       num(0.12609413036591),
       1e-10},
      {"MIRR", {numbers_column({-100}), direct(num(0.1)), direct(num(0.1))}, kDiv0},
      {"MIRR", {numbers_column({100, 200}), direct(num(0.1)), direct(num(0.1))}, kDiv0},
      {"MIRR", {numbers_column({-100, -200}), direct(num(0.1)), direct(num(0.1))}, num(-1)},
      {"FVSCHEDULE", {direct(num(1)), constant(1, 2, {0.1, 0.2})}, num(1.32), 1e-12},
      {"FVSCHEDULE", {direct(num(1)), cells({num(0.1), empty(), num(0.2)})}, num(1.32), 1e-12},
      {"FVSCHEDULE", {direct(num(1)), cells({num(0.1), txt("x")})}, kValue},
  });
}

// Newton fails from every start on a root beyond its reach from these
// flows, and the grid bisection brackets it.
TEST(CashFlows, RateSearchFallsBackToBisection) {
  // A huge first flow makes the objective nearly flat near the starts.
  Value got = call("IRR", {numbers_column({-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   0,
                                           0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1e12})});
  ASSERT_TRUE(got.is_number()) << describe(got);
  // 1 grows to 1e12 over 40 periods, so 1 + r is 10^0.3, about 1.995. Checking the growth instead
  // of the rate is strict: 1e-6 on the 40th power allows only about 2.5e-8 on 1 + r.
  EXPECT_NEAR(std::pow(1 + got.as_number(), 40), 1e12, 1e12 * 1e-6);
}

// At a guess of -1 the objective of flows with both signs after the first is
// infinity minus infinity; the starts after the guess still find the rate.
TEST(CashFlows, GuessWhereTheObjectiveIsUndefined) {
  const FunctionArg flows = numbers_column({-100, 60, -10, 70});
  Value from_default = call("IRR", {flows});
  Value from_minus_one = call("IRR", {flows, direct(num(-1))});
  ASSERT_TRUE(from_default.is_number()) << describe(from_default);
  ASSERT_TRUE(from_minus_one.is_number()) << describe(from_minus_one);
  // With x = 1 / (1 + r) the slope 60 - 20x + 210x^2 is never zero, so there is a single root and
  // both starts must end on it.
  EXPECT_NEAR(from_minus_one.as_number(), from_default.as_number(), 1e-12);
}

TEST(CashFlows, ManyFlowsStayBounded) {
  std::vector<Value> flows(1000000, num(1));
  // The one negative flow gives the series a root, at a rate near 1.6e-6 per period.
  flows[0] = num(-500000);
  Value got = call("IRR", {column(flows)});
  // Either outcome passes; what counts is that a search over a million flows comes to an end.
  EXPECT_TRUE(got.is_number() || got == kNum);
  std::vector<Value> positive(1000, num(1));
  // Flows of one sign never sum to zero at a rate above -1, so here only #NUM! will do.
  EXPECT_EQ(call("IRR", {column(positive)}), kNum);
}

}  // namespace financial_cash_flows_test
