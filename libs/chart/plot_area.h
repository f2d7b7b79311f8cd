#pragma once

// The plot rectangle of a chart with axes, with its tick and category
// labels, gridlines and axis lines.

#include <cmath>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "chart/axis.h"
#include "chart/layout.h"

namespace chart {

// Category texts, one per slot, or a numeric horizontal axis (XY plots).
using CategoryAxis = std::variant<std::vector<std::string>, ValueAxis>;

// Returns the plot rectangle, even when it is too small to use (4 units or
// less either way); nothing is drawn then.
Box layout_plot_area(PrimitiveList& out, TextMeasure measure, Box region, const CategoryAxis& categories,
                     const ValueAxis& primary, const std::optional<ValueAxis>& secondary, bool horizontal,
                     bool gridlines);

inline bool usable_plot(const Box& b) {
  return std::isfinite(b.w) && std::isfinite(b.h) && b.w > 4 && b.h > 4;
}

}  // namespace chart
