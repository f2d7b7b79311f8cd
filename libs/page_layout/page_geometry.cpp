/*
 * Computes points along a circular arc, stepping the angle evenly between its two ends.
 */
#include "page_layout/page_geometry.h"

#include <algorithm>
#include <cmath>

namespace page_layout {

std::vector<ArcPoint> wedge_arc_points(double cx, double cy, double radius, double start, double end,
                                       uint32_t steps, uint32_t first, uint32_t last) {
  std::vector<ArcPoint> points;
  if (steps == 0 || first > last) return points;
  points.reserve(size_t(last - first) + 1);
  // The counter has 64 bits so that the loop still ends when `last` is the largest 32-bit value.
  for (uint64_t k = first; k <= last; ++k) {
    const double angle = start + (end - start) * double(k) / double(steps);
    points.push_back({float(cx + radius * std::sin(angle)), float(cy - radius * std::cos(angle))});
  }
  return points;
}

}  // namespace page_layout
