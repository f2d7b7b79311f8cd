/*
 * Computes moving average and exponential smoothing forecasts for a single series. Each tool fills
 * a forecast vector that is NaN where no forecast exists, then passes it with the first valid
 * position and an error window to a shared writer, which puts forecasts in column 0 and optional
 * standard errors in column 1.
 */
#include <algorithm>
#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "analysis/input_readers.h"
#include "analysis/tool_params.h"
#include "analysis/tools.h"

namespace analysis {

namespace {

// Positions before `first` have no forecast.
void write_smoothing(ToolReport& report, std::span<const double> x, std::span<const double> f, size_t first,
                     size_t w, bool standard_errors) {
  const size_t n = x.size();
  for (size_t i = 0; i < n; ++i) {
    if (i < first)
      report.set_error(uint32_t(i), 0, core::CellError::NA);
    else
      report.set_number(uint32_t(i), 0, f[i]);
  }
  if (!standard_errors) return;
  // The window of squared errors slides in linear time; it is summed afresh
  // every w rows so that rounding cannot drift over a long series.
  auto square = [&](size_t j) { return (x[j] - f[j]) * (x[j] - f[j]); };
  double window = 0;
  // Starting at w forces the first window to be summed in full. Sliding into it would subtract the
  // square just before the first forecast, which is NaN or lies before the series.
  size_t since_fresh = w;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t row = uint32_t(i);
    // A standard error needs w forecasts behind it: with first = 2 and w = 3 the first one appears
    // at i = 4.
    if (i + 1 < w + first) {
      report.set_error(row, 1, core::CellError::NA);
      continue;
    }
    const size_t lo = i + 1 - w;
    if (since_fresh >= w) {
      window = 0;
      for (size_t j = lo; j <= i; ++j) window += square(j);
      since_fresh = 0;
    } else {
      window += square(i) - square(lo - 1);
    }
    ++since_fresh;
    // Subtracting old squares can leave a tiny negative remainder, which would make the root NaN.
    report.set_number(row, 1, std::sqrt(std::max(window, 0.0) / double(w)));
  }
}

}  // namespace

ToolOutcome<ToolReport> analysis_moving_average(const model::Workbook* wb, const nlohmann::json& params) {
  ToolOutcome<NumberSeries> series = read_single_series(wb, params);
  if (!series) return series.error();
  const std::vector<double>& x = series->numbers;
  const double k_param = tool_param_number(params, "interval").value_or(3);
  // The negated test also refuses NaN, and an empty series fails because no interval of 1 or more
  // fits in it.
  if (!(k_param >= 1 && k_param == std::floor(k_param) && k_param <= double(x.size())))
    return failed_tool("The interval must be a whole number from 1 to the number of data points.");
  const size_t k = size_t(k_param);
  std::vector<double> f(x.size(), std::nan(""));
  double sum = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    sum += x[i];
    if (i >= k) sum -= x[i - k];
    if (i + 1 >= k) f[i] = sum / double(k);
  }
  ToolReport report;
  write_smoothing(report, x, f, k - 1, k, tool_param_flag(params, "standardErrors"));
  return report;
}

ToolOutcome<ToolReport> analysis_exponential_smoothing(const model::Workbook* wb,
                                                       const nlohmann::json& params) {
  ToolOutcome<NumberSeries> series = read_single_series(wb, params);
  if (!series) return series.error();
  const std::vector<double>& x = series->numbers;
  const double a = tool_param_number(params, "damping").value_or(0.3);
  if (!(a >= 0 && a <= 1)) return failed_tool("The damping factor must be between 0 and 1.");
  std::vector<double> f(x.size(), std::nan(""));
  if (x.size() > 1) f[1] = x[0];
  // The damping factor weights the previous forecast, not the latest value: with 0.3 and a series
  // starting 10, 20, the forecasts are f[1] = 10 and f[2] = 0.7 * 20 + 0.3 * 10 = 17.
  for (size_t i = 2; i < x.size(); ++i) f[i] = (1 - a) * x[i - 1] + a * f[i - 1];
  ToolReport report;
  write_smoothing(report, x, f, 1, 3, tool_param_flag(params, "standardErrors"));
  return report;
}

}  // namespace analysis
