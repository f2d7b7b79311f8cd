/*
 * Computes a one-way analysis of variance over the groups read from a range and lays the result
 * out as two tables in a report. Parameters are checked first, then the range becomes named number
 * groups, and a first pass over them gives the grand mean. A second pass adds up the spread
 * between and within groups while it writes a summary row for each. The second table is placed
 * below by the group count, and divisions that have no answer become error cells there, while
 * unusable input ends the tool early.
 */
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "analysis/input_readers.h"
#include "analysis/sheet_function.h"
#include "analysis/tool_params.h"
#include "analysis/tools.h"
#include "functions/statistics/moments.h"

namespace analysis {

ToolOutcome<ToolReport> analysis_anova_single(const model::Workbook* wb, const nlohmann::json& params) {
  using core::CellError;
  const std::optional<double> alpha_param = tool_param_number(params, "alpha");
  // The negated test also refuses NaN, for which both comparisons are false.
  if (alpha_param && !(*alpha_param > 0 && *alpha_param < 1))
    return invalid_tool_params("alpha must be between 0 and 1");
  const double alpha = alpha_param.value_or(0.05);

  ToolOutcome<whatif::InputRange> range = resolve_tool_range(wb, params, {"range", "input"});
  if (!range) return range.error();
  ToolOutcome<std::vector<InputSeries>> series =
      read_series(wb, *range, grouped_by_rows(params), tool_param_flag(params, "labels"), spaced_column_name);
  if (!series) return series.error();
  ToolOutcome<std::vector<NumberSeries>> groups = labelled_input_numbers(*series, true);
  if (!groups) return groups.error();
  // Later divisions rely on this check: df_b is at least 1, and each group's mean has a nonzero
  // divisor.
  bool usable = groups->size() >= 2;
  for (const NumberSeries& g : *groups) usable = usable && !g.numbers.empty();
  if (!usable) return failed_tool("Anova needs at least two groups, each with at least one number.");

  const size_t m = groups->size();
  double total_n = 0, grand_sum = 0;
  for (const NumberSeries& g : *groups) {
    total_n += double(g.numbers.size());
    grand_sum += functions::sum_in_order(g.numbers);
  }
  // Weighted by group size, not a mean of means: groups {1, 2, 3} and {5} give 11 / 4 = 2.75, not
  // 3.5.
  const double grand_mean = grand_sum / total_n;

  ToolReport report;
  report.set_text(0, 0, "Anova: Single Factor");
  report.set_text(2, 0, "SUMMARY");
  const char* heads[] = {"Groups", "Count", "Sum", "Average", "Variance"};
  for (uint32_t c = 0; c < 5; ++c) report.set_text(3, c, heads[c]);
  double ssb = 0, ssw = 0;
  for (size_t g = 0; g < m; ++g) {
    const NumberSeries& group = (*groups)[g];
    const double ng = double(group.numbers.size());
    const double sum = functions::sum_in_order(group.numbers);
    const double mean = sum / ng;
    const double ss = functions::squared_deviations(group.numbers, mean);
    // For the groups {1, 2, 3} and {5}, ssb is 3 * 0.75² + 1 * 2.25² = 6.75 and ssw is 2 + 0.
    ssb += ng * (mean - grand_mean) * (mean - grand_mean);
    ssw += ss;
    const uint32_t row = uint32_t(4 + g);
    report.set_text(row, 0, group.name);
    report.set_number(row, 1, ng);
    report.set_number(row, 2, sum);
    report.set_number(row, 3, mean);
    if (ng < 2)
      report.set_error(row, 4, CellError::Div0);
    else
      report.set_number(row, 4, ss / (ng - 1), CellError::Div0);
  }

  // df_w is 0 when each group holds a single number, which leaves no within-group estimate.
  const double df_b = double(m) - 1, df_w = total_n - double(m);
  const double msb = ssb / df_b;
  core::Value msw = core::Value::error(CellError::Div0);
  double msw_number = std::numeric_limits<double>::quiet_NaN();
  if (std::isfinite(ssw) && std::isfinite(df_w) && df_w != 0) {
    msw_number = ssw / df_w;
    msw = report_number(msw_number);
    if (!std::isfinite(msw_number)) msw_number = std::numeric_limits<double>::quiet_NaN();
  }
  // A zero spread within the groups makes f infinite or NaN here, and the finiteness test below
  // then gives div0 as the p-value.
  const double f = msw.is_number() ? msb / msw_number : std::numeric_limits<double>::quiet_NaN();
  const core::Value div0 = core::Value::error(CellError::Div0);
  const core::Value p =
      df_w > 0 && std::isfinite(f) ? sheet_function_number("F.DIST.RT", {f, df_b, df_w}) : div0;
  // Depends on alpha and the degrees of freedom alone, so it can hold a number even when f does
  // not.
  const core::Value crit = df_w > 0 ? sheet_function_number("F.INV.RT", {alpha, df_b, df_w}) : div0;

  // Summary rows end at m + 3, so two rows stay blank before the title: with two groups it is on
  // row 8 and the total on row 13, counted from 0.
  const uint32_t base = uint32_t(m);
  report.set_text(base + 6, 0, "ANOVA");
  const char* anova_heads[] = {"Source of Variation", "SS", "df", "MS", "F", "P-value", "F crit"};
  for (uint32_t c = 0; c < 7; ++c) report.set_text(base + 7, c, anova_heads[c]);
  report.set_text(base + 8, 0, "Between Groups");
  report.set_number(base + 8, 1, ssb);
  report.set_number(base + 8, 2, df_b);
  report.set_number(base + 8, 3, msb);
  report.set_number(base + 8, 4, f, CellError::Div0);
  report.set(base + 8, 5, p);
  report.set(base + 8, 6, crit);
  report.set_text(base + 9, 0, "Within Groups");
  report.set_number(base + 9, 1, ssw);
  report.set_number(base + 9, 2, df_w);
  report.set(base + 9, 3, msw);
  report.set_text(base + 11, 0, "Total");
  report.set_number(base + 11, 1, ssb + ssw);
  report.set_number(base + 11, 2, total_n - 1);
  return report;
}

}  // namespace analysis
