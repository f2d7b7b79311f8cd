#pragma once

// Histogram bins and waterfall bars: plots whose bars are derived from the
// data rather than drawn one per value.

#include <cstdint>
#include <string>
#include <vector>

#include "chart/axis.h"

namespace chart {

struct HistogramBins {
  double min = 0;
  double width = 1;
  std::vector<double> upper;     // upper edge of each bin
  std::vector<uint64_t> counts;  // values in each bin, (lower, upper]; the first also takes min
};

// Up to 100 bins of the finite values; none without values.
HistogramBins histogram_bins(const std::vector<double>& values);

std::vector<std::string> histogram_bin_labels(size_t count, double min, double width,
                                              const std::vector<double>& upper, const AxisFormat& format);

enum class WaterfallKind : uint8_t { Total, Increase, Decrease };

struct WaterfallBar {
  double start = 0;
  double end = 0;
  WaterfallKind kind = WaterfallKind::Increase;
};

struct WaterfallSteps {
  std::vector<std::string> labels;
  std::vector<WaterfallBar> bars;
};

// The running total of the values, ending in a total bar: the last category
// when its label contains "total" (any case), else an appended "Total".
WaterfallSteps waterfall_steps(const std::vector<std::string>& categories, const std::vector<double>& values);

}  // namespace chart
