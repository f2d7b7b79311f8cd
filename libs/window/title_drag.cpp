/*
 * Tests a point against the bar and its holes, and pairs presses by time and by distance on each
 * axis.
 */
#include "window/title_drag.h"

#include <cmath>

namespace window {
namespace {

bool inside(const PointRect& r, float x, float y) { return x >= r[0] && x < r[2] && y >= r[1] && y < r[3]; }

}  // namespace

bool is_title_drag_point(const TitleDragArea& drag, float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y) || !inside(drag.area, x, y)) return false;
  for (const PointRect& hole : drag.holes)
    if (inside(hole, x, y)) return false;
  return true;
}

bool DoubleClickTracker::press(uint32_t time_ms, float x, float y) {
  // Unsigned subtraction stays right across the clock's wrap.
  if (have_first_ && time_ms - first_ms_ <= max_interval_ms_ && std::fabs(x - first_x_) <= max_distance_ &&
      std::fabs(y - first_y_) <= max_distance_) {
    // Forgetting the first press keeps a third from pairing with the second: presses at 0, 100,
    // 200 and 300 ms give false, true, false, true.
    have_first_ = false;
    return true;
  }
  have_first_ = true;
  first_ms_ = time_ms;
  first_x_ = x;
  first_y_ = y;
  return false;
}

}  // namespace window
