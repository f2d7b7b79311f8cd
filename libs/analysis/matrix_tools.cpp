/*
 * Builds three kinds of report from workbook ranges: pairwise correlation, pairwise covariance,
 * and rank with percentile. The two matrix tools share one routine that reads the variables, works
 * out each mean and sum of squared deviations, then calls the tool's own lambda for each pair.
 * Rank and percentile reads its series itself and writes a block of four columns for each. A
 * failed read ends a tool at once, while an undefined statistic becomes an error value in its
 * cell.
 */
#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "analysis/input_readers.h"
#include "analysis/tool_params.h"
#include "analysis/tool_stats.h"
#include "analysis/tools.h"
#include "functions/statistics/moments.h"

namespace analysis {

namespace {

// The names along row 0 and column 0; the values on and below the diagonal.
template <typename Cell>
ToolOutcome<ToolReport> lower_matrix(const model::Workbook* wb, const nlohmann::json& params, Cell cell) {
  ToolOutcome<std::vector<NumberSeries>> vars = read_variables(wb, params);
  if (!vars) return vars.error();
  const size_t m = vars->size();
  // Each variable's mean and squares are summed once, not once per pair.
  std::vector<double> means(m), squares(m);
  for (size_t i = 0; i < m; ++i) {
    const std::vector<double>& x = (*vars)[i].numbers;
    // An empty variable gets zeros so that no mean is taken over nothing; the cell lambdas test
    // for emptiness themselves.
    means[i] = x.empty() ? 0 : functions::mean_of(x);
    squares[i] = x.empty() ? 0 : functions::squared_deviations(x, means[i]);
  }
  ToolReport report;
  for (size_t i = 0; i < m; ++i) {
    report.set_text(0, uint32_t(i + 1), (*vars)[i].name);
    report.set_text(uint32_t(i + 1), 0, (*vars)[i].name);
    for (size_t j = 0; j <= i; ++j)
      report.set(
          uint32_t(i + 1), uint32_t(j + 1),
          cell((*vars)[i].numbers, (*vars)[j].numbers, means[i], means[j], squares[i], squares[j], i == j));
  }
  return report;
}

// Sums the products of paired deviations over the shorter of the two lengths. The sum is left
// undivided because correlation scales it by the root of both squares and covariance by the count.
double cross_deviations(std::span<const double> x, std::span<const double> y, double mx, double my) {
  double cross = 0;
  const size_t n = std::min(x.size(), y.size());
  for (size_t k = 0; k < n; ++k) cross += (y[k] - my) * (x[k] - mx);
  return cross;
}

}  // namespace

ToolOutcome<ToolReport> analysis_correlation(const model::Workbook* wb, const nlohmann::json& params) {
  return lower_matrix(wb, params,
                      [](std::span<const double> x, std::span<const double> y, double mx, double my,
                         double sxx, double syy, bool diagonal) -> core::Value {
                        if (diagonal) return core::Value::number(1);
                        // Written as a negated comparison so that a NaN product is refused along
                        // with zero. A constant column such as 5, 5, 5, 5 has squares of 0 and
                        // gets the error off the diagonal, yet still shows 1 on it.
                        if (x.empty() || y.empty() || !(sxx * syy > 0))
                          return core::Value::error(core::CellError::Div0);
                        return report_number(cross_deviations(x, y, mx, my) / std::sqrt(sxx * syy));
                      });
}

ToolOutcome<ToolReport> analysis_covariance(const model::Workbook* wb, const nlohmann::json& params) {
  return lower_matrix(wb, params,
                      [](std::span<const double> x, std::span<const double> y, double mx, double my,
                         double sxx, double, bool diagonal) -> core::Value {
                        if (x.empty()) return core::Value::error(core::CellError::Div0);
                        const double n = double(x.size());
                        // The divisor is n, not n - 1: the values 1, 2, 3, 4 have squares of 5 and
                        // give 5 / 4 = 1.25 on the diagonal.
                        return report_number(diagonal ? sxx / n : cross_deviations(x, y, mx, my) / n);
                      });
}

ToolOutcome<ToolReport> analysis_rank_percentile(const model::Workbook* wb, const nlohmann::json& params) {
  ToolOutcome<whatif::InputRange> range = resolve_tool_range(wb, params, {"range", "input"});
  if (!range) return range.error();
  ToolOutcome<std::vector<InputSeries>> series =
      read_series(wb, *range, grouped_by_rows(params), tool_param_flag(params, "labels"), joined_column_name);
  if (!series) return series.error();

  struct Point {
    double position;
    double x;
  };
  ToolReport report;
  for (size_t k = 0; k < series->size(); ++k) {
    const InputSeries& group = (*series)[k];
    std::vector<Point> points;
    points.reserve(group.values.size());
    for (size_t p = 0; p < group.values.size(); ++p) {
      const core::Value& v = group.values[p];
      // A blank is skipped but keeps its place in the count, so 5, 3, blank, 5 gives points 1, 2
      // and 4.
      if (v.is_empty()) continue;
      if (!v.is_number()) return failed_tool(std::string(kNonNumericInput));
      points.push_back({double(p + 1), v.as_number()});
    }
    // Largest first; the stable sort keeps equal values in their input order.
    std::stable_sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.x > b.x; });
    std::vector<double> sorted(points.size());
    for (size_t i = 0; i < points.size(); ++i) sorted[i] = points[i].x;
    // An ascending copy, because the binary searches below need that order.
    std::sort(sorted.begin(), sorted.end());

    const uint32_t c = uint32_t(4 * k);
    report.set_text(0, c, "Point");
    report.set_text(0, c + 1, group.name);
    report.set_text(0, c + 2, "Rank");
    report.set_text(0, c + 3, "Percent");
    const double n = double(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
      const double x = points[i].x;
      const auto below = std::lower_bound(sorted.begin(), sorted.end(), x);
      const auto above = std::upper_bound(sorted.begin(), sorted.end(), x);
      const double less = double(below - sorted.begin());
      const double greater = double(sorted.end() - above);
      // The share of the other points that lie below x, cut to three decimals: 1 below out of 3
      // others gives 0.333. The tiny addend keeps a quotient that rounding left just under a whole
      // thousandth from dropping one step. A lone point gets 1, which avoids dividing by zero.
      const double percent = n >= 2 ? std::floor(less / (n - 1) * 1000 + 0.000000001) / 1000 : 1;
      const uint32_t row = uint32_t(i + 1);
      report.set_number(row, c, points[i].position);
      report.set_number(row, c + 1, x);
      // Equal values share the best rank and the next value skips ahead: 5, 5, 3 rank 1, 1, 3.
      report.set_number(row, c + 2, 1 + greater);
      report.set_number(row, c + 3, percent);
      report.add_percent_cell(row, c + 3);
    }
  }
  return report;
}

}  // namespace analysis
