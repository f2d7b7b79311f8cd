#pragma once

// A vertical scroll area: a viewport over taller content, moved by the
// wheel and a draggable bar. `show_rows` lays out only the rows in view, so
// a list of any length costs what its visible rows cost.

#include <functional>
#include <string_view>

#include "toolkit/ui.h"

namespace tk {

struct ScrollState {
  float offset = 0;
  float content_height = 0;
  float viewport_height = 0;
  Id focus_seen;  // the widget of the area that last had the focus
};

struct ScrollOutput {
  Rect viewport;  // on screen
  float offset = 0;
  float content_height = 0;
  Id id;
};

class ScrollArea {
 public:
  static ScrollArea vertical() { return ScrollArea(); }
  ScrollArea& id_salt(std::string_view salt) {
    salt_ = salt;
    return *this;
  }
  ScrollArea& max_height(float h) {
    max_height_ = h;
    return *this;
  }
  // `show_rows` only: no taller than its rows when they need less than the
  // maximum height.
  ScrollArea& shrink_to_rows() {
    shrink_to_rows_ = true;
    return *this;
  }
  // Scrolls to put this offset at the top of the viewport this frame.
  ScrollArea& scroll_offset(float y) {
    forced_offset_ = y;
    return *this;
  }
  ScrollOutput show(Ui& ui, const std::function<void(Ui&)>& add) const;
  // Rows of one height; `add` gets the first and one past the last row in view.
  ScrollOutput show_rows(Ui& ui, float row_height, size_t total_rows,
                         const std::function<void(Ui&, size_t, size_t)>& add) const;

 private:
  ScrollOutput run(Ui& ui, float max_height,
                   const std::function<float(Ui&, float offset, float viewport_h)>& add) const;

  std::string_view salt_ = "scroll";
  float max_height_ = INFINITY;
  bool shrink_to_rows_ = false;
  std::optional<float> forced_offset_;
};

}  // namespace tk
