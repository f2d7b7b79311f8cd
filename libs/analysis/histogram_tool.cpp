/*
 * Counts the numbers of a range into bins and reports them as a table, with an optional second
 * table sorted by frequency. Bin bounds come from a given range or are spread evenly over the
 * data, and are then sorted, because the counting searches them by bisection. Both tables are
 * written from the same rows, the second after those rows are reordered in place.
 */
#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "analysis/input_readers.h"
#include "analysis/tool_params.h"
#include "analysis/tools.h"
#include "core/text_space.h"

namespace analysis {

namespace {

inline constexpr size_t kMaxBins = 100'000;

// The label is a cell value so that it can hold either a numeric bound or the text "More".
struct BinRow {
  core::Value label;
  uint64_t count;
};

// The label is dropped before the conversion, which would otherwise refuse its text. Empty cells
// are skipped, but any other non-number fails the whole range.
ToolOutcome<std::vector<double>> range_numbers_after_label(const model::Workbook* wb,
                                                           const whatif::InputRange& r, bool labels) {
  ToolOutcome<std::vector<core::Value>> cells = read_cells(wb, r);
  if (!cells) return cells.error();
  std::span<const core::Value> values = *cells;
  if (labels && !values.empty()) values = values.subspan(1);
  return input_range_numbers(values, true);
}

// Takes the square root of the count, rounded down, as the number of steps, which gives one more
// bound than steps. Ten numbers from 0 to 9 give 3 steps and the bounds 0, 3, 6 and 9.
ToolOutcome<std::vector<double>> automatic_bins(std::span<const double> x) {
  if (x.empty()) return failed_tool("The input range holds no numbers.");
  const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
  const double min = *lo, max = *hi;
  // Equal values would give steps of zero width and repeated bounds, so one bin is enough.
  if (min == max) return std::vector<double>{min};
  double steps = std::floor(std::sqrt(double(x.size())));
  steps = std::clamp(steps, 1.0, 1000.0);
  std::vector<double> bins(size_t(steps) + 1);
  for (size_t g = 0; g < bins.size(); ++g) bins[g] = min + double(g) * (max - min) / steps;
  return bins;
}

// Writes one table whose first column is d, with headings in row 0. The running total follows the
// order of the rows given, so a sorted table gets its own cumulative column.
void write_table(ToolReport& report, uint32_t d, std::span<const BinRow> rows, double n, bool cumulative) {
  report.set_text(0, d, "Bin");
  report.set_text(0, d + 1, "Frequency");
  if (cumulative) report.set_text(0, d + 2, "Cumulative %");
  uint64_t running = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const uint32_t row = uint32_t(i + 1);
    report.set(row, d, rows[i].label);
    report.set_number(row, d + 1, double(rows[i].count));
    if (!cumulative) continue;
    running += rows[i].count;
    // A count of zero gets here only with given bins, since automatic bins refuse an input without
    // numbers.
    if (n == 0 || !std::isfinite(n))
      report.set_error(row, d + 2, core::CellError::Div0);
    else
      report.set_number(row, d + 2, double(running) / n);
    report.add_percent_cell(row, d + 2);
  }
}

}  // namespace

ToolOutcome<ToolReport> analysis_histogram(const model::Workbook* wb, const nlohmann::json& params) {
  ToolOutcome<whatif::InputRange> range = resolve_tool_range(wb, params, {"range", "input"});
  if (!range) return range.error();
  const bool labels = tool_param_flag(params, "labels");
  ToolOutcome<std::vector<double>> numbers = range_numbers_after_label(wb, *range, labels);
  if (!numbers) return numbers.error();

  std::optional<std::string_view> bin_text = tool_param_str(params, "bins");
  if (!bin_text) bin_text = tool_param_str(params, "binRange");
  std::vector<double> bins;
  // A missing or blank bin text selects the automatic bins. The labels flag also applies to a
  // given bin range, whose first cell is then dropped.
  if (bin_text && !core::trim_white_space(*bin_text).empty()) {
    ToolOutcome<whatif::InputRange> bin_range = resolve_tool_range(wb, params, {"bins", "binRange"});
    if (!bin_range) return bin_range.error();
    ToolOutcome<std::vector<double>> given = range_numbers_after_label(wb, *bin_range, labels);
    if (!given) return given.error();
    if (given->empty()) return failed_tool("The bin range holds no numbers.");
    bins = std::move(*given);
  } else {
    ToolOutcome<std::vector<double>> automatic = automatic_bins(*numbers);
    if (!automatic) return automatic.error();
    bins = std::move(*automatic);
  }
  if (bins.size() > kMaxBins) return invalid_tool_params("too many bins (100000 at most)");
  // A strong order ranks every pair of doubles, including NaN and signed zeros, which a plain
  // less-than would not do consistently for the sort.
  std::sort(bins.begin(), bins.end(), [](double a, double b) { return std::strong_order(a, b) < 0; });

  std::vector<uint64_t> counts(bins.size() + 1, 0);
  // Finds the first bound not below x, so bounds are inclusive at the top. With bounds 0, 3, 6 and
  // 9, the value 3 counts under 3, 3.5 under 6, and 10 in the extra last slot. Of two equal bounds
  // the first takes all the counts.
  for (double x : *numbers) counts[size_t(std::lower_bound(bins.begin(), bins.end(), x) - bins.begin())] += 1;
  std::vector<BinRow> rows;
  rows.reserve(counts.size());
  for (size_t i = 0; i < bins.size(); ++i) rows.push_back({report_number(bins[i]), counts[i]});
  rows.push_back({core::Value::text("More"), counts.back()});

  const bool cumulative = tool_param_flag(params, "cumulative");
  const double n = double(numbers->size());
  ToolReport report;
  write_table(report, 0, rows, n, cumulative);
  if (tool_param_flag(params, "pareto")) {
    // The sort is stable, so bins with equal counts keep their ascending order. The "More" row is
    // sorted along with the rest.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const BinRow& a, const BinRow& b) { return a.count > b.count; });
    // The second table starts right after the first, which is three columns wide with the
    // cumulative column and two without.
    write_table(report, cumulative ? 3 : 2, rows, n, cumulative);
  }
  return report;
}

}  // namespace analysis
