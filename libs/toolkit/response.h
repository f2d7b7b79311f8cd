#pragma once

// What a widget learns from the frame's input: hovering, clicks, drags,
// focus and whether its value changed.

#include "toolkit/events.h"
#include "toolkit/layers.h"

namespace tk {

struct Sense {
  bool click = false;
  bool drag = false;
  bool focusable = false;
  // Enter clicks the widget while it has the focus, as Space does. A check
  // box or a radio button answers Space alone: Enter is the window's own
  // key (a dialog's default button).
  bool enter = true;
  static constexpr Sense hover() { return {}; }
  static constexpr Sense click_only() { return {true, false, true}; }
  static constexpr Sense toggle() { return {true, false, true, false}; }
  static constexpr Sense drag_only() { return {false, true, false}; }
  static constexpr Sense click_and_drag() { return {true, true, true}; }
};

class Context;

struct Response {
  Context* ctx = nullptr;
  Id id;
  Rect rect;
  LayerId layer;
  Sense sense;
  bool enabled = true;
  bool hovered = false;
  bool contains_pointer = false;
  bool is_pointer_button_down_on = false;
  bool clicked = false;
  bool double_clicked = false;
  bool secondary_clicked = false;
  bool long_touched = false;
  bool drag_started = false;
  bool dragged = false;
  bool drag_stopped = false;
  bool changed = false;
  bool has_focus = false;
  bool gained_focus = false;
  bool lost_focus = false;
  std::optional<Vec2> interact_pointer_pos;

  // Shows `text` in a tooltip once the pointer has rested on the widget.
  Response& on_hover_text(std::string_view text);
  void request_focus() const;
  void surrender_focus() const;
  void mark_changed() { changed = true; }
  // Either response's events; the union of the rectangles.
  Response union_with(const Response& other) const;
};

}  // namespace tk
