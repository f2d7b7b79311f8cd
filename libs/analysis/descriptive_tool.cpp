/*
 * Builds a block of descriptive statistics for each group of numbers in a range. The entry point
 * reads the range and the options, refuses a request that would print nothing, and then describes
 * the groups side by side, two columns apiece. Within a block the rows are appended one after
 * another, so statistics that are switched off leave no gaps. Small or empty groups do not stop
 * the tool: the affected rows hold error values or zeros instead.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "analysis/input_readers.h"
#include "analysis/sheet_function.h"
#include "analysis/tool_params.h"
#include "analysis/tools.h"
#include "functions/statistics/moments.h"
#include "functions/statistics/order_stats.h"

namespace analysis {

namespace {

using core::CellError;

// k counts only from 1 up, truncated towards zero.
std::optional<uint64_t> kth_param(const nlohmann::json& params, std::string_view key) {
  const std::optional<double> k = tool_param_number(params, key);
  if (!k || *k < 1) return std::nullopt;
  // The cap keeps a huge k within the range of uint64_t; it is still far above the size of a
  // group, so the row shows an error.
  return uint64_t(std::min(*k, 1e18));
}

// The first number in input order among the most frequent, when that
// frequency is at least two.
std::optional<double> first_mode(std::span<const double> x) {
  const std::vector<double> modes = functions::modes_of(x);
  if (modes.empty()) return std::nullopt;
  return modes.front();
}

// Appends label and value pairs downwards from row 2, below the group's name on row 0. It refers
// to the report and does not own it, so it must not outlive it.
struct GroupRows {
  ToolReport& report;
  uint32_t col;
  uint32_t row = 2;
  void add(std::string_view label, core::Value value) {
    report.set_text(row, col, label);
    report.set(row, col + 1, std::move(value));
    ++row;
  }
};

// Works on two views of the same numbers: x in input order for the sum and the mode, and the
// sorted copy s for the median, the extremes and the k-th values.
void describe_group(ToolReport& report, uint32_t col, const NumberSeries& group, bool summary,
                    std::optional<uint64_t> largest, std::optional<uint64_t> smallest,
                    std::optional<double> level) {
  const std::span<const double> x = group.numbers;
  const size_t count = x.size();
  const double n = double(count);
  std::vector<double> s(x.begin(), x.end());
  std::sort(s.begin(), s.end());
  const double sum = functions::sum_in_order(x);
  const double m = sum / n;
  const double ss = count ? functions::squared_deviations(x, m) : 0;
  // For one number this is 0 / 0, a NaN, and for none it is 0 / -1. The rows below therefore test
  // count before using v, and v > 0 is false in both cases.
  const double v = ss / (n - 1);

  report.set_text(0, col, group.name);
  GroupRows rows{report, col};
  const core::Value div0 = core::Value::error(CellError::Div0);
  if (summary) {
    rows.add("Mean", report_number(m, CellError::Div0));
    rows.add("Standard Error",
             count < 2 ? div0 : report_number(std::sqrt(v) / std::sqrt(n), CellError::Div0));
    double median = std::numeric_limits<double>::quiet_NaN();
    // An odd count takes the middle of the sorted numbers, an even one the mean of the middle two:
    // {1, 3, 5, 9} gives (3 + 5) * 0.5 = 4. An empty group leaves NaN.
    if (count) median = count % 2 ? s[count / 2] : (s[count / 2 - 1] + s[count / 2]) * 0.5;
    rows.add("Median", report_number(median));
    const std::optional<double> mode = first_mode(x);
    rows.add("Mode", mode ? report_number(*mode, CellError::NA) : core::Value::error(CellError::NA));
    rows.add("Standard Deviation", count < 2 ? div0 : report_number(std::sqrt(v), CellError::Div0));
    rows.add("Sample Variance", count < 2 ? div0 : report_number(v, CellError::Div0));
    double m3 = 0, m4 = 0;
    // Equal numbers give sd = 0, so the division into z scores is skipped; the kurtosis and
    // skewness rows repeat the test and show div0.
    if (v > 0) {
      const double sd = std::sqrt(v);
      for (double xi : x) {
        const double z = (xi - m) / sd;
        m3 += z * z * z;
        m4 += z * z * z * z;
      }
    }
    // Excess kurtosis with the sample correction, whose divisor n - 3 needs at least four numbers.
    // For {1, 2, 3, 4}, m4 is 3.69, so the result is 20 / 6 * 3.69 - 13.5 = -1.2.
    rows.add("Kurtosis", count < 4 || !(v > 0)
                             ? div0
                             : report_number(n * (n + 1) / ((n - 1) * (n - 2) * (n - 3)) * m4 -
                                             3 * (n - 1) * (n - 1) / ((n - 2) * (n - 3))));
    rows.add("Skewness", count < 3 || !(v > 0) ? div0 : report_number(n / ((n - 1) * (n - 2)) * m3));
    // From here an empty group shows 0, unlike the mean and the median; the guard also keeps front
    // and back off an empty vector.
    rows.add("Range", report_number(count ? s.back() - s.front() : 0));
    rows.add("Minimum", report_number(count ? s.front() : 0));
    rows.add("Maximum", report_number(count ? s.back() : 0));
    rows.add("Sum", report_number(count ? sum : 0));
    rows.add("Count", report_number(n));
  }
  const core::Value num = core::Value::error(CellError::Num);
  // k is at least 1 and tested against count before s is indexed: with five numbers, the second
  // largest is s[3] and the second smallest s[1].
  if (largest)
    rows.add("Largest(" + std::to_string(*largest) + ")",
             *largest > count ? num : report_number(s[count - *largest]));
  if (smallest)
    rows.add("Smallest(" + std::to_string(*smallest) + ")",
             *smallest > count ? num : report_number(s[*smallest - 1]));
  // The half-width of the confidence interval of the mean: a level of 95 asks for the two-tailed t
  // value at 0.05 with n - 1 degrees of freedom, times the standard error.
  if (level) {
    char label[64];
    std::snprintf(label, sizeof label, "Confidence Level(%.1f%%)", *level);
    core::Value value = div0;
    if (count >= 2) {
      const core::Value t = sheet_function_number("T.INV.2T", {1 - *level / 100, n - 1});
      if (t.is_number()) value = report_number(t.as_number() * std::sqrt(v) / std::sqrt(n), CellError::Div0);
    }
    rows.add(label, value);
  }
}

}  // namespace

ToolOutcome<ToolReport> analysis_descriptive(const model::Workbook* wb, const nlohmann::json& params) {
  ToolOutcome<whatif::InputRange> range = resolve_tool_range(wb, params, {"range", "input"});
  if (!range) return range.error();
  ToolOutcome<std::vector<InputSeries>> series =
      read_series(wb, *range, grouped_by_rows(params), tool_param_flag(params, "labels"), joined_column_name);
  if (!series) return series.error();

  ToolOutcome<std::optional<double>> level = tool_confidence_level(params);
  if (!level) return level.error();
  const std::optional<uint64_t> largest = kth_param(params, "kthLargest");
  const std::optional<uint64_t> smallest = kth_param(params, "kthSmallest");
  // A missing key means the summary is wanted; it is left out only when the key is present and
  // reads as false.
  const bool summary =
      params.is_object() && params.contains("summary") ? tool_param_flag(params, "summary") : true;
  if (!summary && !*level && !largest && !smallest)
    return invalid_tool_params("choose at least one of summary, confidence, kthLargest or kthSmallest");

  ToolOutcome<std::vector<NumberSeries>> groups = labelled_input_numbers(*series, true);
  if (!groups) return groups.error();
  ToolReport report;
  // Each block takes a label and a value column, so the third group starts at column 4.
  for (size_t g = 0; g < groups->size(); ++g)
    describe_group(report, uint32_t(2 * g), (*groups)[g], summary, largest, smallest, *level);
  return report;
}

}  // namespace analysis
