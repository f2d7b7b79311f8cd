/*
 * Runs the exponential, Weibull, gamma, beta and lognormal worksheet functions over tables of
 * argument lists and expected results. A row goes through expect_cases, which calls the function
 * by its spreadsheet name and hands the outcome to matches together with the expected number or
 * error. Older names such as GAMMADIST stand in the same tables as the dotted ones, though their
 * arguments can differ: BETADIST and LOGNORMDIST take no cumulative flag. No row feeds another, so
 * a new one can go anywhere in its table.
 */
#include <gtest/gtest.h>

#include <vector>

#include "stats_expect.h"

namespace lifetime_distributions_test {

using namespace functions::testing;
using core::CellError;
using functions::FunctionArg;

struct Case {
  const char* name;
  std::vector<FunctionArg> args;
  // Built from either a plain number or a CellError, so one table can mix computed values with
  // refused arguments.
  Want want;
  const char* note;
};

// A mismatch is a non-fatal failure, so the remaining rows still run; the name and the note are
// printed to tell which row it was.
void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_TRUE(matches(call(c.name, c.args), c.want)) << c.name << ": " << c.note;
}

FunctionArg n(double x) { return direct(num(x)); }
FunctionArg yes() { return direct(boolean(true)); }
FunctionArg no() { return direct(boolean(false)); }
// An empty value passed directly stands for an argument left out, which falls back to its default.
// An empty cell, referenced(empty()), is a given 0 instead.
FunctionArg omitted() { return direct(empty()); }
FunctionArg e(CellError code) { return direct(err(code)); }

// Reference values: 40-digit evaluations of the distribution functions, and
// of their roots for the inverses, done outside this code base.

TEST(LifetimeDistributions, ExponentialAndWeibull) {
  // The first two rows share x = 0.2 and lambda = 10: the cumulative value is 1 - e^-2 = 0.8647
  // and the density 10 * e^-2 = 1.3534. Near 0 the subtraction 1 - e^-y would lose most of its
  // digits, hence the rows with tiny x.
  expect_cases({
      {"EXPON.DIST", {n(0.2), n(10), yes()}, 0.86466471676338732, ""},
      {"EXPONDIST", {n(0.2), n(10), no()}, 1.3533528323661268, "density"},
      {"EXPON.DIST", {n(1e-10), n(3), yes()}, 2.9999999995500001e-10, "no cancellation near 0"},
      {"EXPON.DIST", {n(0), n(2), yes()}, 0.0, ""},
      {"EXPON.DIST", {n(0), n(2), no()}, 2.0, ""},
      {"EXPON.DIST", {n(1), n(0), yes()}, CellError::Num, "lambda 0"},
      {"EXPON.DIST", {n(-1), n(2), yes()}, CellError::Num, ""},
      {"EXPON.DIST", {n(-1), n(2), e(CellError::NA)}, CellError::NA, "every argument is read before the checks"},
      {"WEIBULL.DIST", {n(105), n(20), n(100), yes()}, 0.92958139006927678, ""},
      {"WEIBULL", {n(105), n(20), n(100), no()}, 0.035588864024504382, "density"},
      {"WEIBULL.DIST", {n(1e-12), n(0.5), n(2), yes()}, 7.0710653118660644e-7, "no cancellation near 0"},
      {"WEIBULL.DIST", {n(0), n(1), n(2), no()}, 0.5, ""},
      {"WEIBULL.DIST", {n(0), n(0.5), n(2), no()}, CellError::Num, "unbounded density"},
      {"WEIBULL.DIST", {n(1), n(0), n(2), yes()}, CellError::Num, ""},
      {"WEIBULL.DIST", {n(1), n(1), n(0), yes()}, CellError::Num, ""},
  });
}

TEST(LifetimeDistributions, Gamma) {
  // The density at x = 0 depends on alpha: 0.5 has no finite value and gives #NUM!, 1 gives 1/beta
  // = 0.5, and 3 gives 0. The inverse accepts probability 0 but refuses 1, whose root would be
  // infinite.
  expect_cases({
      {"GAMMA.DIST", {n(10.00001131), n(9), n(2), yes()}, 0.06809400386978732, ""},
      {"GAMMADIST", {n(10.00001131), n(9), n(2), no()}, 0.032639130418293998, "density"},
      {"GAMMA.DIST", {n(500), n(400), n(1), yes()}, 0.99999835278073559, "continued fraction"},
      {"GAMMA.DIST", {n(0.001), n(0.5), n(1), no()}, 17.823408838013967, ""},
      {"GAMMA.DIST", {n(0), n(0.5), n(1), no()}, CellError::Num, "unbounded density"},
      {"GAMMA.DIST", {n(0), n(1), n(2), no()}, 0.5, ""},
      {"GAMMA.DIST", {n(0), n(3), n(2), no()}, 0.0, ""},
      {"GAMMA.DIST", {n(1), n(0), n(2), yes()}, CellError::Num, ""},
      {"GAMMA.DIST", {n(1), n(1), direct(txt("b")), yes()}, CellError::Value, ""},
      {"GAMMA.INV", {n(0.068094), n(9), n(2)}, 10.000011191437178, ""},
      {"GAMMAINV", {n(0.999999), n(2), n(3)}, 50.065262372488323, "the bracket widens"},
      {"GAMMA.INV", {n(0.5), n(0.01), n(0.01)}, 4.4655350189103552e-33, "narrow start, tiny root"},
      {"GAMMA.INV", {n(0), n(2), n(3)}, 0.0, ""},
      {"GAMMA.INV", {n(1), n(2), n(3)}, CellError::Num, ""},
      {"GAMMA.INV", {n(0.5), n(2), n(0)}, CellError::Num, ""},
  });
}

