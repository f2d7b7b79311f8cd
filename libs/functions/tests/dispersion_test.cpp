/*
 * Checks the worksheet functions for variance, deviation, means, trimmed mean, skewness, kurtosis
 * and standardizing against values that can mostly be worked out by hand. Each test fills a table
 * of calls and expected results, and one helper runs it; the small datasets used by several rows
 * are built by functions. Much of the coverage is about which cells count as numbers and which
 * error appears when too few remain.
 */
#include <gtest/gtest.h>

#include <vector>

#include "stats_expect.h"

namespace dispersion_test {

using namespace functions::testing;
using core::CellError;
using functions::FunctionArg;

// The expected result holds either a number or an error code, so failing calls sit in the same
// table as ordinary ones.
struct Case {
  const char* name;
  std::vector<FunctionArg> args;
  Want want;
  const char* note;
};

// A mismatch does not stop the table, and its message carries only the function name and the note;
// a row with an empty note is told apart by its name alone.
void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_TRUE(matches(call(c.name, c.args), c.want)) << c.name << ": " << c.note;
}

// Mean 5 and squared deviations 32: the population variance is 4, the
// sample variance 32/7; absolute deviations add to 12.
FunctionArg eight() { return numbers_column({2, 4, 4, 4, 5, 5, 7, 9}); }
// From a reference: text and TRUE are skipped by the plain forms and count
// 0 and 1 in the A forms.
FunctionArg mixed() { return column({num(1), txt("a"), boolean(true)}); }

TEST(Dispersion, DeviationsAndVariances) {
  // The sample forms divide by n - 1 and the population forms by n, so a single number is #DIV/0!
  // for STDEV but 0 for STDEV.P. The A forms read the mixed column as 1, 0, 1: squared deviations
  // of 2/3 give 1/3 for VARA and 2/9 for VARPA. With no numbers the variances give #DIV/0!, while
  // DEVSQ and AVEDEV give #NUM!.
  expect_cases({
      {"STDEV", {eight()}, 2.1380899352993951, "sqrt(32/7)"},
      {"STDEV.S", {eight()}, 2.1380899352993951, ""},
      {"STDEV.P", {eight()}, 2.0, ""},
      {"STDEVP", {eight()}, 2.0, ""},
      {"VAR", {eight()}, 32.0 / 7, ""},
      {"VAR.S", {eight()}, 32.0 / 7, ""},
      {"VAR.P", {eight()}, 4.0, ""},
      {"VARP", {eight()}, 4.0, ""},
      {"DEVSQ", {eight()}, 32.0, ""},
      {"AVEDEV", {eight()}, 1.5, ""},
      {"STDEV", {direct(num(3))}, CellError::Div0, "one number"},
      {"STDEV.P", {direct(num(3))}, 0.0, "one number has no spread"},
      {"VAR.P", {column({txt("x")})}, CellError::Div0, "no numbers"},
      {"VAR", {mixed()}, CellError::Div0, "only the 1 counts"},
      {"VARA", {mixed()}, 1.0 / 3, "1, 0, 1"},
      {"VARPA", {mixed()}, 2.0 / 9, ""},
      {"STDEVA", {mixed()}, 0.57735026918962573, "sqrt(1/3)"},
      {"STDEVPA", {mixed()}, 0.47140452079103168, "sqrt(2/9)"},
      {"VAR",
       {direct(num(1)), direct(txt("3")), direct(boolean(true))},
       4.0 / 3,
       "direct text and TRUE read"},
      {"VAR", {direct(num(1)), direct(txt("three"))}, CellError::Value, "direct text that is no number"},
      {"STDEV", {column({num(1), err(CellError::NA), num(2)})}, CellError::NA, "an error in the range"},
      {"DEVSQ", {column({txt("x")})}, CellError::Num, "no numbers is #NUM!, not 0"},
      {"AVEDEV", {column({empty()})}, CellError::Num, ""},
      // Large offsets: two passes keep the spread exact where a one-pass
      // sum of squares would cancel.
      {"VAR", {numbers_column({1e9 + 4, 1e9 + 7, 1e9 + 13, 1e9 + 16})}, 30.0, "shifted 4, 7, 13, 16"},
  });
}

TEST(Dispersion, MeansOfPositiveNumbers) {
  // One zero or negative value makes the whole result #NUM!, even for GEOMEAN, where a zero could
  // have given 0. HARMEAN of 1, 2 and 4 is 3 / (1 + 0.5 + 0.25) = 12/7.
  expect_cases({
      {"GEOMEAN", {direct(num(2)), direct(num(8))}, 4.0, ""},
      {"GEOMEAN", {numbers_column({1, 3, 9})}, 3.0, ""},
      {"GEOMEAN", {direct(num(4)), direct(num(0))}, CellError::Num, "zero"},
      {"GEOMEAN", {numbers_column({4, -1})}, CellError::Num, "negative"},
      {"GEOMEAN", {column({txt("x")})}, CellError::Num, "no numbers"},
      {"HARMEAN", {direct(num(1)), direct(num(2)), direct(num(4))}, 12.0 / 7, ""},
      {"HARMEAN", {numbers_column({2, 0})}, CellError::Num, ""},
      {"HARMEAN", {column({empty()})}, CellError::Num, ""},
  });
}

