// Regression against LINEST with statistics and the t and F functions.

#include <gtest/gtest.h>

#include "analysis/tools.h"
#include "analysis_fixture.h"

using namespace analysis_testing;
using core::CellError;
using nlohmann::json;

namespace {

// A generated data set with y in column A and the X variables from column B on is put through
// analysis_regression, and the same numbers go to LINEST as the reference. The tests address the
// report by fixed cells: fit statistics in rows 4 to 6, the variance table in rows 11 to 13, the
// intercept in row 16 and one row per slope below it. Optional residual and probability tables
// follow further down. The remaining tests use small fixed columns for exact fits, refusals and
// nearly collinear powers.
struct RegressionData {
  model::Workbook wb = book();
  // n is the number of observations and k the number of X columns. Both must be set before the
  // constructor body runs, since its loops depend on them.
  size_t n, k;
  std::vector<double> y;
  std::vector<std::vector<double>> xs;  // by column
  RegressionData(size_t n_, size_t k_) : n(n_), k(k_) {
    for (size_t j = 0; j < k; ++j) {
      xs.push_back(normal_sample(uint32_t(70 + j), n, double(j), 1 + double(j)));
      // The column name is a single letter, so k can be at most 25, which ends at Z.
      put_column(wb, std::string(1, char('B' + j)) + "1", xs.back());
    }
    // y starts as noise and then gains a slope of j - 1.5 for each variable: -1.5, -0.5 and 0.5
    // for three of them.
    y = normal_sample(69, n, 0, 0.5);
    for (size_t i = 0; i < n; ++i)
      for (size_t j = 0; j < k; ++j) y[i] += (double(j) - 1.5) * xs[j][i];
    y[0] += 3;
    // y goes to the sheet only now, after the slopes and the shift of the first point have been
    // added. Written earlier, the sheet would differ from the vector given to LINEST.
    put_column(wb, "A1", y);
  }
  // For n = 60 and k = 3 this is B1:D60.
  std::string x_range() const { return "B1:" + std::string(1, char('B' + k - 1)) + std::to_string(n); }
  std::string y_range() const { return "A1:A" + std::to_string(n); }

  // LINEST(y, x, constant, TRUE) as an array of 5 rows by k + 1 columns.
  core::Array linest(bool constant) const {
    std::vector<core::Value> ys, xv;
    for (double v : y) ys.push_back(core::Value::number(v));
    // The matrix is filled row by row, one observation after another, although xs is stored by
    // column. Swapping the loops would scramble the observations.
    for (size_t i = 0; i < n; ++i)
      for (size_t j = 0; j < k; ++j) xv.push_back(core::Value::number(xs[j][i]));
    const core::Value args[] = {core::Value::array(core::array_column(ys)),
                                core::Value::array(*core::array_new(n, k, xv)),
                                core::Value::boolean(constant), core::Value::boolean(true)};
    const core::Value v = analysis::call_sheet_function("LINEST", args);
    // A fatal ASSERT cannot be used here, because it returns without a value and this function
    // must return an array.
    EXPECT_TRUE(v.is_array());
    return v.as_array();
  }
};

}  // namespace

