/*
 * Checks the worksheet functions for the binomial, Poisson, hypergeometric and negative binomial
 * distributions, and PROB, against stored numbers and error codes. Most tests pass a table of rows
 * to one helper, which calls the named function with the row's arguments and matches the result.
 * Two tests use counts so large that adding 1 may not change a double; they mainly check that the
 * calculation comes to an end. Rows depend on no earlier row, so they can be added or moved
 * freely.
 */
#include <gtest/gtest.h>

#include <vector>

#include "stats_expect.h"

namespace discrete_distributions_test {

using namespace functions::testing;
using core::CellError;
using functions::FunctionArg;

// Rows are brace-initialised by position, so the order of the fields is part of every table below.
// The expected result may be a number or an error code.
struct Case {
  const char* name;
  std::vector<FunctionArg> args;
  Want want;
  const char* note;
};

// EXPECT lets the remaining rows run after a mismatch. Failures are reported at this helper's line
// and not at the row, so the name and note are what lead back to the row.
void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_TRUE(matches(call(c.name, c.args), c.want)) << c.name << ": " << c.note;
}

FunctionArg n(double x) { return direct(num(x)); }
FunctionArg yes() { return direct(boolean(true)); }
FunctionArg no() { return direct(boolean(false)); }
// An empty value in the argument's place, which differs from a shorter argument list.
// BINOM.DIST.RANGE is checked in both forms and must give the same 0.08397 for each.
FunctionArg omitted() { return direct(empty()); }
FunctionArg e(CellError code) { return direct(err(code)); }

// Reference values: exact sums of the masses and 30-digit evaluations of the
// incomplete gamma and beta integrals, done outside this code base.

TEST(DiscreteDistributions, Binomial) {
  // Cumulative rows include the count itself: for 6 of 10 the sum is 1 + 10 + 45 + 120 + 210 + 252
  // + 210 = 848. The inverse returns the smallest count whose cumulative value reaches the target:
  // with 6 trials, 3 gives 42/64 = 0.656 and 4 gives 57/64 = 0.891, so 0.75 yields 4. Trial counts
  // of 10,000 and 20,000 cover both ways of computing the cumulative value.
  expect_cases({
      {"BINOM.DIST", {n(6), n(10), n(0.5), no()}, 0.205078125, "210 / 1024"},
      {"BINOMDIST", {n(6), n(10), n(0.5), yes()}, 0.828125, "848 / 1024"},
      {"BINOM.DIST", {n(2), n(5), n(0.5), yes()}, 0.5, ""},
      {"BINOM.DIST", {n(2.9), n(5), n(0.5), no()}, 0.3125, "counts truncate"},
      {"BINOM.DIST", {n(3000), n(10000), n(0.3), yes()}, 0.50493298381929795, "direct sum"},
      {"BINOM.DIST", {n(3000), n(10000), n(0.3), no()}, 0.0087053613650670565, ""},
      {"BINOM.DIST", {n(5000), n(20000), n(0.25), yes()}, 0.5038001449955385, "incomplete beta above 10,000"},
      {"BINOM.DIST", {n(0), n(5), n(0), no()}, 1.0, ""},
      {"BINOM.DIST", {n(0), n(5), n(0), yes()}, 1.0, ""},
      {"BINOM.DIST", {n(5), n(5), n(1), no()}, 1.0, ""},
      {"BINOM.DIST", {n(4), n(5), n(1), yes()}, 0.0, "all the mass on n"},
      {"BINOM.DIST", {n(3), n(20000), n(1), yes()}, 0.0, ""},
      {"BINOM.DIST", {n(3), n(20000), n(0), yes()}, 1.0, ""},
      {"BINOM.DIST", {n(3), n(2), n(0.5), no()}, CellError::Num, "more successes than trials"},
      {"BINOM.DIST", {n(-1), n(2), n(0.5), no()}, CellError::Num, ""},
      {"BINOM.DIST", {n(1), n(2), n(1.5), no()}, CellError::Num, ""},
      {"BINOM.DIST", {n(1), n(2), n(1.5), e(CellError::NA)}, CellError::NA, "cumulative read before the checks"},
      {"BINOM.DIST", {n(1), n(2), n(0.5), direct(txt("no"))}, CellError::Value, ""},
      {"BINOM.DIST.RANGE", {n(60), n(0.75), n(48)}, 0.083974967429047502, ""},
      {"BINOM.DIST.RANGE", {n(60), n(0.75), n(45), n(50)}, 0.5236297934718872, ""},
      {"BINOM.DIST.RANGE", {n(60), n(0.75), n(48), omitted()}, 0.083974967429047502, "omitted upper count"},
      {"BINOM.DIST.RANGE",
       {n(100000), n(0.5), n(49000), n(61000)},
       0.99999999987575886,
       "wide range: two cumulative values"},
      {"BINOM.DIST.RANGE", {n(10), n(0.5), n(6), n(5)}, CellError::Num, "reversed range"},
      {"BINOM.DIST.RANGE", {n(10), n(0.5), n(11)}, CellError::Num, ""},
      {"BINOM.DIST.RANGE", {n(2e15), n(0.5), n(1)}, CellError::Num, "trials above 1e15"},
      {"BINOM.INV", {n(6), n(0.5), n(0.75)}, 4.0, ""},
      {"CRITBINOM", {n(100000), n(0.3), n(0.5)}, 30000.0, ""},
      {"BINOM.INV", {n(0), n(0.5), n(0.3)}, 0.0, ""},
      {"BINOM.INV", {n(1), n(0.5), n(0.9)}, 1.0, ""},
      {"BINOM.INV", {n(10), n(0.5), n(0)}, 0.0, ""},
      {"BINOM.INV", {n(10), n(0.5), n(1)}, 10.0, ""},
      {"BINOM.INV", {n(10), n(0.5), n(1.1)}, CellError::Num, ""},
      {"BINOM.INV", {n(-1), n(0.5), n(0.5)}, CellError::Num, ""},
  });
}