TEST(Dispersion, TrimmedMean) {
  // Unsorted on purpose; sorted it is 1..8, 20, 100.
  auto ten = [] { return numbers_column({20, 3, 100, 1, 5, 8, 2, 7, 4, 6}); };
  // The number dropped at each end is floor(n * fraction / 2). For ten values and 0.2 that is 1,
  // leaving (156 - 101) / 8 = 55/8; for 0.99 it is floor(4.95) = 4. A fraction of 1 would leave
  // nothing to average and is refused.
  expect_cases({
      {"TRIMMEAN", {ten(), direct(num(0.2))}, 55.0 / 8, "drops 1 and 100"},
      {"TRIMMEAN", {ten(), direct(num(0.4))}, 5.5, "drops two at each end"},
      {"TRIMMEAN", {ten(), direct(num(0.15))}, 15.6, "floor(0.75) = 0 dropped"},
      {"TRIMMEAN", {ten(), direct(num(0))}, 15.6, "the plain mean"},
      {"TRIMMEAN", {ten(), direct(num(0.99))}, 5.5, "d = 4: the middle two, 5 and 6"},
      {"TRIMMEAN", {ten(), direct(num(1))}, CellError::Num, ""},
      {"TRIMMEAN", {ten(), direct(num(-0.1))}, CellError::Num, ""},
      {"TRIMMEAN", {column({txt("a")}), direct(num(0.1))}, CellError::Num, "no numbers"},
      {"TRIMMEAN",
       {column({err(CellError::Ref)}), direct(txt("x"))},
       CellError::Ref,
       "the array is read first"},
      {"TRIMMEAN", {ten(), direct(txt("x"))}, CellError::Value, ""},
  });
}

TEST(Dispersion, Shape) {
  // {3,4,5,2,3,4,5,6,4,7}: kurtosis and skewness by hand from the z-scores.
  auto ten = [] { return numbers_column({3, 4, 5, 2, 3, 4, 5, 6, 4, 7}); };
  // For the eight values the cubed deviations add to 42, so SKEW.P is 42 / 8 / 2^3 = 0.65625. SKEW
  // scales that by sqrt(8 * 7) / 6, which gives 0.8185. The sample corrections divide by n - 2 for
  // SKEW and also by n - 3 for KURT, hence the minimums of 3 and 4 numbers; equal values fail
  // because the deviation they divide by is 0.
  expect_cases({
      {"KURT", {eight()}, 0.940625, ""},
      {"KURT", {ten()}, -0.15179963720841422, ""},
      {"SKEW", {eight()}, 0.81848755335679968, ""},
      {"SKEW", {ten()}, 0.35954307140679714, ""},
      {"SKEW.P", {eight()}, 0.65625, ""},
      {"SKEW.P", {ten()}, 0.30319333935414373, ""},
      {"KURT", {numbers_column({1, 2, 3})}, CellError::Div0, "fewer than 4"},
      {"KURT", {numbers_column({5, 5, 5, 5})}, CellError::Div0, "all equal"},
      {"SKEW", {numbers_column({1, 2})}, CellError::Div0, "fewer than 3"},
      {"SKEW", {numbers_column({2, 2, 2})}, CellError::Div0, "all equal"},
      {"SKEW.P", {direct(num(4))}, CellError::Div0, "a single number"},
      {"SKEW.P", {column({txt("a")})}, CellError::Div0, "no numbers"},
      {"SKEW.P", {numbers_column({1, 2, 3, 10})}, 1.0182337649086284, ""},
  });
}

TEST(Dispersion, Standardize) {
  // The result is (x - mean) / deviation, so 5, 3 and 2 give 1. The deviation must be above 0.
  // When several arguments are bad the first one decides: the text gives #VALUE! although the next
  // argument is #N/A.
  expect_cases({
      {"STANDARDIZE", {direct(num(5)), direct(num(3)), direct(num(2))}, 1.0, ""},
      {"STANDARDIZE", {direct(num(1)), direct(num(0)), direct(num(0))}, CellError::Num, "zero deviation"},
      {"STANDARDIZE", {direct(num(1)), direct(num(0)), direct(num(-1))}, CellError::Num, ""},
      {"STANDARDIZE",
       {direct(txt("x")), direct(err(CellError::NA)), direct(num(1))},
       CellError::Value,
       "arguments read in order"},
      {"STANDARDIZE", {direct(num(3)), direct(num(3)), direct(num(2))}, 0.0, "never -0"},
  });
  // Arrays lift element by element.
  core::Value got =
      call("STANDARDIZE", {direct(grid(1, 2, {num(1), num(7)})), direct(num(3)), direct(num(2))});
  // The single mean and deviation are applied to both elements: (1 - 3) / 2 = -1 and (7 - 3) / 2 =
  // 2.
  EXPECT_TRUE(matches_array(got, 1, 2, {-1.0, 2.0}));
}

}  // namespace dispersion_test
