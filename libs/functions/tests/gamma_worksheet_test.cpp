/*
 * Checks the gamma function and its logarithm by calling them by name and letting matches compare
 * the answer with a number or an error code. The scalar table covers poles, overflow, refused
 * ranges and argument conversion, and a second test passes an array.
 */
#include <gtest/gtest.h>

#include <vector>

#include "stats_expect.h"

namespace gamma_worksheet_test {

using namespace functions::testing;
using core::CellError;
using functions::FunctionArg;

// The want is given as a plain number or a CellError, and the note appears only when the row
// fails.
struct Case {
  const char* name;
  std::vector<FunctionArg> args;
  Want want;
  const char* note;
};

FunctionArg n(double x) { return direct(num(x)); }

// Reference values from 40-digit evaluations done outside this code base.
TEST(GammaWorksheet, ValuesPolesAndOverflow) {
  double product = 1;
  // GAMMA(171) is 170!, so the last factor is 170. That is about 7.3e306 and still fits a double;
  // one more factor, 171, would overflow.
  for (int i = 2; i < 171; ++i) product *= i;
  // The negative rows can be checked with GAMMA(x) = GAMMA(x + 1) / x: 1.77245 / -0.5 = -3.54491,
  // then / -1.5 = 2.36327, then / -2.5 = -0.94531.
  const std::vector<Case> cases = {
      {"GAMMA", {n(5)}, 24.0, "the product 2 x 3 x 4"},
      {"GAMMA", {n(0.5)}, 1.7724538509055160, "sqrt(pi)"},
      {"GAMMA", {n(-0.5)}, -3.5449077018110321, "reflection"},
      {"GAMMA", {n(-2.5)}, -0.94530872048294188, ""},
      {"GAMMA", {n(1e-8)}, 99999999.422784345, "near the pole at 0"},
      {"GAMMA", {n(170.5)}, 5.5620924145599996e+305, "the largest region below overflow"},
      {"GAMMA", {n(171)}, product, "the exact product"},
      {"GAMMA", {n(171.8)}, CellError::Num, "above 171.7 overflows"},
      {"GAMMA", {n(172)}, CellError::Num, ""},
      {"GAMMA", {n(0)}, CellError::Num, "pole"},
      {"GAMMA", {n(-2)}, CellError::Num, "pole"},
      {"GAMMA", {direct(txt("3"))}, 2.0, "text that reads as a number"},
      {"GAMMA", {direct(txt("three"))}, CellError::Value, ""},
      {"GAMMA", {direct(err(CellError::Ref))}, CellError::Ref, "an error argument passes"},
      {"GAMMALN", {n(0.5)}, 0.57236494292470009, "ln sqrt(pi)"},
      {"GAMMALN", {n(100)}, 359.13420536957540, ""},
      {"GAMMALN", {n(1e300)}, 6.8977552789821371e+302, "no overflow in the logarithm"},
      {"GAMMALN", {n(10)}, 12.801827480081469, "ln 9!"},
      {"GAMMALN.PRECISE", {n(4.2)}, 2.0485556369605898, ""},
      {"GAMMALN", {n(0)}, CellError::Num, "refused at 0"},
      {"GAMMALN", {n(-1.5)}, CellError::Num, "refused below 0 although defined"},
      {"GAMMALN.PRECISE", {direct(boolean(true))}, 0.0, "TRUE reads as 1"},
      {"GAMMALN", {direct(err(CellError::NA))}, CellError::NA, ""},
  };
  for (const Case& c : cases) EXPECT_TRUE(matches(call(c.name, c.args), c.want)) << c.name << ": " << c.note;
}

TEST(GammaWorksheet, ArrayArgumentsLift) {
  // The pole in the middle must give an error in its own cell only, while 1 gives 0! = 1 and 4
  // gives 3! = 6.
  FunctionArg xs = direct(grid(1, 3, {num(1), num(0), num(4)}));
  EXPECT_TRUE(matches_array(call("GAMMA", {xs}), 1, 3, {1.0, CellError::Num, 6.0}));
}

}  // namespace gamma_worksheet_test
