/*
 * Computes the F-test for two variances and the three two-sample t-tests, each laid out as a
 * report with fixed rows. Both procedures check alpha before they read the samples, share the
 * heading rows 0 to 5 and go on from row 6 with their own statistics. Probabilities and critical
 * values come from sheet functions called by name, and a test statistic that is not finite puts
 * #DIV/0! in its probability rows while the report is still returned.
 */
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "analysis/input_readers.h"
#include "analysis/sheet_function.h"
#include "analysis/tool_params.h"
#include "analysis/tool_stats.h"
#include "analysis/tools.h"

namespace analysis {

namespace {

using core::CellError;

ToolOutcome<double> read_alpha(const nlohmann::json& params) {
  const std::optional<double> alpha = tool_param_number(params, "alpha");
  // A missing alpha means 0.05. The negated range test also refuses NaN, along with 0 and 1
  // themselves.
  if (!alpha) return 0.05;
  if (!(*alpha > 0 && *alpha < 1)) return invalid_tool_params("alpha must be between 0 and 1");
  return *alpha;
}

void write_sample_heads(ToolReport& report, std::string_view title, const NumberSeries& a,
                        const NumberSeries& b, double m1, double m2, double v1, double v2) {
  // Row 1 stays unset. Callers write from row 6 on, so a row added here would collide with theirs.
  report.set_text(0, 0, title);
  report.set_text(2, 1, a.name);
  report.set_text(2, 2, b.name);
  report.set_row(3, "Mean", report_number(m1), report_number(m2));
  report.set_row(4, "Variance", report_number(v1), report_number(v2));
  report.set_row(5, "Observations", report_number(double(a.numbers.size())),
                 report_number(double(b.numbers.size())));
}

}  // namespace

ToolOutcome<ToolReport> analysis_f_test(const model::Workbook* wb, const nlohmann::json& params) {
  ToolOutcome<double> alpha = read_alpha(params);
  if (!alpha) return alpha.error();
  auto samples = read_two_sample_ranges(wb, params, true);
  if (!samples) return samples.error();
  const auto& [a, b] = *samples;
  const double m1 = mean_or_nan(a.numbers), m2 = mean_or_nan(b.numbers);
  const double v1 = sample_variance_or_nan(a.numbers), v2 = sample_variance_or_nan(b.numbers);
  const double f = v1 / v2;
  const double df1 = double(a.numbers.size()) - 1, df2 = double(b.numbers.size()) - 1;

  ToolReport report;
  write_sample_heads(report, "F-Test Two-Sample for Variances", a, b, m1, m2, v1, v2);
  report.set_row(6, "df", report_number(df1), report_number(df2));
  report.set_row(7, "F", report_number(f, CellError::Div0));
  core::Value p = core::Value::error(CellError::Div0);
  core::Value critical = core::Value::error(CellError::Div0);
  // A second variance of zero makes f infinite, or NaN when both are zero; p and critical then
  // keep the #DIV/0! set above.
  if (std::isfinite(f)) {
    // The tail follows the side of 1 on which f falls: variances 2 and 4 give f = 0.5 and the left
    // tail, 4 and 2 give f = 2 and the right one. Exactly 1 goes right.
    if (f < 1) {
      const core::Value args[] = {core::Value::number(f), core::Value::number(df1), core::Value::number(df2),
                                  core::Value::boolean(true)};
      p = call_sheet_function("F.DIST", args);
      critical = sheet_function_number("F.INV", {*alpha, df1, df2});
    } else {
      p = sheet_function_number("F.DIST.RT", {f, df1, df2});
      critical = sheet_function_number("F.INV.RT", {*alpha, df1, df2});
    }
  }
  report.set_row(8, "P(F<=f) one-tail", p);
  report.set_row(9, "F Critical one-tail", critical);
  return report;
}

ToolOutcome<ToolReport> analysis_t_test(const model::Workbook* wb, const nlohmann::json& params,
                                        std::string_view tool_id) {
  ToolOutcome<double> alpha = read_alpha(params);
  if (!alpha) return alpha.error();
  std::optional<double> h = tool_param_number(params, "hypothesizedDifference");
  if (!h) h = tool_param_number(params, "difference");
  const double hd = h.value_or(0.0);
  const bool paired = tool_id == "tTestPaired";
  // An id that is neither of these two runs as the unequal variances test.
  const bool equal = tool_id == "tTestEqual";
  auto samples = read_two_sample_ranges(wb, params, !paired);
  if (!samples) return samples.error();
  const auto& [a, b] = *samples;
  const double n1 = double(a.numbers.size()), n2 = double(b.numbers.size());
  // The paired branch indexes both samples with one counter, so different lengths must stop here.
  if (paired && a.numbers.size() != b.numbers.size())
    return failed_tool("Input ranges must have the same number of values.");
  const double m1 = mean_or_nan(a.numbers), m2 = mean_or_nan(b.numbers);
  const double v1 = sample_variance_or_nan(a.numbers), v2 = sample_variance_or_nan(b.numbers);

  ToolReport report;
  const char* title = paired  ? "t-Test: Paired Two Sample for Means"
                      : equal ? "t-Test: Two-Sample Assuming Equal Variances"
                              : "t-Test: Two-Sample Assuming Unequal Variances";
  write_sample_heads(report, title, a, b, m1, m2, v1, v2);
  double t = 0, df = 0;
  // First row of the part common to all three tests: row 6 is taken by the pooled variance or the
  // correlation, and the unequal test, which has neither, moves k back to 6.
  uint32_t k = 7;
  if (equal) {
    df = n1 + n2 - 2;
    // Variances weighted by degrees of freedom: n = 3 and 5 with variances 1 and 2 give (2 * 1 + 4
    // * 2) / 6 = 1.67.
    const double pooled = ((n1 - 1) * v1 + (n2 - 1) * v2) / df;
    t = (m1 - m2 - hd) / std::sqrt(pooled * (1 / n1 + 1 / n2));
    report.set_row(6, "Pooled Variance", report_number(pooled));
  } else if (paired) {
    report.set_row(6, "Pearson Correlation", pearson_value(a.numbers, b.numbers));
    std::vector<double> d(a.numbers.size());
    for (size_t i = 0; i < d.size(); ++i) d[i] = a.numbers[i] - b.numbers[i];
    const double md = mean_or_nan(d), vd = sample_variance_or_nan(d);
    t = (md - hd) / (std::sqrt(vd) / std::sqrt(n1));
    df = n1 - 1;
  } else {
    k = 6;
    const double qa = v1 / n1, qb = v2 / n2;
    // Welch's approximation, rounded to a whole number: variances 4 and 9 with n = 4 and 9 give qa
    // = qb = 1, so 4 / (1/3 + 1/8) = 8.73 becomes 9.
    df = std::round((qa + qb) * (qa + qb) / (qa * qa / (n1 - 1) + qb * qb / (n2 - 1)));
    t = (m1 - m2 - hd) / std::sqrt(qa + qb);
  }
  const bool t_ok = std::isfinite(t);
  // The tail functions get the size of t, so swapping the samples leaves both probabilities the
  // same when the hypothesized difference is 0.
  const double abs_t = std::fabs(t);
  const core::Value div0 = core::Value::error(CellError::Div0);
  report.set_row(k, "Hypothesized Mean Difference", report_number(hd));
  report.set_row(k + 1, "df", report_number(df, CellError::Div0));
  report.set_row(k + 2, "t Stat", report_number(t, CellError::Div0));
  report.set_row(k + 3, "P(T<=t) one-tail", t_ok ? sheet_function_number("T.DIST.RT", {abs_t, df}) : div0);
  // Critical values depend on alpha and df alone, so they are asked for even when t is not finite.
  report.set_row(k + 4, "t Critical one-tail", sheet_function_number("T.INV", {1 - *alpha, df}));
  report.set_row(k + 5, "P(T<=t) two-tail", t_ok ? sheet_function_number("T.DIST.2T", {abs_t, df}) : div0);
  report.set_row(k + 6, "t Critical two-tail", sheet_function_number("T.INV.2T", {*alpha, df}));
  return report;
}

}  // namespace analysis