// Returning at all is the main check here: a search that waits for its two bounds to meet would
// hang and never reach an assertion.
TEST(DiscreteDistributions, BinomialInverseEndsForHugeTrialCounts) {
  // Past 2^53 the midpoint of two neighbouring doubles is one of them.
  core::Value r = call("BINOM.INV", {n(1e300), n(0.5), n(0.5)});
  ASSERT_TRUE(r.is_number() || r.is_error());
  // An error is accepted too, but a number must still be a possible count, from 0 to the number of
  // trials.
  if (r.is_number()) {
    EXPECT_GE(r.as_number(), 0.0);
    EXPECT_LE(r.as_number(), 1e300);
  }
}

TEST(DiscreteDistributions, HypergeometricSumEndsPastTwoToThe53) {
  // The counts sit where adding 1 to a double stops changing it.
  const double big = 9007199254740992.0;
  // The smallest possible count is drawn + successes - population = 2^53 - 10, and the sum runs up
  // to 2^53 + 100. A counter raised by 1 would stick at 2^53, because 2^53 + 1 rounds back to it.
  core::Value r = call("HYPGEOM.DIST", {n(big + 100), n(big + 100), n(big + 100), n(big + 210), yes()});
  EXPECT_TRUE(r.is_number() || r.is_error());
}

TEST(DiscreteDistributions, Poisson) {
  // The cumulative rows at 1000 and 1001 stand on either side of the change of method, and must
  // still fit together: they differ by 0.012602, which is the mass at 1000 times 1000/1001. A mean
  // of 0 puts all the mass on 0, so the cumulative value at 3 is 1.
  expect_cases({
      {"POISSON.DIST", {n(2), n(5), no()}, 0.084224337488568339, ""},
      {"POISSON", {n(2), n(5), yes()}, 0.12465201948308114, ""},
      {"POISSON.DIST", {n(2.7), n(5), no()}, 0.084224337488568339, "x truncates"},
      {"POISSON.DIST", {n(1000), n(1000), yes()}, 0.50840936716850599, "the longest direct sum"},
      {"POISSON.DIST", {n(1000), n(1000), no()}, 0.0126146113487215, ""},
      {"POISSON.DIST", {n(1001), n(1000), yes()}, 0.52101137650788811, "incomplete gamma"},
      {"POISSON.DIST", {n(0), n(0), no()}, 1.0, ""},
      {"POISSON.DIST", {n(3), n(0), no()}, 0.0, ""},
      {"POISSON.DIST", {n(3), n(0), yes()}, 1.0, ""},
      {"POISSON.DIST", {n(-1), n(5), yes()}, CellError::Num, ""},
      {"POISSON.DIST", {n(1), n(-5), yes()}, CellError::Num, ""},
  });
}

