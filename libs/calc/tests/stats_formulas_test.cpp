// Statistical functions written in formulas: omitted arguments, references
// to empty cells, array constants and ranges as the evaluator hands them to
// the library, and array results.

#include <gtest/gtest.h>

#include "calc_test_support.h"

namespace {

using namespace calc_test;

TEST(StatsFormulas, ArgumentsAsTheEvaluatorPassesThem) {
  Book book;
  // y = 1 + 2 x1 - x2 exactly; the fit is exact up to rounding noise.
  const double y[] = {2, 4, 0, 7, 5}, x1[] = {1, 2, 3, 4, 5}, x2[] = {1, 1, 7, 2, 6};
  const char* rows[] = {"1", "2", "3", "4", "5"};
  for (int i = 0; i < 5; ++i) {
    book.set(std::string("A") + rows[i], num(y[i]));
    book.set(std::string("B") + rows[i], num(x1[i]));
    book.set(std::string("C") + rows[i], num(x2[i]));
  }
  book.set("D1", txt("x"));
  struct Case {
    const char* formula;
    const char* want;
  } cases[] = {
      {"=ROUND(LINEST(A1:A5, B1:C5), 9)", "{-1,2,1}"},
      {"=ROUND(TREND(A1:A5, B1:C5, {6,1;0,0}), 9)", "{12;1}"},
      {"=TREND({1,2,3}, , {4,5})", "{4,5}"},  // omitted known_xs: 1, 2, 3
      {"=GROWTH({6,18,54}, , 4)", "{162}"},
      {"=LINEST(A1:A5, E1)", "#REF!"},  // an empty cell is a given known_xs
      {"=LINEST(A1, B1:D1)", "#NUM!"},  // three variables, one observation
      {"=PERCENTRANK.INC({1,2,3,4}, 2, )", "0.333"},
      {"=PERCENTRANK.INC({1,2,3,4}, 2, E1)", "#NUM!"},
      {"=MODE(1, 1, )", "#VALUE!"},
      {"=MODE.MULT(1, 2, 2, 1, 3)", "{1;2}"},
      {"=FREQUENCY({1,3,3,5}, {4,2})", "{2;1;1}"},
      {"=RANK.AVG(2, {1,2,2,3})", "2.5"},
      {"=QUARTILE.INC(B1:B5, 1)", "2"},
      {"=TRIMMEAN(B1:B5, 0.4)", "3"},
      {"=VAR.P(B1:B5, D1)", "2"},  // the referenced text is skipped
      {"=VARA(B1:B2, D1)", "1"},   // and counts 0 here
      {"=SLOPE({2,4,6}, {1,2,3})", "2"},
      {"=FORECAST({4,5}, {2,4,6}, {1,2,3})", "{8,10}"},
      {"=STANDARDIZE({1,7}, 3, 2)", "{-1,2}"},
      {"=Z.TEST({1,2,3}, 2, )", "0.5"},  // omitted sigma: the sample deviation
      {"=T.TEST(B1:B5, C1:C5, 3, 1)", "#NUM!"},
      {"=CHISQ.TEST({1,2,3}, {1,2,3})", "1"},
      {"=CONFIDENCE.T(0.05, 1, 1)", "#DIV/0!"},
      {"=KURT(1, 2, 3)", "#DIV/0!"},
      {"=GAUSS(0)", "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(show(book.eval(c.formula)), c.want) << c.formula;
}

}  // namespace
