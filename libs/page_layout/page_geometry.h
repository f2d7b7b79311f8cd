#pragma once

// Geometry that the PDF output shares: the outline points of a pie or
// doughnut wedge, and the cells of a page that no merged area covers.

#include <cstdint>
#include <span>
#include <vector>

#include "core/cell_ref.h"

namespace page_layout {

struct ArcPoint {
  float x = 0;
  float y = 0;
  friend bool operator==(ArcPoint, ArcPoint) = default;
};

// The points of steps `first` to `last` (both included) of an arc from
// `start` to `end` (radians) cut into `steps` steps. Angle 0 points up and
// angles grow clockwise in a space whose y grows downwards. No points for
// zero steps or a first step after the last.
std::vector<ArcPoint> wedge_arc_points(double cx, double cy, double radius, double start, double end,
                                       uint32_t steps, uint32_t first, uint32_t last);

}  // namespace page_layout
