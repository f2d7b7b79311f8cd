/*
 * Turns one frame's raw events into the state that widgets query. begin_frame clears what lasts a
 * single frame, then walks the events in order, handing button events to on_button, which tells
 * clicks from drags and long presses and counts quick repeats. Held buttons, the press origin and
 * the last click carry over between frames. The key press queries read the stored event list, so
 * consume_key changes what later callers see.
 */
#include "toolkit/input_state.h"

#include <algorithm>

namespace tk {

bool PointerState::pressed(PointerButton b) const {
  return std::any_of(presses.begin(), presses.end(), [b](const auto& e) { return e.button == b; });
}
bool PointerState::released(PointerButton b) const {
  return std::any_of(releases.begin(), releases.end(), [b](const auto& e) { return e.button == b; });
}

double seconds_between(const PointerMoment& from, const PointerMoment& to) {
  if (from.event && to.event) return *to.event - *from.event;
  return to.frame - from.frame;
}

void InputState::begin_frame(RawInput raw, float pixels_per_point, const InputOptions& options) {
  options_ = options;
  // The first frame has no earlier time to subtract, so it counts as a sixtieth of a second; later
  // steps are held between 0 and 1, so a stall of 5 seconds advances by 1.
  dt_ = first_ ? 1.0 / 60 : std::clamp(raw.time - time_, 0.0, 1.0);
  time_ = raw.time;
  first_ = false;
  if (raw.screen_rect && raw.screen_rect->is_positive()) screen_rect_ = *raw.screen_rect;
  pixels_per_point_ = pixels_per_point;
  raw_ = std::move(raw);

  pointer_.delta = {};
  pointer_.presses.clear();
  pointer_.releases.clear();
  pointer_.clicks.clear();
  pointer_.long_touched = false;
  scroll_delta_ = {};
  zoom_delta_ = 1;
  // on_button drops the press origin at the last release but leaves interact_pos, so the frame of
  // the release still has the place; it is cleared here, one frame later.
  if (!pointer_.any_down() && !pointer_.press_origin) pointer_.interact_pos.reset();

  for (const Event& ev : raw_.events) {
    if (const auto* k = std::get_if<KeyEvent>(&ev)) {
      keys_down_[size_t(k->key)] = k->pressed;
    } else if (const auto* m = std::get_if<PointerMovedEvent>(&ev)) {
      if (pointer_.latest_pos) pointer_.delta += m->pos - *pointer_.latest_pos;
      pointer_.latest_pos = m->pos;
      pointer_.last_move_time = time_;
      if (pointer_.any_down()) pointer_.interact_pos = m->pos;
      // The distance is taken straight from the press, and the flag stays set until the next
      // press: with a threshold of 6, going 7 points out and back is no click.
      if (pointer_.press_origin && (m->pos - *pointer_.press_origin).length() > options_.drag_threshold)
        pointer_.moved_too_much_for_click = true;
    } else if (const auto* b = std::get_if<PointerButtonEvent>(&ev)) {
      on_button(*b);
    } else if (std::holds_alternative<PointerGoneEvent>(ev)) {
      pointer_.latest_pos.reset();
    } else if (const auto* s = std::get_if<ScrollEvent>(&ev)) {
      scroll_delta_ += s->delta;
    } else if (const auto* z = std::get_if<ZoomEvent>(&ev)) {
      if (z->factor > 0 && std::isfinite(z->factor)) zoom_delta_ *= z->factor;
    } else if (const auto* f = std::get_if<FocusEvent>(&ev)) {
      if (!f->focused) keys_down_.reset();
    }
  }
  if (!raw_.focused) keys_down_.reset();

  // Tested after the events, so a press already released in this frame does not count.
  // long_touch_fired limits it to once per press and keeps the later release from being a click.
  if (pointer_.primary_down() && !pointer_.moved_too_much_for_click && !pointer_.long_touch_fired &&
      time_ - pointer_.press_start.frame >= options_.long_touch_duration) {
    pointer_.long_touched = true;
    pointer_.long_touch_fired = true;
  }
}

bool InputState::focus_lost() const {
  return std::any_of(raw_.events.begin(), raw_.events.end(), [](const Event& e) {
    const auto* f = std::get_if<FocusEvent>(&e);
    return f && !f->focused;
  });
}

void InputState::on_button(const PointerButtonEvent& e) {
  pointer_.latest_pos = e.pos;
  const PointerMoment at{time_, e.time};
  size_t i = size_t(e.button);
  if (e.pressed) {
    pointer_.down[i] = true;
    pointer_.presses.push_back(e);
    pointer_.press_origin = e.pos;
    pointer_.interact_pos = e.pos;
    pointer_.press_start = at;
    pointer_.moved_too_much_for_click = false;
    pointer_.long_touch_fired = false;
    return;
  }
  pointer_.down[i] = false;
  pointer_.releases.push_back(e);
  bool click = !pointer_.moved_too_much_for_click && !pointer_.long_touch_fired &&
               seconds_between(pointer_.press_start, at) <= options_.max_click_duration;
  if (click) {
    // With a delay of 0.3, releases of one button in one place at 1.0, 1.2 and 1.6 seconds count
    // 1, 2 and 1, as the last gap is 0.4.
    bool follows = pointer_.last_click_button == e.button &&
                   seconds_between(pointer_.last_click, at) <= options_.double_click_delay &&
                   (e.pos - pointer_.last_click_pos).length() <= options_.drag_threshold;
    uint32_t count = follows ? pointer_.last_click_count + 1 : 1;
    pointer_.clicks.push_back({e.button, e.pos, count, e.modifiers, pointer_.releases.size() - 1});
    pointer_.last_click = at;
    pointer_.last_click_pos = e.pos;
    pointer_.last_click_count = count;
    pointer_.last_click_button = e.button;
  }
  if (!pointer_.any_down()) pointer_.press_origin.reset();
}

bool InputState::key_pressed(Key k, Modifiers mods) const { return count_key_pressed(k, mods) > 0; }

size_t InputState::count_key_pressed(Key k, Modifiers mods) const {
  size_t n = 0;
  for (const Event& ev : raw_.events)
    if (const auto* e = std::get_if<KeyEvent>(&ev))
      if (e->pressed && e->key == k && e->modifiers.matches(mods)) ++n;
  return n;
}

// Removes each matching press, repeats included, but leaves releases in the list and key_down
// unchanged.
size_t InputState::consume_key(Key k, Modifiers mods) {
  auto& evs = raw_.events;
  size_t before = evs.size();
  evs.erase(std::remove_if(evs.begin(), evs.end(),
                           [&](const Event& ev) {
                             const auto* e = std::get_if<KeyEvent>(&ev);
                             return e && e->pressed && e->key == k && e->modifiers.matches(mods);
                           }),
            evs.end());
  return before - evs.size();
}

}  // namespace tk