TEST(AnalysisRegression, AgreesWithLinest) {
  RegressionData d(60, 3);
  for (bool constant : {true, false}) {
    // The tool's option is the reverse of LINEST's third argument, hence the negation.
    auto r = analysis::analysis_regression(
        &d.wb,
        {{"inputY", d.y_range()}, {"inputX", d.x_range()}, {"constantZero", !constant}, {"confidence", 90}});
    ASSERT_TRUE(r) << r.error().message;
    const core::Array l = d.linest(constant);
    auto at = [&](size_t row, size_t col) { return l.at(row, col).as_number(); };
    const size_t k = d.k;
    // LINEST lists slopes last variable first, the intercept last.
    for (size_t j = 1; j <= k; ++j) {
      // With k = 3, the first variable is in report row 17 but in LINEST column 2.
      expect_close(num_at(*r, uint32_t(16 + j), 1), at(0, k - j), 1e-10, "coefficient");
      expect_close(num_at(*r, uint32_t(16 + j), 2), at(1, k - j), 1e-10, "standard error");
      const double t = at(0, k - j) / at(1, k - j);
      expect_close(num_at(*r, uint32_t(16 + j), 3), t, 1e-9, "t");
      // These are the residual degrees of freedom: 60 - 4 = 56 with a constant and 60 - 3 = 57
      // without.
      const double df = at(3, 1);
      expect_close(num_at(*r, uint32_t(16 + j), 4), sheet_fn("T.DIST.2T", {}, {std::fabs(t), df}), 1e-9, "p");
      // T.INV.2T takes both tails together, so a 90% interval needs 0.1.
      const double t90 = sheet_fn("T.INV.2T", {}, {0.1, df});
      expect_close(num_at(*r, uint32_t(16 + j), 7), at(0, k - j) - t90 * at(1, k - j), 1e-9, "lower 90");
    }
    expect_close(num_at(*r, 16, 1), at(0, k), 1e-10, "intercept");
    if (constant) {
      expect_close(num_at(*r, 16, 2), at(1, k), 1e-10, "intercept error");
    } else {
      // Without a constant the intercept is fixed at 0 and not estimated, so its error, t, p and
      // all four bounds are #N/A.
      for (uint32_t c = 2; c <= 8; ++c) EXPECT_TRUE(error_at(*r, 16, c, CellError::NA));
    }
    expect_close(num_at(*r, 4, 1), at(2, 0), 1e-10, "R Square");
    expect_close(num_at(*r, 6, 1), at(2, 1), 1e-10, "Standard Error");
    expect_close(num_at(*r, 11, 4), at(3, 0), 1e-9, "F");
    EXPECT_EQ(num_at(*r, 12, 1), at(3, 1));
    expect_close(num_at(*r, 11, 2), at(4, 0), 1e-10, "SSR");
    expect_close(num_at(*r, 12, 2), at(4, 1), 1e-10, "SSE");
    expect_close(num_at(*r, 11, 5), sheet_fn("F.DIST.RT", {}, {at(3, 0), double(k), at(3, 1)}), 1e-9,
                 "sig F");
    // The total loses one degree of freedom to the mean only when there is a constant.
    EXPECT_EQ(num_at(*r, 13, 1), constant ? 59 : 60);
    EXPECT_EQ(text_at(*r, 15, 7), "Lower 90.0%");
    EXPECT_EQ(text_at(*r, 15, 8), "Upper 90.0%");
    EXPECT_EQ(text_at(*r, 17, 0), "X Variable 1");
  }
}

TEST(AnalysisRegression, ResidualAndProbabilityTables) {
  RegressionData d(8, 1);
  // Asking for standardized residuals is enough to get the residual table; the plain residuals
  // option is not set.
  auto r = analysis::analysis_regression(&d.wb, {{"inputY", d.y_range()},
                                                 {"inputX", d.x_range()},
                                                 {"standardizedResiduals", true},
                                                 {"normalProbability", true}});
  ASSERT_TRUE(r);
  // This is the title row of the extra tables. With one X variable the coefficients end at row 17,
  // and these tables begin four rows later.
  const uint32_t p = 21;
  EXPECT_EQ(text_at(*r, p, 0), "RESIDUAL OUTPUT");
  EXPECT_EQ(text_at(*r, p + 2, 1), "Predicted Y");
  EXPECT_EQ(text_at(*r, p + 2, 3), "Standard Residuals");
  EXPECT_EQ(text_at(*r, p, 5), "PROBABILITY OUTPUT");
  const double b0 = num_at(*r, 16, 1), b1 = num_at(*r, 17, 1);
  const double sse = num_at(*r, 12, 2);
  std::vector<double> sorted = d.y;
  std::sort(sorted.begin(), sorted.end());
  for (uint32_t i = 0; i < 8; ++i) {
    const double predicted = b0 + b1 * d.xs[0][i];
    EXPECT_EQ(num_at(*r, p + 3 + i, 0), i + 1);
    expect_close(num_at(*r, p + 3 + i, 1), predicted, 1e-12, "predicted");
    // The divisor is sqrt(SSE / (n - 1)), with 7 for eight observations, not the 6 residual
    // degrees of freedom.
    expect_close(num_at(*r, p + 3 + i, 3), (d.y[i] - predicted) / std::sqrt(sse / 7), 1e-10, "standardized");
    // Each percentile is the middle of its share of the sample: 6.25, 18.75 and so on up to 93.75.
    // The y values beside them are sorted on their own, independent of the observation numbers.
    expect_close(num_at(*r, p + 3 + i, 5), 100 * (i + 0.5) / 8, 1e-15, "percentile");
    EXPECT_EQ(num_at(*r, p + 3 + i, 6), sorted[i]);
  }
  auto only_probability = analysis::analysis_regression(
      &d.wb, {{"inputY", d.y_range()}, {"inputX", d.x_range()}, {"normalProbability", true}});
  ASSERT_TRUE(only_probability);
  // With no residual table to its left, the probability table moves from column 5 to column 0.
  EXPECT_EQ(text_at(*only_probability, p, 0), "PROBABILITY OUTPUT");
}

