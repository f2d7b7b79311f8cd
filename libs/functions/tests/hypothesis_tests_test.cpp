/*
 * Runs tables of statistical test, confidence and transform functions by name and compares each
 * answer with a reference number or an expected error. Besides the values, the rows fix which
 * check comes first when an input is bad in more than one way, so reordering checks in a function
 * can fail a row even if its numbers stay right.
 */
#include <gtest/gtest.h>

#include <vector>

#include "stats_expect.h"

namespace hypothesis_tests_test {

using namespace functions::testing;
using core::CellError;
using functions::FunctionArg;

struct Case {
  const char* name;
  std::vector<FunctionArg> args;
  Want want;
  const char* note;
};

// The check is non-fatal, so one run reports every bad row with its function name and note.
void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_TRUE(matches(call(c.name, c.args), c.want)) << c.name << ": " << c.note;
}

FunctionArg n(double x) { return direct(num(x)); }

// Reference probabilities: the t statistic and degrees of freedom by hand,
// the tail from a 40-digit evaluation of the incomplete beta integral done
// outside this code base.
FunctionArg sample_a() { return numbers_column({3, 4, 5, 8, 9, 1, 2, 4, 5}); }
// Paired by position with sample_a, the nine differences sum to -30, a mean of -3.33 with 8
// degrees of freedom.
FunctionArg sample_b() { return numbers_column({6, 19, 3, 2, 14, 4, 5, 17, 1}); }
// The tenth value makes the lengths differ: a pooled test then has 9 + 10 - 2 = 17 degrees of
// freedom, and a paired test must refuse.
FunctionArg sample_b10() { return numbers_column({6, 19, 3, 2, 14, 4, 5, 17, 1, 7}); }

TEST(HypothesisTests, StudentT) {
  // A one-tailed result is half the two-tailed one, as 0.0980 is of 0.1960. Tails 1.9 and type 2.5
  // act as 1 and 2. In a paired test a text cell drops its whole pair, so 1, a against 2, 3 leaves
  // one pair and no spread. Errors are searched position by position across both arrays, so Num at
  // position 1 of the second wins over Ref at position 3 of the first.
  expect_cases({
      {"T.TEST", {sample_a(), sample_b(), n(2), n(1)}, 0.19601578492528211, "paired"},
      {"TTEST", {sample_a(), sample_b(), n(1), n(1)}, 0.098007892462641053, "paired, one tail"},
      {"T.TEST", {sample_a(), sample_b10(), n(2), n(2)}, 0.17918675644857962, "pooled variance"},
      {"T.TEST", {sample_a(), sample_b10(), n(1.9), n(2.5)}, 0.089593378224289808, "tails and type truncate"},
      {"T.TEST", {sample_a(), sample_b10(), n(2), n(3)}, 0.17021108471008645, "Welch, df 12.08"},
      {"T.TEST", {sample_a(), sample_b10(), n(1), n(3)}, 0.085105542355043224, ""},
      {"T.TEST",
       {column({err(CellError::NA)}), sample_b(), n(3), n(1)},
       CellError::Num,
       "tails out of range: the arrays are not read"},
      {"T.TEST", {column({err(CellError::NA)}), sample_b(), n(1), n(4)}, CellError::Num, "type out of range"},
      {"T.TEST", {sample_a(), sample_b(), direct(txt("x")), n(1)}, CellError::Value, ""},
      {"T.TEST", {sample_a(), sample_b10(), n(2), n(1)}, CellError::NA, "paired lengths differ"},
      {"T.TEST",
       {column({num(1), txt("a")}), column({num(2), num(3)}), n(2), n(1)},
       CellError::Div0,
       "one pair"},
      {"T.TEST",
       {numbers_column({1, 2, 3}), numbers_column({2, 3, 4}), n(2), n(1)},
       CellError::Div0,
       "equal differences"},
      {"T.TEST",
       {column({num(1), txt("a"), err(CellError::Ref)}), column({err(CellError::Num), num(2), num(3)}), n(2),
        n(1)},
       CellError::Num,
       "the first position with an error"},
      {"T.TEST", {column({num(1)}), sample_b(), n(2), n(2)}, CellError::Div0, "one number"},
      {"T.TEST",
       {numbers_column({2, 2}), numbers_column({2, 2, 2}), n(2), n(3)},
       CellError::Div0,
       "no spread"},
      {"T.TEST", {column({num(1), err(CellError::Div0)}), sample_b(), n(2), n(2)}, CellError::Div0, ""},
  });
}

