#include "model/ink_stroke.h"

#include <algorithm>
#include <cmath>

namespace model {

bool stroke_closes_near_start(std::span<const ShapePoint>& remaining, ShapePoint p, float width,
                              float height) {
  const float threshold = 0.15f * std::max(std::min(width, height), 8.0f);
  while (!remaining.empty()) {
    const ShapePoint q = remaining.front();
    remaining = remaining.subspan(1);
    if (std::hypot(q.x - p.x, q.y - p.y) < threshold) return true;
  }
  return false;
}

}  // namespace model