TEST(AnalysisRegression, ExactFitGivesErrorCells) {
  model::Workbook wb = book();
  put_column(wb, "A1", {3, 5, 7, 9});
  put_column(wb, "B1", {1, 2, 3, 4});
  // The points lie exactly on y = 2x + 1, so the residual sum of squares is 0. The standard error
  // is then 0, and F, t, their probabilities and the standardized residuals all divide by zero.
  // The coefficients themselves stay valid.
  auto r = analysis::analysis_regression(
      &wb, {{"inputY", "A1:A4"}, {"inputX", "B1:B4"}, {"residuals", true}, {"standardizedResiduals", true}});
  ASSERT_TRUE(r);
  EXPECT_EQ(num_at(*r, 6, 1), 0);
  EXPECT_EQ(num_at(*r, 5, 1), 1);
  EXPECT_TRUE(error_at(*r, 11, 4, CellError::Div0));
  EXPECT_TRUE(error_at(*r, 11, 5, CellError::Div0));
  EXPECT_TRUE(error_at(*r, 17, 3, CellError::Div0));
  EXPECT_TRUE(error_at(*r, 17, 4, CellError::Div0));
  EXPECT_TRUE(error_at(*r, 24, 3, CellError::Div0));
  EXPECT_EQ(num_at(*r, 17, 1), 2);
}

TEST(AnalysisRegression, RefusalsInOrder) {
  model::Workbook wb = book();
  put_column(wb, "A1", {1, 2, 3, 4});
  put_column(wb, "B1", {1, 2, 3, 4});
  put_column(wb, "C1", {2, 4, 6, 8});
  put_column(wb, "D1", {5, 5, 5, 5});
  put_column(wb, "E1", {1, kBlank, 3, 4});
  // B1:R4 has 17 columns, one too many. Two rows are used up by an intercept and a slope, which
  // leaves no degrees of freedom. Column C is twice column B, and the constant column D repeats
  // the intercept's column of ones, so both are collinear.
  struct Case {
    json params;
    std::string message;
  } cases[] = {
      {{{"inputX", "B1:B4"}}, "missing `inputY` (the input range)"},
      {{{"inputY", "A1:A4"}}, "missing `inputX` (the input range)"},
      {{{"inputY", "A1:B4"}, {"inputX", "B1:B4"}}, "Input Y range must be a single column."},
      {{{"inputY", "A1:A4"}, {"inputX", "B1:B3"}},
       "Input Y range and input X range must have the same number of rows."},
      {{{"inputY", "A1:A4"}, {"inputX", "B1:R4"}}, "Input X range must have 16 columns or fewer."},
      {{{"inputY", "E1:E4"}, {"inputX", "B1:B4"}}, "Input range contains non-numeric data."},
      {{{"inputY", "A1:A2"}, {"inputX", "B1:B2"}}, "Too few observations for this many X variables."},
      {{{"inputY", "A1:A4"}, {"inputX", "B1:C4"}},
       "The X variables are collinear; the regression can't be computed."},
      {{{"inputY", "A1:A4"}, {"inputX", "D1:D4"}},
       "The X variables are collinear; the regression can't be computed."},
      {{{"inputY", "A1:A4"}, {"inputX", "B1:B4"}, {"confidence", 0}},
       "the confidence level must be between 0 and 100"},
  };
  for (const Case& c : cases) {
    auto got = analysis::analysis_regression(&wb, c.params);
    ASSERT_FALSE(got) << c.params;
    EXPECT_EQ(got.error().message, c.message) << c.params;
  }
  // The short keys y and x work as well. Two rows are enough here because only the slope is
  // estimated, which leaves one degree of freedom.
  EXPECT_TRUE(analysis::analysis_regression(&wb, {{"y", "A1:A2"}, {"x", "B1:B2"}, {"constantZero", true}}));
}

// The exact quintic y = 1 + x + … + x⁵ at x = 0 … 20: its powers are nearly
// collinear, and every coefficient (and the intercept) is 1.
TEST(AnalysisRegression, IllConditionedPolynomialKeepsItsDigits) {
  model::Workbook wb = book();
  std::vector<double> y;
  std::vector<std::vector<double>> powers(5);
  for (int x = 0; x <= 20; ++x) {
    double sum = 1, p = 1;
    // p grows by one factor of x per column, giving x to x⁵, and sum starts at 1 for the
    // intercept. At x = 20 the total is 3368421, so all inputs are whole numbers that a double
    // holds exactly.
    for (auto& column : powers) {
      p *= x;
      column.push_back(p);
      sum += p;
    }
    y.push_back(sum);
  }
  put_column(wb, "A1", y);
  for (size_t j = 0; j < powers.size(); ++j) put_column(wb, std::string(1, char('B' + j)) + "1", powers[j]);
  auto r = analysis::analysis_regression(&wb, {{"inputY", "A1:A21"}, {"inputX", "B1:F21"}});
  ASSERT_TRUE(r) << r.error().message;
  // Row 16 is the intercept and rows 17 to 21 are the five slopes.
  for (uint32_t row = 16; row <= 21; ++row) EXPECT_NEAR(num_at(*r, row, 1), 1.0, 1e-9) << "coefficient row " << row;
}
