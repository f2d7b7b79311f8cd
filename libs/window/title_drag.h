#pragma once

// The part of the window that moves it when dragged: our own title bar, less
// the controls drawn on it. The window system asks about a point before the
// program sees the press, so the answer comes from the last frame's layout.

#include <array>
#include <cstdint>
#include <vector>

namespace window {

// Rectangles as min x, min y, max x, max y in window points.
using PointRect = std::array<float, 4>;

struct TitleDragArea {
  PointRect area{0, 0, 0, 0};
  // Controls over the area: a press on them belongs to the program.
  std::vector<PointRect> holes;
};

// Whether a press at (x, y) should move the window. Edges are half-open, so
// a hole's edge shared with the area's edge is never draggable.
bool is_title_drag_point(const TitleDragArea& drag, float x, float y);

// Pairs presses into double-clicks. On X11 a press the window system turns
// into a move never reaches the program as a click, so the window counts
// them itself.
class DoubleClickTracker {
 public:
  DoubleClickTracker(uint32_t max_interval_ms = 500, float max_distance = 4)
      : max_interval_ms_(max_interval_ms), max_distance_(max_distance) {}
  // A press at `time_ms` (any monotonic clock in milliseconds) and (x, y);
  // true when it completes a double-click. A third press starts anew.
  bool press(uint32_t time_ms, float x, float y);

 private:
  uint32_t max_interval_ms_;
  float max_distance_;
  bool have_first_ = false;
  uint32_t first_ms_ = 0;
  float first_x_ = 0, first_y_ = 0;
};

}  // namespace window
