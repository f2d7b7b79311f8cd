#pragma once

// Points of XY and bubble series: data points, their places in the plot and
// the bubbles to draw.

#include <vector>

#include "chart/axis.h"
#include "chart/layout.h"

namespace chart {

struct XyPoint {
  bool valid = false;
  double x = 0;
  double y = 0;
};

struct PixelPoint {
  bool valid = false;
  float x = 0;
  float y = 0;
};

struct Bubble {
  Point centre;
  double size = 0;
};

// One point per value: x from the series' x list, else 1, 2, 3, ...
std::vector<XyPoint> collect_xy_points(const SeriesData& series);
std::vector<PixelPoint> xy_pixel_points(const std::vector<XyPoint>& points, const AxisScale& x_scale,
                                        const AxisScale& y_scale, const Box& plot);
// Valid points with a size above 0 (every valid point at size 1 without
// sizes), at most `limit`, in point order.
std::vector<Bubble> collect_bubbles(const std::vector<PixelPoint>& points,
                                    const std::optional<std::vector<double>>& sizes, size_t limit);

}  // namespace chart
