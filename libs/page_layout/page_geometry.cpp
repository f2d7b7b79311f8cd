#include "page_layout/page_geometry.h"

#include <algorithm>
#include <cmath>

namespace page_layout {

std::vector<ArcPoint> wedge_arc_points(double cx, double cy, double radius, double start, double end,
                                       uint32_t steps, uint32_t first, uint32_t last) {
  std::vector<ArcPoint> points;
  if (steps == 0 || first > last) return points;
  points.reserve(size_t(last - first) + 1);
  for (uint64_t k = first; k <= last; ++k) {
    const double angle = start + (end - start) * double(k) / double(steps);
    points.push_back({float(cx + radius * std::sin(angle)), float(cy - radius * std::cos(angle))});
  }
  return points;
}

std::vector<core::CellRef> uncovered_cells(const core::RangeRef& rect,
                                           std::span<const core::RangeRef> covered) {
  std::vector<core::CellRef> cells;
  // Only the covering areas that reach the rectangle matter.
  std::vector<core::RangeRef> inside;
  for (const core::RangeRef& c : covered)
    if (auto part = core::range_intersection(c, rect)) inside.push_back(*part);
  for (uint64_t row = rect.start.row; row <= rect.end.row; ++row) {
    for (uint64_t col = rect.start.col; col <= rect.end.col; ++col) {
      const core::CellRef cell{uint32_t(row), uint32_t(col)};
      if (std::none_of(inside.begin(), inside.end(),
                       [&](const core::RangeRef& c) { return c.contains(cell); }))
        cells.push_back(cell);
    }
  }
  return cells;
}

}  // namespace page_layout