TEST(HypothesisTests, ChiSquaredAndF) {
  // Two rows by three columns give 2 degrees of freedom, where the tail is exp(-x / 2). The
  // statistic is about 13.752, and exp(-6.876) is about 0.00103.
  FunctionArg actual = referenced(grid(2, 3, {num(58), num(35), num(11), num(11), num(25), num(40)}));
  FunctionArg expected =
      referenced(grid(2, 3, {num(45.35), num(47.65), num(10), num(17.56), num(16.91), num(36)}));
  // A single column of four cells has 4 - 1 = 3 degrees of freedom. The shapes must agree, not
  // just the cell counts, so 2x3 against 3x2 gives NA. An expected 0 is an error only where its
  // pair is used; beside a text cell it is passed over.
  expect_cases({
      {"CHISQ.TEST", {actual, expected}, 0.0010320667190303119, "df (2 - 1)(3 - 1)"},
      {"CHITEST",
       {numbers_column({10, 20, 30, 40}), numbers_column({15, 25, 25, 35})},
       0.22315805595650081,
       "one column: df 3"},
      {"CHISQ.TEST", {numbers_column({1, 2, 3}), numbers_column({1, 2, 3})}, 1.0, ""},
      {"CHISQ.TEST", {n(1), n(1)}, CellError::NA, "no degrees of freedom"},
      {"CHISQ.TEST", {numbers_column({1, 2}), numbers_column({1, 0})}, CellError::Div0, "expected 0"},
      {"CHISQ.TEST",
       {column({txt("a"), num(2)}), numbers_column({0, 2})},
       1.0,
       "a skipped cell still counts for df, and its 0 is never divided by"},
      {"CHISQ.TEST",
       {referenced(grid(2, 3, std::vector<core::Value>(6, num(1)))),
        referenced(grid(3, 2, std::vector<core::Value>(6, num(1))))},
       CellError::NA,
       "2x3 against 3x2"},
      {"CHISQ.TEST",
       {column({txt("a"), err(CellError::Ref)}), column({err(CellError::Num), num(1)})},
       CellError::Num,
       "the first cell with an error"},
      {"F.TEST",
       {numbers_column({6, 7, 9, 15, 21}), numbers_column({20, 28, 31, 38, 40})},
       0.6483178467861745,
       ""},
      {"FTEST",
       {numbers_column({6, 7, 9, 15, 21}), numbers_column({20, 28, 31, 38, 40, 12, 70})},
       0.055395796341122027,
       ""},
      {"F.TEST", {n(1), numbers_column({1, 2})}, CellError::Div0, "one number"},
      {"F.TEST", {numbers_column({3, 3}), numbers_column({1, 2})}, CellError::Div0, "no spread"},
      {"F.TEST", {column({err(CellError::NA)}), direct(txt("x"))}, CellError::NA, ""},
  });
}

TEST(HypothesisTests, Z) {
  // The mean is 5.1. Against 6 with sigma 2, z = -0.9 / (2 / sqrt(10)) = -1.423, and the upper
  // tail is 0.9226. A mean below x thus gives a result above one half.
  FunctionArg ten = numbers_column({3, 6, 7, 8, 6, 5, 4, 2, 1, 9});
  // An empty sigma argument acts like one left out, and the sample deviation is used; an explicit
  // 0 is refused with Num.
  expect_cases({
      {"Z.TEST", {ten, n(4)}, 0.09057419685136376, "sample deviation"},
      {"ZTEST", {ten, n(6), n(2)}, 0.92263553825731075, "given sigma"},
      {"Z.TEST", {ten, n(4), direct(empty())}, 0.09057419685136376, "an omitted sigma"},
      {"Z.TEST", {numbers_column({1, 1, 1}), n(0)}, CellError::Div0, "no spread"},
      {"Z.TEST", {numbers_column({1, 2, 3}), n(2), n(0)}, CellError::Num, "sigma 0"},
      {"Z.TEST", {n(5), n(2)}, CellError::Div0, "one number"},
      {"Z.TEST", {column({txt("a")}), n(2)}, CellError::NA, "no numbers"},
      {"Z.TEST",
       {column({txt("a")}), direct(txt("x"))},
       CellError::Value,
       "x is read before the count matters"},
  });
}

