#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "functions/statistics/regression.h"
#include "stats_expect.h"

namespace regression_test {

using namespace functions::testing;
using core::CellError;
using functions::FunctionArg;

constexpr CellError NA = CellError::NA;
constexpr CellError NUM = CellError::Num;

// Six observations of two variables. The expected fits below were solved
// exactly (rational normal equations, square roots to 40 digits) outside
// this code base.
const std::vector<double> kX1 = {1, 2, 3, 4, 5, 6};
const std::vector<double> kX2 = {2, 1, 4, 3, 7, 5};
FunctionArg y_column() { return numbers_column({3, 4, 8, 9, 13, 15}); }
FunctionArg y_row() { return numbers_row({3, 4, 8, 9, 13, 15}); }

// Observations as rows, one column per variable.
FunctionArg x_columns(const std::vector<std::vector<double>>& variables) {
  size_t n = variables.front().size();
  std::vector<core::Value> cells;
  for (size_t i = 0; i < n; ++i) {
    for (const auto& v : variables) cells.push_back(num(v[i]));
  }
  return referenced(grid(n, variables.size(), std::move(cells)));
}

// Observations as columns, one row per variable.
FunctionArg x_rows(const std::vector<std::vector<double>>& variables) {
  std::vector<core::Value> cells;
  for (const auto& v : variables) {
    for (double x : v) cells.push_back(num(x));
  }
  return referenced(grid(variables.size(), variables.front().size(), std::move(cells)));
}

FunctionArg flag(bool b) { return direct(boolean(b)); }

// The statistics block of the two-variable fit with a constant.
const std::vector<Want> kTwoVariableBlock = {
    0.47155361050328228,
    2.0831509846827133,
    -0.35339168490153173,  // m2, m1, b
    0.17161904816363275,
    0.19816860731068144,
    0.47813401806707976,  // their standard errors
    0.99321341227957266,
    0.50634198203556012,
    NA,  // r², se of y
    219.52418207681366,
    3.0,
    NA,  // F, df
    112.56418672501823,
    0.76914660831509847,
    NA,  // SS regression, SS residual
};

// Well-conditioned fits hold every statistic to 1e-12 of the exact values.
constexpr double kExact = 1e-12;

TEST(Linest, StatisticsBlockOfTwoVariables) {
  EXPECT_TRUE(matches_array(call("LINEST", {y_column(), x_columns({kX1, kX2}), flag(true), flag(true)}), 5, 3,
                            kTwoVariableBlock, kExact));
  // known_ys as a row: each row of known_xs is one variable.
  EXPECT_TRUE(matches_array(call("LINEST", {y_row(), x_rows({kX1, kX2}), flag(true), flag(true)}), 5, 3,
                            kTwoVariableBlock, kExact));
  // Without stats: the first row only.
  EXPECT_TRUE(matches_array(call("LINEST", {y_column(), x_columns({kX1, kX2})}), 1, 3,
                            {0.47155361050328228, 2.0831509846827133, -0.35339168490153173}));
}

TEST(Linest, ThroughTheOrigin) {
  EXPECT_TRUE(matches_array(call("LINEST", {y_column(), x_columns({kX1, kX2}), flag(false), flag(true)}), 5,
                            3,
                            {
                                0.45030674846625767,
                                2.0233128834355828,
                                0.0,  //
                                0.1593096911783413,
                                0.17030922365203318,
                                NA,  // no constant, no error for it
                                0.99838793891136927,
                                0.47676054104438269,
                                NA,  // r² against y², not (y - ȳ)²
                                1238.6477732793522,
                                4.0,
                                NA,  //
                                563.09079754601227,
                                0.90920245398773006,
                                NA,
                            },
                            kExact));
}

TEST(Linest, CollinearColumnIsDropped) {
  std::vector<double> twice(kX1.size());
  for (size_t i = 0; i < kX1.size(); ++i) twice[i] = 2 * kX1[i];
  // The second column is twice the first: it gets coefficient and standard
  // error 0, the others fit as without it, and df counts two variables.
  EXPECT_TRUE(
      matches_array(call("LINEST", {y_column(), x_columns({kX1, twice, kX2}), flag(true), flag(true)}), 5, 4,
                    {
                        0.47155361050328228,
                        0.0,
                        2.0831509846827133,
                        -0.35339168490153173,  //
                        0.17161904816363275,
                        0.0,
                        0.19816860731068144,
                        0.47813401806707976,  //
                        0.99321341227957266,
                        0.50634198203556012,
                        NA,
                        NA,  //
                        219.52418207681366,
                        3.0,
                        NA,
                        NA,  //
                        112.56418672501823,
                        0.76914660831509847,
                        NA,
                        NA,
                    }));
}

// Wampler's exact quintic y = 1 + x + x² + x³ + x⁴ + x⁵ at x = 0 … 20: the
// powers are nearly collinear, so a fit through the normal equations keeps
// only a few digits of the coefficients, all of which are 1. With and
// without the constant (then y − 1 is fitted), and with a known_ys row.
TEST(Linest, IllConditionedPolynomialKeepsItsDigits) {
  std::vector<std::vector<double>> powers(5);
  std::vector<core::Value> ys, ys_less_one;
  for (int x = 0; x <= 20; ++x) {
    double y = 1, p = 1;
    for (auto& column : powers) {
      p *= x;
      column.push_back(p);
      y += p;
    }
    ys.push_back(num(y));
    ys_less_one.push_back(num(y - 1));
  }
  struct Case {
    FunctionArg known_ys, known_xs;
    bool constant;
  } cases[] = {
      {referenced(grid(21, 1, ys)), x_columns(powers), true},
      {referenced(grid(1, 21, ys)), x_rows(powers), true},
      {referenced(grid(21, 1, ys_less_one)), x_columns(powers), false},
  };
  for (const Case& c : cases) {
    const std::vector<Want> ones = {1.0, 1.0, 1.0, 1.0, 1.0, c.constant ? 1.0 : 0.0};
    EXPECT_TRUE(
        matches_array(call("LINEST", {c.known_ys, c.known_xs, flag(c.constant)}), 1, 6, ones, 1e-9));
    // The fitted values are the data, to the digits of the largest term.
    const core::Value fitted = call("TREND", {c.known_ys, c.known_xs, FunctionArg{}, flag(c.constant)});
    ASSERT_TRUE(fitted.is_array());
    const std::vector<core::Value>& want = c.constant ? ys : ys_less_one;
    for (size_t i = 0; i < want.size(); ++i)
      EXPECT_NEAR(fitted.as_array().data[i].as_number(), want[i].as_number(), 1e-6) << i;
  }
}

// Columns that repeat another up to the rounding of their own values are
// dropped, however large their offset; columns merely small beside the others
// are kept.
TEST(Linest, CollinearityFollowsEachColumnsOwnScale) {
  std::vector<double> offset(kX1.size()), scaled(kX1.size()), tiny(kX2.size());
  for (size_t i = 0; i < kX1.size(); ++i) {
    offset[i] = 1e6 + kX1[i];
    scaled[i] = 3.1 * offset[i];
    tiny[i] = 1e-9 * kX2[i];
  }
  const core::Value near_copy = call("LINEST", {y_column(), x_columns({offset, scaled}), flag(true), flag(true)});
  ASSERT_TRUE(near_copy.is_array());
  EXPECT_TRUE(matches(near_copy.as_array().data[0], 0.0)) << "the copy is dropped";
  EXPECT_TRUE(matches(near_copy.as_array().data[3], 0.0)) << "its standard error is 0";
  EXPECT_TRUE(matches(near_copy.as_array().data[3 * 3 + 1], 4.0)) << "df counts one variable";
  // The tiny column is kept: m2 is the two-variable fit's, scaled up.
  EXPECT_TRUE(matches_array(call("LINEST", {y_column(), x_columns({kX1, tiny})}), 1, 3,
                            {0.47155361050328228e9, 2.0831509846827133, -0.35339168490153173}, 1e-9));
}

TEST(Linest, SmallAndDegenerateFits) {
  struct Case {
    std::vector<FunctionArg> args;
    uint64_t rows, cols;
    std::vector<Want> want;
    const char* note;
  };
  std::vector<Case> cases = {
      {{numbers_column({2, 4, 6})}, 1, 2, {2.0, 0.0}, "x defaults to 1, 2, 3"},
      {{numbers_column({1, 2, 3}), numbers_column({1, 2, 3}), flag(true), flag(true)},
       5,
       2,
       {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, NUM, 1.0, 2.0, 0.0},
       "a perfect fit: F is #NUM! because MSE is 0"},
      {{y_column(), numbers_column({1, 2, 3, 4, 5, 6}), flag(true), flag(true)},
       5,
       2,
       {2.5142857142857143, -0.13333333333333333, 0.1965692137195266, 0.76552710339461269,
        0.97613445378151261, 0.82230801783180747, 163.6056338028169, 4.0, 110.62857142857143,
        2.7047619047619048},
       "one variable"},
      // Two observations, two variables: centred, they span one direction, so
      // the second variable is dropped and no degree of freedom is left.
      {{numbers_column({1, 3}), referenced(grid(2, 2, {num(1), num(5), num(2), num(3)})), flag(true),
        flag(true)},
       5,
       3,
       {0.0, 2.0, -1.0, 0.0, NUM, NUM, 1.0, NUM, NA, NUM, 0.0, NA, 2.0, 0.0, NA},
       "df 0"},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(matches_array(call("LINEST", c.args), c.rows, c.cols, c.want)) << c.note;
}

TEST(Linest, Logest) {
  FunctionArg gy = numbers_column({2.1, 4.3, 7.9, 16.5, 33});
  FunctionArg gx = numbers_column({1, 2, 3, 4, 5});
  // The statistics rows are those of the fit of ln y.
  EXPECT_TRUE(matches_array(call("LOGEST", {gy, gx, flag(true), flag(true)}), 5, 2,
                            {1.9845428377347526, 1.0589637931244544, 0.010449384824056547,
                             0.034656688751429441, 0.99930317096170315, 0.033043856191616509,
                             4302.2166817450945, 3.0, 4.6975750445409759, 0.0032756892960366981}));
  EXPECT_TRUE(matches_array(call("LOGEST", {gy, gx, flag(false)}), 1, 2, {2.0157944055353235, 1.0}))
      << "without a constant b shows as 1";
  EXPECT_TRUE(
      matches_array(call("LINEST", {gy, gx, flag(false), flag(true)}), 5, 2,
                    {4.8254545454545455, 0.0, 0.86834315492824828, NA, 0.88532493388703985,
                     6.4398051918587497, 30.881165850471962, 4.0, 1280.6756363636364, 165.88436363636363}))
      << "LINEST without a constant puts 0 and #N/A in the last column";
  EXPECT_TRUE(matches(call("LOGEST", {numbers_column({1, 0, 2})}), NUM));
  EXPECT_TRUE(matches(call("LOGEST", {numbers_column({1, -2, 2})}), NUM));
}

TEST(Trend, PredictionsAtNewX) {
  // One variable: every element of new_xs is an x, and the result takes its shape.
  EXPECT_TRUE(
      matches_array(call("TREND", {y_column(), numbers_column({1, 2, 3, 4, 5, 6}), numbers_column({7, 8})}),
                    2, 1, {17.466666666666667, 19.980952380952381}));
  EXPECT_TRUE(matches_array(
      call("TREND", {y_column(), numbers_column({1, 2, 3, 4, 5, 6}), numbers_row({7, 8, -2.5})}), 1, 3,
      {17.466666666666667, 19.980952380952381, -6.419047619047619}));
  // Two variables: a row of new_xs per prediction for column data...
  FunctionArg new_rows = referenced(grid(3, 2, {num(7), num(8), num(8), num(6), num(0.5), num(-1)}));
  EXPECT_TRUE(matches_array(call("TREND", {y_column(), x_columns({kX1, kX2}), new_rows}), 3, 1,
                            {18.00109409190372, 19.141137855579869, 0.21663019693654267}));
  // ...and a column of new_xs per prediction for row data.
  FunctionArg new_cols = referenced(grid(2, 3, {num(7), num(8), num(0.5), num(8), num(6), num(-1)}));
  EXPECT_TRUE(matches_array(call("TREND", {y_row(), x_rows({kX1, kX2}), new_cols}), 1, 3,
                            {18.00109409190372, 19.141137855579869, 0.21663019693654267}));
  // Without new_xs: the fitted values in known_ys's shape.
  EXPECT_TRUE(matches_array(call("TREND", {y_row()}), 1, 6,
                            {2.380952380952381, 4.8952380952380952, 7.4095238095238095, 9.9238095238095238,
                             12.438095238095238, 14.952380952380952}));
  // An omitted known_xs defaults to 1, 2, 3.
  EXPECT_TRUE(matches_array(
      call("TREND", {numbers_column({1, 2, 3}), direct(empty()), numbers_column({4, 5})}), 2, 1, {4.0, 5.0}));
}

TEST(Trend, Growth) {
  FunctionArg gy = numbers_column({2.1, 4.3, 7.9, 16.5, 33});
  FunctionArg gx = numbers_column({1, 2, 3, 4, 5});
  EXPECT_TRUE(matches_array(call("GROWTH", {gy, gx, numbers_column({6, 7})}), 2, 1,
                            {64.691017019114602, 128.38209449106087}));
  EXPECT_TRUE(matches_array(
      call("GROWTH", {gy}), 5, 1,
      {2.1015590110655622, 4.1706338834870911, 8.2768016022881832, 16.425667339172538, 32.59744047296851}));
  EXPECT_TRUE(matches_array(call("GROWTH", {gy, gx, direct(num(6)), flag(false)}), 1, 1, {67.09303120738703}))
      << "through (0, 1)";
  EXPECT_TRUE(matches_array(call("GROWTH", {numbers_column({6, 18, 54}), direct(empty()), direct(num(4))}), 1,
                            1, {162.0}))
      << "powers of 3; one new x gives a 1 x 1 result";
  EXPECT_TRUE(matches(call("GROWTH", {numbers_column({2, 0, 3})}), NUM));
}

TEST(Regression, BadInput) {
  FunctionArg three = numbers_column({1, 2, 3});
  struct Case {
    const char* name;
    std::vector<FunctionArg> args;
    Want want;
    const char* note;
  };
  std::vector<Case> cases = {
      {"LINEST", {column({num(1), txt("2"), num(3)})}, CellError::Value, "text in known_ys"},
      {"LINEST", {column({num(1), err(CellError::Div0), num(3)})}, CellError::Div0, "an error in known_ys"},
      {"LINEST", {three, column({num(1), empty(), num(3)})}, CellError::Value, "a blank in known_xs"},
      {"LINEST", {three, column({num(1), err(CellError::Ref), txt("x")})}, CellError::Ref, ""},
      {"LINEST", {three, referenced(empty())}, CellError::Ref, "a reference to an empty cell is given"},
      {"LINEST", {three, numbers_column({1, 2})}, CellError::Ref, "too few rows"},
      {"LINEST", {numbers_row({1, 2, 3}), numbers_row({1, 2})}, CellError::Ref, "too few columns"},
      {"LINEST", {three, three, direct(txt("maybe"))}, CellError::Value, "const"},
      {"LINEST", {three, three, flag(true), direct(err(CellError::NA))}, CellError::NA, "stats"},
      {"TREND", {three, three, direct(empty()), direct(txt("x"))}, CellError::Value, "const"},
      {"TREND", {three, three, column({num(4), txt("x")})}, CellError::Value, "text in new_xs"},
      {"TREND", {three, three, column({num(4), err(CellError::Null)})}, CellError::Null, ""},
      {"TREND",
       {numbers_column({1, 2, 3, 5}),
        referenced(grid(4, 3,
                        {num(1), num(0), num(2), num(2), num(1), num(0), num(3), num(5), num(1), num(4),
                         num(2), num(2)})),
        referenced(grid(1, 2, {num(1), num(2)}))},
       CellError::Ref,
       "three variables against two new columns"},
      {"GROWTH",
       {three, three, referenced(grid(1, 1, {num(4)})), direct(err(CellError::Name))},
       CellError::Name,
       ""},
  };
  for (const Case& c : cases) EXPECT_TRUE(matches(call(c.name, c.args), c.want)) << c.name << ": " << c.note;
}

// More variables than observations, or a known_xs wider than any sensible
// model, is refused with #NUM! before the k-by-k work starts: a single y
// against 200,000 columns would otherwise ask for two 200,000-square matrices.
TEST(Regression, TooManyVariablesAreRefused) {
  std::vector<core::Value> wide(200000, num(1));
  FunctionArg wide_row = referenced(grid(1, 200000, std::move(wide)));
  for (const char* name : {"LINEST", "LOGEST", "TREND", "GROWTH"}) {
    EXPECT_TRUE(matches(call(name, {direct(num(2)), wide_row}), NUM)) << name;
    EXPECT_TRUE(matches(
        call(name, {numbers_column({1, 2, 3}), referenced(grid(3, 4, std::vector<core::Value>(12, num(2))))}),
        NUM))
        << name << ": four variables, three observations";
  }

  // The cap, on data with enough observations: kMaxRegressors variables fit,
  // one more is refused.
  const size_t n = functions::kMaxRegressors + 40;
  auto pseudo_random = [](uint64_t& state) {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    return static_cast<double>(state % 1000) / 10;
  };
  for (size_t k : {functions::kMaxRegressors, functions::kMaxRegressors + 1}) {
    uint64_t state = 0x9e3779b97f4a7c15ull;
    std::vector<core::Value> xs, ys;
    for (size_t i = 0; i < n; ++i) {
      for (size_t j = 0; j < k; ++j) xs.push_back(num(pseudo_random(state)));
      ys.push_back(num(pseudo_random(state)));
    }
    core::Value got = call("LINEST", {referenced(grid(n, 1, std::move(ys))),
                                      referenced(grid(n, k, std::move(xs))), flag(true), flag(true)});
    if (k == functions::kMaxRegressors) {
      ASSERT_TRUE(got.is_array());
      EXPECT_EQ(got.as_array().cols, k + 1);
      EXPECT_TRUE(matches(got.as_array().at(3, 1), static_cast<double>(n - k - 1))) << "df";
    } else {
      EXPECT_TRUE(matches(got, NUM));
    }
  }
}

TEST(Regression, FitDirectly) {
  // y = 1 + 2 x1 - x2 exactly: every statistic of a perfect fit.
  std::vector<double> ys = {2, 4, 0, 7, 5};
  std::vector<double> xs = {1, 1, 2, 1, 3, 7, 4, 2, 5, 6};
  auto fit = functions::fit_linear_model(ys, xs, 2, true);
  ASSERT_TRUE(fit.ok());
  EXPECT_TRUE(matches(core::Value::number((*fit).coefficients[0]), 2.0));
  EXPECT_TRUE(matches(core::Value::number((*fit).coefficients[1]), -1.0));
  EXPECT_TRUE(matches(core::Value::number((*fit).intercept), 1.0));
  EXPECT_NEAR((*fit).ss_resid, 0.0, 1e-20);
  EXPECT_EQ((*fit).df, 2.0);
  EXPECT_FALSE(functions::fit_linear_model({}, {}, 1, true).ok());
  EXPECT_FALSE(functions::fit_linear_model(ys, xs, 3, true).ok()) << "rows of the wrong length";
}

}  // namespace regression_test
