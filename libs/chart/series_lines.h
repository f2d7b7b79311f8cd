#pragma once

// Lines through data points: broken at gaps, bounded in size, optionally
// smoothed; markers on the points; trendline texts in a plot's corner.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "chart/layout.h"

namespace chart {

// An absent entry stands for a missing value.
using OptPoint = std::optional<Point>;

// Keeps every vertical extreme of each unit-wide column of x (first, lowest,
// highest and last point), then strides when still above 4 x max. Points are
// expected in increasing x.
std::vector<Point> reduce_points(const std::vector<Point>& points, size_t max);

// Polylines through the runs of present points; with `smooth_clamp`, a
// Catmull-Rom curve kept inside that rectangle.
void draw_series_line(PrimitiveList& out, const std::vector<OptPoint>& points, Rgba color, float width,
                      std::optional<Box> smooth_clamp);

// At most one marker per 2 x 2 cell and 5,000 per call.
void draw_line_markers(PrimitiveList& out, const std::vector<OptPoint>& points, Rgba color);

// The trendline equation and R² texts, right-aligned down the plot's top right corner.
void draw_trendline_texts(PrimitiveList& out, const Box& plot, const std::vector<std::string>& texts,
                          TextMeasure measure);

}  // namespace chart
