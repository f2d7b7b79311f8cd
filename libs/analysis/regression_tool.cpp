/*
 * Fits a linear regression of one Y column on up to 16 X columns and lays the result out as a grid
 * of report cells. Control runs one way: resolve and check both ranges, read them as plain
 * numbers, fit, then write the summary, the ANOVA table, the coefficient rows and the optional
 * residual and probability tables. The coefficients come from fit_linear_model; the predictions
 * and sums of squares are worked out here. Probabilities and critical values come from worksheet
 * functions called by name.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "analysis/input_readers.h"
#include "analysis/sheet_function.h"
#include "analysis/tool_params.h"
#include "analysis/tools.h"
#include "functions/statistics/regression.h"

namespace analysis {

namespace {

using core::CellError;

// The refusal message in analysis_regression spells out the number 16, so the two must change
// together.
inline constexpr size_t kMaxXColumns = 16;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The first two vectors hold k + 1 entries with the intercept in slot 0, so X variable j sits at j
// + 1; predicted holds one entry per observation.
struct RegressionFit {
  std::vector<double> coefficients;  // b0, b1, ..., bk
  std::vector<double> std_errors;
  std::vector<double> predicted;
  double sse = 0, ssr = 0;
  double df_reg = 0, df_res = 0, df_total = 0;
};

// The worksheet fit, with the report's conventions: the intercept first, and
// none when an X variable is collinear with the others (the tool reports
// that instead of dropping it).
std::optional<RegressionFit> fit_regression(std::span<const double> y, std::span<const double> xs, size_t k,
                                            bool constant) {
  const size_t n = y.size();
  const double count = double(n);
  const core::CellResult<functions::LinearFit> fitted = functions::fit_linear_model(y, xs, k, constant);
  if (!fitted) return std::nullopt;
  const functions::LinearFit& linear = *fitted;
  // Fewer kept columns than given means that the fit dropped a collinear one, which the caller
  // reports as a failure.
  if (linear.kept < k) return std::nullopt;

  RegressionFit fit;
  fit.coefficients.assign(k + 1, 0.0);
  fit.coefficients[0] = linear.intercept;
  for (size_t j = 0; j < k; ++j) fit.coefficients[j + 1] = linear.coefficients[j];
  // Without an intercept the sums of squares are taken about zero, so y_mean stays 0 and the total
  // degrees of freedom are n instead of n - 1.
  double y_mean = 0;
  if (constant) {
    for (double v : y) y_mean += v;
    y_mean /= count;
  }
  fit.predicted.resize(n);
  for (size_t i = 0; i < n; ++i) {
    double p = fit.coefficients[0];
    // xs is stored observation by observation: with k = 2, the third observation (i = 2) occupies
    // slots 4 and 5.
    for (size_t j = 0; j < k; ++j) p += fit.coefficients[j + 1] * xs[i * k + j];
    fit.predicted[i] = p;
    fit.sse += (y[i] - p) * (y[i] - p);
    fit.ssr += (p - y_mean) * (p - y_mean);
  }
  fit.df_reg = double(k);
  fit.df_res = linear.df;
  fit.df_total = constant ? count - 1 : count;

  // Slot 0 stays NaN when there is no intercept; the report then writes #N/A across that row
  // without reading it.
  fit.std_errors.assign(k + 1, kNaN);
  for (size_t j = 0; j < k; ++j) fit.std_errors[j + 1] = linear.std_errors[j];
  if (constant) fit.std_errors[0] = linear.intercept_se;
  return fit;
}

// Reads a range as columns, appends their names to names and returns the values interleaved by
// observation. One value that is not a number refuses the whole range.
ToolOutcome<std::vector<double>> column_numbers(const model::Workbook* wb, const whatif::InputRange& range,
                                                bool labels, std::vector<std::string>& names,
                                                const DefaultName& default_name) {
  ToolOutcome<std::vector<InputSeries>> series = read_series(wb, range, false, labels, default_name);
  if (!series) return series.error();
  std::vector<double> out;
  for (const InputSeries& s : *series) names.push_back(s.name);
  // Observation by observation, the layout the fit reads.
  const size_t k = series->size();
  // The length is taken from the first column and used to index the others, so this relies on
  // read_series giving columns of equal length.
  const size_t n = k ? series->front().values.size() : 0;
  out.resize(n * k);
  for (size_t j = 0; j < k; ++j) {
    const std::vector<core::Value>& values = (*series)[j].values;
    for (size_t i = 0; i < n; ++i) {
      if (!values[i].is_number()) return failed_tool(std::string(kNonNumericInput));
      out[i * k + j] = values[i].as_number();
    }
  }
  return out;
}

// Keeps one decimal, so 95 becomes "95.0%".
std::string level_text(double level) {
  char text[48];
  std::snprintf(text, sizeof text, "%.1f%%", level);
  return text;
}

}  // namespace

ToolOutcome<ToolReport> analysis_regression(const model::Workbook* wb, const nlohmann::json& params) {
  const bool labels = tool_param_flag(params, "labels");
  ToolOutcome<whatif::InputRange> y_range = resolve_tool_range(wb, params, {"inputY", "y"});
  if (!y_range) return y_range.error();
  ToolOutcome<whatif::InputRange> x_range = resolve_tool_range(wb, params, {"inputX", "x"});
  if (!x_range) return x_range.error();
  if (y_range->range.cols() != 1) return failed_tool("Input Y range must be a single column.");
  // Row i of both ranges is one observation, so the row counts must match before anything is read.
  if (y_range->range.rows() != x_range->range.rows())
    return failed_tool("Input Y range and input X range must have the same number of rows.");
  if (x_range->range.cols() > kMaxXColumns)
    return failed_tool("Input X range must have 16 columns or fewer.");

  std::vector<std::string> y_names, x_names;
  ToolOutcome<std::vector<double>> y =
      column_numbers(wb, *y_range, labels, y_names, [](size_t) { return std::string("Y"); });
  if (!y) return y.error();
  if (y_names.empty()) return invalid_tool_params("empty input Y range");
  ToolOutcome<std::vector<double>> xs = column_numbers(
      wb, *x_range, labels, x_names, [](size_t j) { return "X Variable " + std::to_string(j + 1); });
  if (!xs) return xs.error();
  const size_t n = y->size();
  const size_t k = x_names.size();
  const bool constant = !tool_param_flag(params, "constantZero");
  // At least one observation must remain beyond the fitted coefficients, or the residual mean
  // square would have nothing to divide by. With two X variables that takes 4 observations with an
  // intercept and 3 without.
  if (constant ? k + 1 >= n : k >= n) return failed_tool("Too few observations for this many X variables.");
  const std::optional<RegressionFit> fitted = fit_regression(*y, *xs, k, constant);
  if (!fitted) return failed_tool("The X variables are collinear; the regression can't be computed.");
  ToolOutcome<std::optional<double>> level_param = tool_confidence_level(params);
  if (!level_param) return level_param.error();
  // The level is a percentage, not a fraction; it is divided by 100 where the critical value is
  // looked up.
  const double level = level_param->value_or(95);
  const RegressionFit& fit = *fitted;

  ToolReport report;
  const double sst = fit.ssr + fit.sse;
  const double mse = fit.sse / fit.df_res;
  // When the total sum of squares is 0 there is no ratio to form, so NaN stands for an undefined R
  // square.
  const double r2 = sst > 0 ? fit.ssr / sst : kNaN;
  report.set_text(0, 0, "SUMMARY OUTPUT");
  report.set_text(2, 0, "Regression Statistics");
  report.set_row(3, "Multiple R", report_number(r2 == 0 ? 0 : std::sqrt(r2), CellError::Div0));
  report.set_row(4, "R Square", report_number(r2, CellError::Div0));
  // Compares mean squares where R square compares sums, so an extra X variable that explains
  // little can lower it.
  report.set_row(5, "Adjusted R Square", report_number(1 - mse / (sst / fit.df_total), CellError::Div0));
  report.set_row(6, "Standard Error", report_number(std::sqrt(mse), CellError::Div0));
  report.set_row(7, "Observations", report_number(double(n)));

  report.set_text(9, 0, "ANOVA");
  const char* anova_heads[] = {"df", "SS", "MS", "F", "Significance F"};
  for (uint32_t c = 0; c < 5; ++c) report.set_text(10, c + 1, anova_heads[c]);
  const double msr = fit.ssr / fit.df_reg;
  const double f = msr / mse;
  report.set_text(11, 0, "Regression");
  report.set_number(11, 1, fit.df_reg);
  report.set_number(11, 2, fit.ssr);
  report.set_number(11, 3, msr);
  report.set_number(11, 4, f, CellError::Div0);
  // A residual mean square of 0 makes F infinite or NaN. It is tested here because the worksheet
  // call would answer #NUM! for such an argument, and the report shows #DIV/0! instead.
  report.set(11, 5,
             std::isfinite(f) ? sheet_function_number("F.DIST.RT", {f, fit.df_reg, fit.df_res})
                              : core::Value::error(CellError::Div0));
  report.set_text(12, 0, "Residual");
  report.set_number(12, 1, fit.df_res);
  report.set_number(12, 2, fit.sse);
  report.set_number(12, 3, mse);
  report.set_text(13, 0, "Total");
  report.set_number(13, 1, fit.df_total);
  report.set_number(13, 2, sst);

  const std::string level_label = level_text(level);
  // The 95% limits are written at any level, followed by a second pair at the chosen one; a level
  // of 99 adds "Lower 99.0%" and "Upper 99.0%".
  const std::string coef_heads[] = {
      "Coefficients",         "Standard Error",      "t Stat", "P-value", "Lower 95%", "Upper 95%",
      "Lower " + level_label, "Upper " + level_label};
  for (uint32_t c = 0; c < 8; ++c) report.set_text(15, c + 1, coef_heads[c]);
  auto number_or_nan = [](const core::Value& v) { return v.is_number() ? v.as_number() : kNaN; };
  // T.INV.2T takes the probability in both tails together, so 95% confidence asks for 0.05. An
  // error result becomes NaN and carries through to the limits computed from it.
  const double t95 = number_or_nan(sheet_function_number("T.INV.2T", {0.05, fit.df_res}));
  const double t_level = number_or_nan(sheet_function_number("T.INV.2T", {1 - level / 100, fit.df_res}));
  for (size_t j = 0; j <= k; ++j) {
    const uint32_t row = uint32_t(16 + j);
    report.set_text(row, 0, j == 0 ? std::string("Intercept") : x_names[j - 1]);
    const double b = fit.coefficients[j];
    report.set_number(row, 1, b);
    // An intercept forced to zero is not estimated: its coefficient shows as 0 and the seven
    // columns after it as #N/A.
    if (j == 0 && !constant) {
      for (uint32_t c = 2; c <= 8; ++c) report.set_error(row, c, CellError::NA);
      continue;
    }
    const double s = fit.std_errors[j];
    const double t = b / s;
    report.set_number(row, 2, s, CellError::Div0);
    report.set_number(row, 3, t, CellError::Div0);
    // The absolute value is passed because T.DIST.2T accepts no negative t; the sign does not
    // matter to a two-tailed probability.
    report.set(row, 4,
               std::isfinite(t) ? sheet_function_number("T.DIST.2T", {std::fabs(t), fit.df_res})
                                : core::Value::error(CellError::Div0));
    report.set_number(row, 5, b - t95 * s);
    report.set_number(row, 6, b + t95 * s);
    report.set_number(row, 7, b - t_level * s);
    report.set_number(row, 8, b + t_level * s);
  }

  const bool residuals = tool_param_flag(params, "residuals");
  const bool standardized = tool_param_flag(params, "standardizedResiduals");
  // The last coefficient row is 16 + k, so starting at k + 20 leaves three empty rows before the
  // optional tables.
  const uint32_t p = uint32_t(k + 20);
  // Asking for standardized residuals alone still writes the whole residual table.
  if (residuals || standardized) {
    report.set_text(p, 0, "RESIDUAL OUTPUT");
    report.set_text(p + 2, 0, "Observation");
    report.set_text(p + 2, 1, "Predicted " + y_names.front());
    report.set_text(p + 2, 2, "Residuals");
    if (standardized) report.set_text(p + 2, 3, "Standard Residuals");
    // Divides by n - 1, not by the residual degrees of freedom, so this spread differs from the
    // Standard Error in the summary whenever X variables and intercept together number more than
    // one.
    const double spread = fit.sse / (double(n) - 1);
    const double s = std::sqrt(spread);
    for (size_t i = 0; i < fit.predicted.size(); ++i) {
      const uint32_t row = p + 3 + uint32_t(i);
      const double e = (*y)[i] - fit.predicted[i];
      report.set_number(row, 0, double(i + 1));
      report.set_number(row, 1, fit.predicted[i]);
      report.set_number(row, 2, e);
      if (!standardized) continue;
      if (spread == 0 || !std::isfinite(s) || !std::isfinite(e))
        report.set_error(row, 3, CellError::Div0);
      else
        report.set_number(row, 3, e / s);
    }
  }
  if (tool_param_flag(params, "normalProbability")) {
    // Places the table one empty column to the right of the residual output, which is four columns
    // wide with standard residuals and three without; with no residual output it starts at column
    // 0.
    const uint32_t c = standardized ? 5 : residuals ? 4 : 0;
    report.set_text(p, c, "PROBABILITY OUTPUT");
    report.set_text(p + 2, c, "Percentile");
    report.set_text(p + 2, c + 1, y_names.front());
    std::vector<double> sorted = *y;
    // strong_order is a total order over doubles, so the sort has a valid ordering for every
    // value, NaN included.
    std::sort(sorted.begin(), sorted.end(), [](double a, double b) { return std::strong_order(a, b) < 0; });
    for (size_t i = 0; i < n; ++i) {
      const uint32_t row = p + 3 + uint32_t(i);
      // Each sorted value stands at the middle of its share of 100: four observations give 12.5,
      // 37.5, 62.5 and 87.5.
      report.set_number(row, c, 100 * (double(i) + 0.5) / double(n));
      report.set_number(row, c + 1, sorted[i]);
    }
  }
  return report;
}

}  // namespace analysis