TEST(LifetimeDistributions, Beta) {
  // With bounds A and B, x is first scaled to (x - A) / (B - A), so 2 between 1 and 3 becomes 0.5,
  // and the density is also divided by the width 2. The inverse scales back, which is why
  // probabilities 0 and 1 return the bounds 10 and 20 themselves.
  expect_cases({
      {"BETA.DIST", {n(2), n(8), n(10), yes(), n(1), n(3)}, 0.6854705810546875, ""},
      {"BETA.DIST", {n(2), n(8), n(10), no(), n(1), n(3)}, 1.4837646484375, "density"},
      {"BETA.DIST", {n(0.001), n(0.5), n(0.5), no()}, 10.070879119947094, ""},
      {"BETA.DIST", {n(0.5), n(2), n(3), yes(), omitted(), n(2)}, 0.26171875, "omitted A: 0"},
      {"BETA.DIST", {n(0.5), n(2), n(3), yes(), n(1), n(1)}, CellError::Num, "A = B"},
      {"BETA.DIST", {n(0.5), n(2), n(3), yes(), n(2)}, CellError::Num, "A above the default B"},
      {"BETA.DIST", {n(0.5), n(2), n(3), yes(), referenced(empty())}, 0.6875, "an empty cell is a given 0"},
      {"BETA.DIST", {n(0), n(1), n(3), no()}, 3.0, ""},
      {"BETA.DIST", {n(0), n(0.5), n(3), no()}, CellError::Num, "unbounded at 0"},
      {"BETA.DIST", {n(0), n(2), n(3), no()}, 0.0, ""},
      {"BETA.DIST", {n(1), n(2), n(1), no()}, 2.0, ""},
      {"BETA.DIST", {n(1), n(2), n(0.5), no()}, CellError::Num, "unbounded at 1"},
      {"BETA.DIST", {n(1), n(2), n(3), no()}, 0.0, ""},
      {"BETA.DIST", {n(1.5), n(2), n(3), yes()}, CellError::Num, "x above B"},
      {"BETA.DIST", {n(0.5), n(0), n(3), yes()}, CellError::Num, ""},
      {"BETA.DIST", {n(0.5), n(2), n(3), yes(), n(0), e(CellError::Div0)}, CellError::Div0, ""},
      {"BETADIST", {n(2), n(8), n(10), n(1), n(3)}, 0.6854705810546875, ""},
      {"BETADIST", {n(0.3), n(2), n(5)}, 0.57982499999999998, ""},
      {"BETADIST", {n(0.3), n(2), n(5), n(1)}, CellError::Num, "A above the default B"},
      {"BETADIST", {n(-0.1), n(2), n(5)}, CellError::Num, ""},
      {"BETA.INV", {n(0.685470581), n(8), n(10), n(1), n(3)}, 1.9999999999631428, ""},
      {"BETAINV", {n(0.01), n(0.5), n(0.5)}, 0.00024671981713422151, ""},
      {"BETA.INV", {n(0), n(2), n(3), n(10), n(20)}, 10.0, ""},
      {"BETA.INV", {n(1), n(2), n(3), n(10), n(20)}, 20.0, ""},
      {"BETA.INV", {n(1.1), n(2), n(3)}, CellError::Num, ""},
      {"BETA.INV", {n(0.5), n(2), n(3), n(5), n(5)}, CellError::Num, "A = B"},
  });
}

TEST(LifetimeDistributions, Lognormal) {
  // The logarithm of x is what is normally distributed: ln 1 = 0 is the mean in the row that gives
  // 0.5, and the inverse of 0.5 is e^0 = 1. An x of 0 has no logarithm and gives #NUM!.
  expect_cases({
      {"LOGNORM.DIST", {n(4), n(3.5), n(1.2), yes()}, 0.039083555706800468, ""},
      {"LOGNORM.DIST", {n(4), n(3.5), n(1.2), no()}, 0.017617596681819222, "density"},
      {"LOGNORMDIST", {n(4), n(3.5), n(1.2)}, 0.039083555706800468, "always cumulative"},
      {"LOGNORMDIST", {n(1), n(0), n(1)}, 0.5, ""},
      {"LOGNORM.DIST", {n(0), n(0), n(1), yes()}, CellError::Num, ""},
      {"LOGNORM.DIST", {n(1), n(0), n(0), yes()}, CellError::Num, ""},
      {"LOGNORM.INV", {n(0.039084), n(3.5), n(1.2)}, 4.0000252186806354, ""},
      {"LOGINV", {n(0.5), n(0), n(1)}, 1.0, ""},
      {"LOGNORM.INV", {n(1), n(0), n(1)}, CellError::Num, ""},
      {"LOGNORM.INV", {n(0.5), n(0), n(-1)}, CellError::Num, ""},
  });
}

}  // namespace lifetime_distributions_test