TEST(DiscreteDistributions, HypergeometricAndNegativeBinomial) {
  // HYPGEOM.DIST takes the count, the number drawn, the successes and the population. Drawing 4
  // from 20 with 18 successes gives at least 4 + 18 - 20 = 2, so the cumulative value at 3 is (153
  // + 1632) / 4845 = 0.3684. Below that smallest count the mass is #NUM! but the cumulative value
  // is 0.
  expect_cases({
      {"HYPGEOM.DIST", {n(1), n(4), n(8), n(20), no()}, 0.36326109391124871, ""},
      {"HYPGEOMDIST", {n(1), n(4), n(8), n(20)}, 0.36326109391124871, "always the mass"},
      {"HYPGEOM.DIST", {n(1), n(4), n(8), n(20), yes()}, 0.46542827657378741, ""},
      {"HYPGEOM.DIST", {n(3), n(4), n(18), n(20), yes()}, 0.36842105263157895, "the sum starts at 2"},
      {"HYPGEOM.DIST", {n(500), n(1000), n(5000), n(10000), yes()}, 0.51329471498064702, ""},
      {"HYPGEOM.DIST", {n(0), n(4), n(18), n(20), no()}, CellError::Num, "below the smallest count"},
      {"HYPGEOM.DIST", {n(5), n(4), n(8), n(20), no()}, CellError::Num, "more than drawn"},
      {"HYPGEOM.DIST", {n(1), n(4), n(21), n(20), no()}, CellError::Num, ""},
      {"HYPGEOM.DIST", {n(0), n(4), n(0), n(20), no()}, 1.0, "no successes in the population: none drawn"},
      {"HYPGEOM.DIST", {n(0), n(0), n(0), n(0), no()}, 1.0, "empty arguments read as 0: an empty draw"},
      {"HYPGEOM.DIST", {n(0), n(0), n(4), n(4), yes()}, 1.0, "an empty sample"},
      {"HYPGEOM.DIST", {n(0), n(2), n(3), n(3), yes()}, 0.0, "cumulative below the smallest count"},
      {"HYPGEOM.DIST", {n(0), n(-1), n(3), n(3), yes()}, CellError::Num, "a negative sample"},
      {"HYPGEOM.DIST", {n(0), n(1), n(-1), n(3), yes()}, CellError::Num, "negative successes"},
      {"HYPGEOM.DIST", {n(1), n(4), n(8), n(20), e(CellError::Ref)}, CellError::Ref, ""},
      {"NEGBINOM.DIST", {n(10), n(5), n(0.25), no()}, 0.05504866037517786, ""},
      {"NEGBINOMDIST", {n(10), n(5), n(0.25)}, 0.05504866037517786, "always the mass"},
      {"NEGBINOM.DIST", {n(10), n(5), n(0.25), yes()}, 0.31351405847817659, ""},
      {"NEGBINOM.DIST", {n(0), n(1), n(1), no()}, 1.0, ""},
      {"NEGBINOM.DIST", {n(1), n(1), n(1), no()}, 0.0, ""},
      {"NEGBINOM.DIST", {n(3), n(2), n(0), yes()}, 0.0, ""},
      {"NEGBINOM.DIST", {n(3), n(0.5), n(0.5), no()}, CellError::Num, "successes truncate to 0"},
      {"NEGBINOM.DIST", {n(-1), n(2), n(0.5), no()}, CellError::Num, ""},
  });
}

TEST(DiscreteDistributions, Prob) {
  FunctionArg xs = numbers_column({0, 1, 2, 3});
  FunctionArg ps = numbers_column({0.2, 0.3, 0.1, 0.4});
  // PROB adds the probabilities whose x lies within both limits, so 2 to 3 gives 0.1 + 0.4. The
  // size check comes before the check on values: the five-cell column also holds a 0, yet the
  // result is #N/A. Dropping the text pair leaves 0.6 + 0.4 = 1, where keeping its 0.5 would break
  // the total. Errors are searched pair by pair, so the #DIV/0! in the first pair wins over the
  // #REF! in the second.
  expect_cases({
      {"PROB", {xs, ps, n(2)}, 0.1, ""},
      {"PROB", {xs, ps, n(2), n(3)}, 0.5, ""},
      {"PROB", {xs, ps, n(1), n(3)}, 0.8, ""},
      {"PROB", {xs, ps, n(3), n(1)}, 0.0, "lower above upper"},
      {"PROB", {xs, ps, n(1), omitted()}, 0.3, "omitted upper limit"},
      {"PROB", {xs, numbers_column({0.2, 0.3, 0.1, 0.39}), n(2)}, CellError::Num, "sums to 0.99"},
      {"PROB", {xs, numbers_column({0.2, 0.3, 0, 0.5}), n(2)}, CellError::Num, "a probability of 0"},
      {"PROB", {xs, numbers_column({0.2, 0.3, 0.1, 0.4, 0}), n(2)}, CellError::NA, "4 and 5 cells"},
      {"PROB",
       {column({num(0), txt("a"), num(2)}), column({num(0.6), num(0.5), num(0.4)}), n(0), n(2)},
       1.0,
       "a pair with text drops out"},
      {"PROB",
       {column({num(0), err(CellError::Ref)}), column({err(CellError::Div0), num(1)}), n(0)},
       CellError::Div0,
       "the first position with an error"},
      {"PROB", {column({txt("a")}), column({num(1)}), n(0)}, CellError::Num, "no pair kept"},
      {"PROB", {xs, ps, direct(txt("x"))}, CellError::Value, ""},
  });
  // An array as the lower limit gives one result for each element, in the array's own shape: the
  // probability of exactly 1, then of exactly 2.
  FunctionArg limits = direct(grid(1, 2, {num(1), num(2)}));
  EXPECT_TRUE(matches_array(call("PROB", {xs, ps, limits}), 1, 2, {0.3, 0.1}));
}

}  // namespace discrete_distributions_test
