// Distribution functions written in formulas: omitted optional arguments,
// references to empty cells and array constants as the evaluator hands them
// to the library.

#include <gtest/gtest.h>

#include "calc_test_support.h"

namespace {

using namespace calc_test;

TEST(DistributionFormulas, ArgumentsAsTheEvaluatorPassesThem) {
  Book book;
  book.set("B1", num(2));
  struct Case {
    const char* formula;
    const char* want;
  } cases[] = {
      {"=BETA.DIST(0.5, 2, 3, TRUE, , 2)", "0.26171875"},  // omitted A: 0
      {"=BETA.DIST(0.5, 2, 3, TRUE, C1)", "0.6875"},       // an empty cell is a given 0
      {"=BETA.DIST(0.5, 2, 3, TRUE, B1)", "#NUM!"},        // A above the default B
      {"=BINOM.DIST.RANGE(60, 0.75, 48, )", "=BINOM.DIST.RANGE(60, 0.75, 48)"},
      {"=ROUND(NORM.S.DIST({-1,0,1}, TRUE), 6)", "{0.158655,0.5,0.841345}"},
      {"=PROB({0,1,2,3}, {0.2,0.3,0.1,0.4}, {1,2})", "{0.3,0.1}"},
      {"=NORM.S.INV(0.5)", "0"},
      {"=GAMMA(171.8)", "#NUM!"},
      {"=T.DIST(1, 0.9, TRUE)", "#NUM!"},
      {"=ROUND(POISSON.DIST(2, 5, FALSE), 7)", "0.0842243"},
  };
  for (const auto& c : cases) {
    std::string want = c.want[0] == '=' ? show(book.eval(c.want)) : c.want;
    EXPECT_EQ(show(book.eval(c.formula)), want) << c.formula;
  }
}

}  // namespace
