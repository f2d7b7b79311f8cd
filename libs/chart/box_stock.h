#pragma once

// Box-and-whisker figures and stock price figures.

#include <optional>
#include <vector>

namespace chart {

struct BoxStats {
  double q1 = 0;
  double median = 0;
  double q3 = 0;
  double low = 0;   // lowest value inside the lower fence
  double high = 0;  // highest value inside the upper fence
  double mean = 0;
  double lower_fence = 0;
  double upper_fence = 0;
};

// Inclusive linearly interpolated quartiles, fences at 1.5 interquartile
// ranges; none without finite values. `scratch` is reused between calls.
std::optional<BoxStats> box_stats(const std::vector<double>& values, std::vector<double>& scratch);

}  // namespace chart