TEST(HypothesisTests, ConfidenceAndTransforms) {
  // The first row is 1.95996 * 2.5 / sqrt(50) = 0.69295. Alpha must lie strictly between 0 and 1.
  // For CONFIDENCE.T a size of 1 leaves no degrees of freedom and gives Div0, but a negative
  // deviation is reported before that, as Num. GAUSS is the normal distribution function less one
  // half, so GAUSS(0) is 0 and negative inputs give negative results.
  expect_cases({
      {"CONFIDENCE.NORM", {n(0.05), n(2.5), n(50)}, 0.69295191217483896, ""},
      {"CONFIDENCE", {n(0.1), n(1), n(7.9)}, 0.62169623428802941, "size truncates to 7"},
      {"CONFIDENCE.NORM", {n(0.05), n(1), n(0.5)}, CellError::Num, "size truncates to 0"},
      {"CONFIDENCE.NORM", {n(0), n(1), n(5)}, CellError::Num, ""},
      {"CONFIDENCE.NORM", {n(1), n(1), n(5)}, CellError::Num, ""},
      {"CONFIDENCE.NORM", {n(0.05), n(0), n(5)}, CellError::Num, ""},
      {"CONFIDENCE.T", {n(0.05), n(1), n(50)}, 0.28419685549572992, ""},
      {"CONFIDENCE.T", {n(0.1), n(2.5), n(5)}, 2.3834771659204296, ""},
      {"CONFIDENCE.T", {n(0.05), n(1), n(1)}, CellError::Div0, ""},
      {"CONFIDENCE.T", {n(0.05), n(-1), n(1)}, CellError::Num, "checked before the size"},
      {"CONFIDENCE.T", {direct(txt("x")), n(-1), n(1)}, CellError::Value, ""},
      {"FISHER", {n(0.75)}, 0.97295507452765665, ""},
      {"FISHER", {n(-0.3)}, -0.3095196042031117, ""},
      {"FISHER", {n(1)}, CellError::Num, ""},
      {"FISHER", {n(-1)}, CellError::Num, ""},
      // Near 0 the transform is x itself; forming (1 + x) / (1 - x) first loses it.
      {"FISHER", {n(1e-10)}, 1.0000000000000000e-10, ""},
      {"FISHER", {n(-3e-9)}, -3.0000000000000000e-9, ""},
      {"FISHER", {n(1e-300)}, 1e-300, "no underflow to 0"},
      {"FISHERINV", {n(0.9729551)}, 0.75000001114415, ""},
      {"PHI", {n(0.75)}, 0.3011374321548044, ""},
      {"PHI", {n(-2)}, 0.053990966513188052, ""},
      {"GAUSS", {n(2)}, 0.47724986805182079, ""},
      {"GAUSS", {n(-0.3)}, -0.11791142218895263, ""},
      {"GAUSS", {n(0.2)}, 0.079259709439103027, ""},
      {"GAUSS", {n(0)}, 0.0, ""},
      {"GAUSS", {direct(txt("x"))}, CellError::Value, ""},
  });
  // The scalar functions lift over arrays.
  EXPECT_TRUE(matches_array(call("FISHER", {direct(grid(1, 3, {num(0.75), num(1), num(0)}))}), 1, 3,
                            {0.97295507452765665, CellError::Num, 0.0}));
}

}  // namespace hypothesis_tests_test
