#pragma once

// Per-frame digest of the raw input: pointer position and buttons with
// press origin and time, clicks, double clicks, drags past the threshold,
// long touches, keys held and pressed, scrolling and zoom.

#include <array>
#include <bitset>
#include <optional>
#include <vector>

#include "toolkit/events.h"

namespace tk {

struct InputOptions {
  float drag_threshold = 6;         // points the pointer may move and still click
  double max_click_duration = 0.8;  // a longer press is not a click
  double double_click_delay = 0.3;  // between the two releases
  double long_touch_duration = 0.5;
};

// One release that counts as a click, with how many came in quick succession.
struct Click {
  PointerButton button = PointerButton::Primary;
  Vec2 pos;
  uint32_t count = 1;
  Modifiers modifiers;
  size_t release_index = 0;  // which of the frame's releases it was
};

// When a pointer event happened: its frame's time and, where known, the
// event's own time. Only differences between two moments mean anything.
struct PointerMoment {
  double frame = 0;
  std::optional<double> event;
};
// Seconds from `from` to `to`, by the events' own times when both carry one
// (the two clocks differ), else by their frames'.
double seconds_between(const PointerMoment& from, const PointerMoment& to);

struct PointerState {
  std::optional<Vec2> latest_pos;
  std::optional<Vec2> interact_pos;  // where the current or last press happened, while it counts
  std::optional<Vec2> press_origin;
  PointerMoment press_start;
  bool moved_too_much_for_click = false;
  bool long_touch_fired = false;
  std::array<bool, kPointerButtons> down{};
  Vec2 delta;
  std::vector<PointerButtonEvent> presses, releases;
  std::vector<Click> clicks;
  bool long_touched = false;
  // Clicks carry over to tell double clicks from single ones.
  PointerMoment last_click{-1e9, std::nullopt};
  Vec2 last_click_pos;
  uint32_t last_click_count = 0;
  PointerButton last_click_button = PointerButton::Primary;
  double last_move_time = 0;

  bool any_down() const { return down[0] || down[1] || down[2]; }
  bool primary_down() const { return down[size_t(PointerButton::Primary)]; }
  bool is_decidedly_dragging() const { return any_down() && moved_too_much_for_click; }
  bool any_pressed() const { return !presses.empty(); }
  bool any_released() const { return !releases.empty(); }
  bool pressed(PointerButton b) const;
  bool released(PointerButton b) const;
};

class InputState {
 public:
  // Digests `raw`, which the frame then reads; events stay in order.
  void begin_frame(RawInput raw, float pixels_per_point, const InputOptions& options);

  double time() const { return time_; }
  double dt() const { return dt_; }
  const Rect& screen_rect() const { return screen_rect_; }
  float pixels_per_point() const { return pixels_per_point_; }
  const PointerState& pointer() const { return pointer_; }
  const std::vector<Event>& events() const { return raw_.events; }
  // For widgets that take the events they act on out of the frame.
  std::vector<Event>& events_mut() { return raw_.events; }
  Modifiers modifiers() const { return raw_.modifiers; }
  bool focused() const { return raw_.focused; }
  // The window lost the keyboard focus in this frame. A window can be told
  // it holds no focus and still take keys and clicks (the focus left on the
  // root window by a program that closed, with no window manager): what
  // closes on losing the focus asks this, not focused().
  bool focus_lost() const;
  bool close_requested() const { return raw_.close_requested; }
  std::optional<Theme> system_theme() const { return raw_.system_theme; }
  Vec2 scroll_delta() const { return scroll_delta_; }
  float zoom_delta() const { return zoom_delta_; }
  bool key_down(Key k) const { return keys_down_[size_t(k)]; }
  // Pressed this frame with exactly these modifiers (repeats included).
  bool key_pressed(Key k, Modifiers mods = Modifiers::none()) const;
  size_t count_key_pressed(Key k, Modifiers mods) const;
  // Takes the key presses out of the event list so that no one else acts
  // on them; the number consumed.
  size_t consume_key(Key k, Modifiers mods);
  // Seconds the pointer has rested without moving.
  double pointer_rest_time() const { return time_ - pointer_.last_move_time; }
  const InputOptions& options() const { return options_; }

 private:
  void on_button(const PointerButtonEvent& e);

  RawInput raw_;
  InputOptions options_;
  double time_ = 0, dt_ = 1.0 / 60;
  bool first_ = true;
  Rect screen_rect_{{0, 0}, {800, 600}};
  float pixels_per_point_ = 1;
  PointerState pointer_;
  std::bitset<kKeyCount> keys_down_;
  Vec2 scroll_delta_;
  float zoom_delta_ = 1;
};

}  // namespace tk
