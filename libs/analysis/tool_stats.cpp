/*
 * Computes the means, variances and correlation that reports are built from. Lists too short for a
 * mean or variance give NaN, which report_number turns into an error value, while pearson_value
 * returns its error directly.
 */
#include "analysis/tool_stats.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/tool_report.h"
#include "functions/statistics/moments.h"

namespace analysis {

double mean_or_nan(std::span<const double> x) {
  return x.empty() ? std::numeric_limits<double>::quiet_NaN() : functions::mean_of(x);
}

double sample_variance_or_nan(std::span<const double> x) {
  return x.size() < 2 ? std::numeric_limits<double>::quiet_NaN() : functions::sample_variance(x);
}

core::Value pearson_value(std::span<const double> x, std::span<const double> y) {
  if (x.empty() || y.empty()) return core::Value::error(core::CellError::Div0);
  const double mx = functions::mean_of(x);
  const double my = functions::mean_of(y);
  const double sxx = functions::squared_deviations(x, mx);
  const double syy = functions::squared_deviations(y, my);
  // Written as a negated comparison so that a NaN product also ends in #DIV/0!.
  if (!(sxx * syy > 0)) return core::Value::error(core::CellError::Div0);
  double cross = 0;
  const size_t n = std::min(x.size(), y.size());
  for (size_t i = 0; i < n; ++i) cross += (y[i] - my) * (x[i] - mx);
  // For x = 1, 2, 3 and y = 2, 4, 6 the squares are 2 and 8 and the cross sum is 4, giving 4 /
  // sqrt(16) = 1.
  return report_number(cross / std::sqrt(sxx * syy));
}

}  // namespace analysis
