#pragma once

// A floating window: a framed area with a title bar and an optional close
// button, placed at an anchor or where it was last left.

#include <functional>
#include <optional>
#include <string>

#include "toolkit/area.h"

namespace tk {

class Window {
 public:
  Window(std::string title, Id id) : title_(std::move(title)), id_(id) {}
  // The window's top-left corner, fixed: the user cannot move it.
  Window& fixed_pos(Vec2 p) {
    fixed_pos_ = p;
    return *this;
  }
  Window& default_pos(Vec2 p) {
    default_pos_ = p;
    return *this;
  }
  Window& width(float w) {
    width_ = w;
    return *this;
  }
  // Shows a close button bound to `open`, which it sets to false.
  Window& open(bool* open) {
    open_ = open;
    return *this;
  }
  // Nothing when `open` is already false; else the window's response.
  std::optional<Response> show(Context& ctx, const std::function<void(Ui&)>& add) const;

 private:
  std::string title_;
  Id id_;
  std::optional<Vec2> fixed_pos_, default_pos_;
  bool* open_ = nullptr;
  float width_ = 420;  // of the content
};

}  // namespace tk
