/*
 * Keeps the interface's state between frames and turns input and widget calls into output.
 * begin_frame resets the per-frame lists and matches presses and clicks to widgets by the
 * rectangles of the previous frame. Widgets then call interact, which reports what happened to
 * them and records their rectangle for the next frame. end_frame settles pop-ups and keyboard
 * focus, drops stale areas and turns the layers into meshes. Hit testing thus runs one frame
 * behind the layout, and changes made late in a frame ask for a repaint to become visible.
 */
#include "toolkit/context.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <span>
#include <utility>

#include "toolkit/paint.h"

namespace tk {
namespace {

// Area states of areas not shown for this many frames are dropped.
constexpr uint64_t kForgetAreaAfterFrames = 1000;

}  // namespace

Context::Context(painter::FontSetup fonts)
    : light_style_(std::make_shared<Style>(Style::light())),
      dark_style_(std::make_shared<Style>(Style::dark())),
      fonts_(std::make_unique<painter::Fonts>(painter::TextRenderOptions{}, std::move(fonts))),
      textures_(std::make_shared<painter::TextureRegistry>()) {}

Context::~Context() = default;

void Context::set_zoom_factor(float z) {
  // Written as a negated comparison so that NaN is refused too. What remains is clamped: 0.1
  // becomes 0.2 and 9 becomes 5.
  if (!(z > 0) || !std::isfinite(z)) return;
  z = std::clamp(z, 0.2f, 5.0f);
  if (z != zoom_factor_) request_repaint();
  zoom_factor_ = z;
}

Theme Context::theme() const {
  switch (theme_preference_) {
    case ThemePreference::Dark:
      return Theme::Dark;
    case ThemePreference::Light:
      return Theme::Light;
    case ThemePreference::System:
      break;
  }
  return system_theme_.value_or(fallback_theme_);
}

std::shared_ptr<const Style> Context::style() const { return style_of(theme()); }

// Returns shared ownership, so a caller keeps the style it started with while another one is
// swapped in.
std::shared_ptr<const Style> Context::style_of(Theme t) const {
  std::shared_lock l(mutex_);
  return t == Theme::Dark ? dark_style_ : light_style_;
}

void Context::set_style_of(Theme t, Style s) {
  std::unique_lock l(mutex_);
  (t == Theme::Dark ? dark_style_ : light_style_) = std::make_shared<const Style>(std::move(s));
}

// Edits a copy and then replaces the pointer, so holders of the old style see no change. `edit`
// runs with the mutex held exclusively and must not ask this context for a style, which would lock
// it again.
void Context::style_mut_of(Theme t, const std::function<void(Style&)>& edit) {
  std::unique_lock l(mutex_);
  auto& slot = t == Theme::Dark ? dark_style_ : light_style_;
  auto copy = std::make_shared<Style>(*slot);
  edit(*copy);
  slot = std::move(copy);
}

// Only stored here. begin_frame makes the switch, so the fonts stay the same from one end of a
// frame to the other.
void Context::set_fonts(painter::FontSetup setup) { pending_fonts_ = std::move(setup); }

std::shared_ptr<const painter::Galley> Context::layout(painter::TextJob job) {
  return fonts_->layout_job(std::move(job), pixels_per_point());
}

std::shared_ptr<const painter::Galley> Context::layout_text(std::string text, painter::FontKey font,
                                                            PaintColor color, float wrap_width) {
  return layout(painter::text_job_simple(std::move(text), std::move(font), color, wrap_width));
}

void Context::begin_frame(RawInput raw) {
  ++frame_nr_;
  // Last frame's text fields: a menu's search box keeps its editing keys.
  const bool typing = focus_on_text_field();
  if (raw.native_pixels_per_point && *raw.native_pixels_per_point > 0 &&
      std::isfinite(*raw.native_pixels_per_point))
    native_ppp_ = *raw.native_pixels_per_point;
  if (raw.system_theme) system_theme_ = raw.system_theme;
  if (pending_fonts_) {
    fonts_ = std::make_unique<painter::Fonts>(painter::TextRenderOptions{}, std::move(*pending_fonts_));
    pending_fonts_.reset();
  }
  fonts_->begin_pass(painter::TextRenderOptions{});
  // Text meshes name texture 0, so the font atlas must take that id before a
  // widget of the first frame registers a texture of its own (a picture).
  if (!font_texture_) {
    std::unique_lock l(textures_->mutex());
    if (auto update = fonts_->system.take_atlas_update())
      font_texture_ = textures_->alloc("font", update->image, update->options);
  }

  // Last frame's rectangles become the ones to hit-test against. This has to happen before
  // process_pointer_targets, which searches prev_widgets_.
  prev_widgets_.swap(widgets_);
  widgets_.clear();
  prev_focusable_.swap(focusable_);
  focusable_.clear();
  modal_focus_.reset();
  prev_modal_ids_.swap(modal_ids_);
  modal_ids_.clear();
  closed_modal_ids_.clear();
  text_fields_.clear();
  prev_multiline_fields_.swap(multiline_fields_);
  multiline_fields_.clear();
  prev_push_buttons_.swap(push_buttons_);
  push_buttons_.clear();
  modal_groups_open_ = 0;
  layers_.clear();
  output_ = {};
  drag_started_now_ = false;
  drag_stopped_id_ = {};
  clicked_.clear();
  long_touch_id_ = {};
  tab_backwards_.reset();

  had_events_ = !raw.events.empty();
  laying_out_nothing_ = false;
  input_.begin_frame(raw, pixels_per_point(), input_options_);
  {
    std::unique_lock l(mutex_);
    data_.begin_frame(frame_nr_, input_.time());
  }
  available_rect_ = input_.screen_rect();
  process_pointer_targets(raw);

  // Only the direction is noted here, the last Tab deciding. The move itself waits for end_frame,
  // when the list of focusable widgets is complete.
  for (const Event& ev : input_.events()) {
    const auto* k = std::get_if<KeyEvent>(&ev);
    if (k && k->pressed && k->key == Key::Tab && !k->modifiers.alt && !k->modifiers.ctrl &&
        !k->modifiers.command)
      tab_backwards_ = k->modifiers.shift;
  }
  menu_keys_.begin_frame(frame_nr_, input_.events_mut(), typing);
  // Escape is consumed only while a pop-up is open; otherwise it stays in the input for whatever
  // else handles it.
  if (any_popup_open() &&
      (menu_keys_.escaped(open_popup_) || input_.consume_key(Key::Escape, Modifiers::none()) > 0)) {
    close_popup();
    popup_escaped_frame_ = frame_nr_;
  }
}

// Replays the button events in order, so that each press finds its own target. `release` counts
// the releases to match Click::release_index: with two quick clicks in one frame, the click with
// index 1 goes to the target of the second press. Needs input_ to have taken in the frame already,
// as the clicks come from there.
void Context::process_pointer_targets(const RawInput& raw) {
  const PointerState& p = input_.pointer();
  size_t release = 0;
  for (const Event& ev : raw.events) {
    const auto* b = std::get_if<PointerButtonEvent>(&ev);
    if (!b) continue;
    if (b->pressed) {
      // Looked up separately because the topmost widget that senses clicks need not be the one
      // that senses drags: a press on a button can still drag what lies beneath it.
      press_click_id_ = topmost_widget_at(b->pos, true);
      press_drag_id_ = topmost_widget_at(b->pos, false);
      // A press elsewhere takes the keyboard focus away.
      if (!focus_id_.is_null() && press_click_id_ != focus_id_ && press_drag_id_ != focus_id_) focus_id_ = {};
      focus_by_key_ = false;
      continue;
    }
    for (const Click& c : p.clicks)
      if (c.release_index == release && !press_click_id_.is_null()) clicked_.push_back({press_click_id_, c});
    if (!drag_id_.is_null()) drag_stopped_id_ = drag_id_;
    drag_id_ = {};
    ++release;
    if (!p.any_down()) press_click_id_ = press_drag_id_ = {};
  }
  // A press becomes a drag only once the pointer state says so. drag_id_ then stays set until a
  // release, so drag_started_now_ is true in a single frame.
  if (p.is_decidedly_dragging() && drag_id_.is_null() && !press_drag_id_.is_null()) {
    drag_id_ = press_drag_id_;
    drag_started_now_ = true;
  }
  if (p.long_touched) long_touch_id_ = press_click_id_;
}

// Goes from the newest widget back, as later ones lie on top. When no area is under the pointer,
// any Background layer qualifies: panels draw in layers with their own ids but do not register as
// areas, so layer_at cannot name them.
Id Context::topmost_widget_at(Vec2 pos, bool want_click) const {
  LayerId top = layer_at(pos);
  for (auto it = prev_widgets_.rbegin(); it != prev_widgets_.rend(); ++it) {
    const WidgetRect& w = *it;
    if (!w.enabled || !(want_click ? w.sense.click : w.sense.drag)) continue;
    bool layer_ok = top.order == Order::Background && top.id.is_null() ? w.layer.order == Order::Background
                                                                       : w.layer == top;
    if (layer_ok && w.rect.contains(pos)) return w.id;
  }
  return {};
}

AreaState* Context::area(Id id) {
  auto it = areas_.find(id);
  return it == areas_.end() ? nullptr : &it->second;
}

AreaState& Context::area_mut(Id id) { return areas_[id]; }

// An area already listed keeps its place in the stack; a new one goes on top.
void Context::register_area(LayerId layer) {
  areas_[layer.id].last_frame = frame_nr_;
  if (std::find(area_order_.begin(), area_order_.end(), layer) == area_order_.end())
    area_order_.push_back(layer);
}

void Context::move_to_top(LayerId layer) {
  auto it = std::find(area_order_.begin(), area_order_.end(), layer);
  if (it != area_order_.end()) area_order_.erase(it);
  area_order_.push_back(layer);
}

// Searches from the highest order down, and within an order from the end of area_order_, which is
// the top. An area counts if it was shown in this frame or the previous one: in frame 10 a
// last_frame of 9 passes and 8 does not. Without that allowance nothing would be found at the
// start of a frame, before the areas are shown again.
LayerId Context::layer_at(Vec2 pos) const {
  for (int o = int(Order::Foreground); o >= int(Order::Background); --o) {
    for (auto it = area_order_.rbegin(); it != area_order_.rend(); ++it) {
      if (int(it->order) != o) continue;
      auto a = areas_.find(it->id);
      if (a == areas_.end() || !a->second.interactable || a->second.last_frame + 1 < frame_nr_) continue;
      if (a->second.rect().contains(pos)) return *it;
    }
  }
  return {Order::Background, Id::null()};
}

// Records the widget for the next frame's hit test, then fills the response from the targets found
// in begin_frame. A disabled widget or a null id returns before clicks, drags and focus are looked
// at. Key presses are consumed here, so the order of the calls decides who gets them.
Response Context::interact(Rect clip, Rect rect, Id id, LayerId layer, Sense sense, bool enabled) {
  Response r;
  r.ctx = this;
  r.id = id;
  r.rect = rect;
  r.layer = layer;
  r.sense = sense;
  r.enabled = enabled;
  Rect hit{{std::max(clip.min.x, rect.min.x), std::max(clip.min.y, rect.min.y)},
           {std::min(clip.max.x, rect.max.x), std::min(clip.max.y, rect.max.y)}};
  // Widgets that only sense hovering are left out and so never take a press from what lies
  // beneath. Disabled ones are recorded but skipped by topmost_widget_at.
  if ((sense.click || sense.drag) && !id.is_null())
    widgets_.push_back({id, layer, hit, sense, enabled, rect});

  const PointerState& p = input_.pointer();
  if (p.latest_pos && hit.contains(*p.latest_pos)) {
    LayerId top = layer_at(*p.latest_pos);
    r.contains_pointer = top.id.is_null() ? layer.order == Order::Background : top == layer;
  }
  bool pressed_on = !id.is_null() && (press_click_id_ == id || press_drag_id_ == id);
  // While a press or drag belongs to another widget, this one does not light up as the pointer
  // passes over it. A press that hit nothing blocks nobody.
  bool busy_elsewhere =
      (p.any_down() && !pressed_on && (!press_click_id_.is_null() || !press_drag_id_.is_null())) ||
      (!drag_id_.is_null() && drag_id_ != id);
  r.hovered = r.contains_pointer && enabled && !busy_elsewhere;
  if (!enabled || id.is_null()) return r;

  r.is_pointer_button_down_on = pressed_on && p.any_down();
  for (const ClickHit& c : clicked_) {
    if (c.id != id || !sense.click) continue;
    if (c.click.button == PointerButton::Primary) {
      r.clicked = true;
      if (c.click.count >= 2) r.double_clicked = true;
    } else if (c.click.button == PointerButton::Secondary) {
      r.secondary_clicked = true;
    }
  }
  r.long_touched = long_touch_id_ == id;
  // Text fields and sliders sense drags too: they are not a menu's entries.
  if (sense.click && !sense.drag && menu_keys_.building()) {
    menu_keys_.entry(id, r.hovered, r.clicked);
  }
  if (sense.drag) {
    r.dragged = drag_id_ == id;
    r.drag_started = r.dragged && drag_started_now_;
    r.drag_stopped = drag_stopped_id_ == id;
  }
  if (r.is_pointer_button_down_on || r.clicked || r.drag_stopped)
    r.interact_pointer_pos = p.interact_pos ? p.interact_pos : p.latest_pos;

  // Delivers the click that end_keyed_list planned one frame earlier. It is cleared on use, and
  // the frame test lets it lapse if the row was not shown in time.
  if (sense.click && !key_clicked_.is_null() && key_clicked_ == id && frame_nr_ == key_clicked_frame_ + 1) {
    key_clicked_ = {};
    r.clicked = true;
  }
  if (sense.focusable) {
    interested_in_focus(id);
    if (has_focus(id) && sense.click) {
      // Both keys are consumed in one sum, so pressing Enter and Space together is still a single
      // click. Without `sense.enter`, Enter is left for others.
      size_t n = (sense.enter ? input_.consume_key(Key::Enter, Modifiers::none()) : 0) +
                 input_.consume_key(Key::Space, Modifiers::none());
      if (n > 0) r.clicked = true;
    }
  }
  r.has_focus = has_focus(id);
  // focus_id_prev_ is taken at the end of a frame before Tab moves the focus, so the widget Tab
  // reached reports gained_focus in the frame after.
  r.gained_focus = r.has_focus && focus_id_prev_ != id;
  r.lost_focus = !r.has_focus && focus_id_prev_ == id;
  if (r.hovered && sense.click) output_.cursor = CursorIcon::PointingHand;
  return r;
}

// Moves the focus through a list by the arrow keys. The rows are whatever became focusable since
// keyed_list_start_, so this has to run after the last row and before any other focusable widget.
void Context::end_keyed_list() {
  const size_t start = std::min(keyed_list_start_, focusable_.size());
  const auto rows = std::span<const Id>(focusable_).subspan(start);
  // A row clicked takes the focus, so the arrows go on from it.
  for (const ClickHit& c : clicked_)
    if (c.click.button == PointerButton::Primary && std::find(rows.begin(), rows.end(), c.id) != rows.end())
      request_focus(c.id);
  const auto at = std::find(rows.begin(), rows.end(), focus_id_);
  if (focus_id_.is_null() || at == rows.end()) return;
  const size_t here = size_t(at - rows.begin());
  const bool down = input_.consume_key(Key::ArrowDown, Modifiers::none()) > 0;
  const bool up = !down && input_.consume_key(Key::ArrowUp, Modifiers::none()) > 0;
  if (!down && !up) return;
  // Stops at the ends instead of wrapping: on the last of 5 rows Down gives min(5, 4) = 4, which
  // is where it already was. The key is consumed all the same.
  const size_t next = down ? std::min(here + 1, rows.size() - 1) : (here > 0 ? here - 1 : 0);
  if (next == here) return;
  request_focus(rows[next]);
  // Set after request_focus, which clears the flag whenever the focus changes.
  focus_by_key_ = true;
  // The row has already run in this frame, so its click is left for interact to deliver in the
  // next one.
  key_clicked_ = rows[next];
  key_clicked_frame_ = frame_nr_;
  request_repaint();
}

void Context::request_focus(Id id) {
  if (focus_id_ != id) {
    request_repaint();
    focus_by_key_ = false;
  }
  focus_id_ = id;
}

void Context::surrender_focus(Id id) {
  if (focus_id_ == id) {
    focus_id_ = {};
    request_repaint();
  }
}

// Looks for the focused widget among those of this frame, so no ring appears when it was not laid
// out. end_frame calls this before draining the layers, which puts the ring above the rest of its
// widget's layer.
void Context::paint_focus_ring() {
  if (!focus_by_key_ || focus_id_.is_null()) return;
  for (auto it = widgets_.rbegin(); it != widgets_.rend(); ++it) {
    if (it->id != focus_id_) continue;
    LineStyle ring = style()->visuals.selection.stroke;
    ring.width = 2;
    Painter(*this, it->layer, screen_rect())
        .rect_stroke(it->rect.expand(2), painter::CornerRadii::same(3), ring);
    return;
  }
}

bool Context::focus_on_shown_widget() const {
  return !focus_id_.is_null() &&
         std::find(focusable_.begin(), focusable_.end(), focus_id_) != focusable_.end();
}

// The order of these calls is the order in which Tab moves.
void Context::interested_in_focus(Id id) {
  if (!id.is_null()) focusable_.push_back(id);
}

// Opens the range of focusable widgets that belong to a modal group. Only the first group, and
// only if none was open in the previous frame, saves the focus to return to; otherwise a nested
// dialog would overwrite it with a widget of the dialog below.
void Context::begin_modal_focus() {
  if (!modal_open_before_ && modal_groups_open_ == 0) modal_return_focus_ = focus_id_;
  ++modal_groups_open_;
  modal_focus_ = {focusable_.size(), focusable_.size()};
}

// Closes the range begun by begin_modal_focus. In the opening frame the group's first text field
// gets the focus, unless the focus is already inside; a group without a text field leaves it
// alone.
void Context::end_modal_focus(bool opened_now) {
  if (!modal_focus_) return;
  modal_focus_->second = focusable_.size();
  const auto group = std::span<const Id>(focusable_).subspan(modal_focus_->first);
  modal_ids_.insert(modal_ids_.end(), group.begin(), group.end());
  if (!opened_now) return;
  if (std::find(group.begin(), group.end(), focus_id_) != group.end()) return;
  for (Id id : group)
    if (std::find(text_fields_.begin(), text_fields_.end(), id) != text_fields_.end()) {
      request_focus(id);
      // Its text is selected as when Tab arrives, so typing replaces it.
      field_focused_on_opening_ = id;
      return;
    }
}

// Takes back a group that closes in the very frame it was drawn in. Its ids are listed as closed,
// so settle_modal_focus treats them as gone although they are still in focusable_.
void Context::close_modal_focus() {
  if (modal_groups_open_ > 0) --modal_groups_open_;
  if (modal_focus_)
    closed_modal_ids_.insert(closed_modal_ids_.end(), focusable_.begin() + ptrdiff_t(modal_focus_->first),
                             focusable_.begin() + ptrdiff_t(modal_focus_->second));
}

// Decides where the focus goes once the modal groups of the frame are known. While one is open,
// only a focus left on a vanished group is cleared. When none is left, the saved focus comes back,
// unless the focus has meanwhile gone to a widget outside the groups.
void Context::settle_modal_focus() {
  const bool open_now = modal_groups_open_ > 0;
  // Stays true for one frame after the last group was drawn, the frame in which the focus is
  // handed back. Later frames leave an ordinary focus untouched.
  const bool drawn = !modal_ids_.empty() || !prev_modal_ids_.empty() || modal_open_before_;
  modal_open_before_ = open_now;
  if (!drawn) return;
  const auto in = [this](const std::vector<Id>& ids) {
    return std::find(ids.begin(), ids.end(), focus_id_) != ids.end();
  };
  const bool shown_now = in(focusable_) && !in(closed_modal_ids_);
  const bool in_closed_group = in(modal_ids_) || in(prev_modal_ids_);
  if (open_now) {
    // A group that closed under one still open (a message box over a
    // dialog) leaves no focus behind on its vanished widgets.
    if (in_closed_group && !shown_now) focus_id_ = {};
    return;
  }
  if (focus_id_.is_null() || in_closed_group) {
    if (focus_id_ != modal_return_focus_) request_repaint();
    focus_id_ = modal_return_focus_;
    focus_by_key_ = false;
  }
  modal_return_focus_ = {};
}

// Wraps around at both ends. Adding n before subtracting keeps the unsigned index from running
// below zero: with 4 widgets, going back from 0 gives (0 + 4 - 1) % 4 = 3. The last modal group,
// if it has focusable widgets, is the whole list, so Tab cannot leave it. A focus outside the list
// enters at the first or the last widget.
void Context::move_focus(bool backwards) {
  std::span<const Id> list = focusable_;
  if (modal_focus_ && modal_focus_->second > modal_focus_->first)
    list = list.subspan(modal_focus_->first, modal_focus_->second - modal_focus_->first);
  if (list.empty()) return;
  auto it = std::find(list.begin(), list.end(), focus_id_);
  size_t n = list.size();
  size_t next;
  if (it == list.end()) {
    next = backwards ? n - 1 : 0;
  } else {
    size_t i = size_t(it - list.begin());
    next = backwards ? (i + n - 1) % n : (i + 1) % n;
  }
  focus_id_ = list[next];
  focus_by_key_ = true;
  key_focus_arrival_ = focus_id_;
  request_repaint();
}

void Context::open_popup(Id id) {
  open_popup_ = id;
  // Lets end_frame spare a pop-up that was opened too late in the frame to be drawn.
  popup_opened_frame_ = frame_nr_;
  request_repaint();
}
void Context::close_popup() {
  if (!open_popup_.is_null()) request_repaint();
  // Needs the old id, so it comes before open_popup_ is cleared.
  menu_keys_.forget(open_popup_);
  open_popup_ = {};
}
void Context::toggle_popup(Id id) {
  if (is_popup_open(id)) {
    close_popup();
  } else {
    open_popup(id);
  }
}

// Changes the response in place, so that a key opening the submenu looks like a click to the
// caller. The highlighted entry keeps its hover only where the pointer really is.
bool Context::submenu_entry(Response& r) {
  const bool highlighted = menu_keys_.highlighted(r.id);
  if (highlighted && !r.contains_pointer) r.hovered = false;
  if (menu_keys_.submenu_entry(r.id)) r.clicked = true;
  return highlighted;
}

// A second description of the same id replaces the whole node, including a label set earlier, so
// set_labelled_by has to come after it. Null ids cannot be told apart and are always appended.
void Context::describe(const Response& r, AccessRole role, std::string_view name,
                       std::optional<bool> selected) {
  if (!accessibility_enabled_) return;
  AccessNode node{r.id, role, std::string(name), r.rect, r.enabled, selected, Id()};
  std::vector<AccessNode>& nodes = output_.access_nodes;
  // Overrides come right after the toolkit's own description, so look from the back.
  for (auto it = nodes.rbegin(); it != nodes.rend() && !r.id.is_null(); ++it) {
    if (it->id == r.id) {
      *it = std::move(node);
      return;
    }
  }
  nodes.push_back(std::move(node));
}

void Context::request_repaint_after(double seconds) {
  // The negated test also catches NaN. The earliest request wins: after 2 and 0.5 seconds the
  // delay is 0.5.
  if (!(seconds >= 0)) seconds = 0;
  repaint_after_ = std::min(repaint_after_, seconds);
}

// Finishes the frame in a fixed order: pop-up, modal focus, Tab, stale areas, textures, then
// shapes. With `draw` false the layers are still emptied and the texture changes taken, but no
// meshes are made.
FullOutput Context::end_frame(bool draw) {
  // A frame that laid out no widget (its fonts being built) drew nothing at
  // all, the pop-up's opener included: it says nothing of the pop-up.
  if (any_popup_open() && popup_drawn_frame_ != frame_nr_ && popup_opened_frame_ != frame_nr_ &&
      !widgets_.empty())
    close_popup();
  key_focus_arrival_ = std::exchange(field_focused_on_opening_, {});
  // A frame that lays out nothing has no open groups either, and would look as if every dialog had
  // just closed.
  if (!laying_out_nothing_) settle_modal_focus();
  // Taken before Tab moves the focus, which happens after the widgets ran:
  // the next frame still reports the field Tab left as having lost it.
  focus_id_prev_ = focus_id_;
  if (tab_backwards_ &&
      input_.key_pressed(Key::Tab, *tab_backwards_ ? Modifiers::shift_only() : Modifiers::none()))
    move_focus(*tab_backwards_);
  // One more frame after input lets state that changed late in this frame
  // (an opened pop-up, a moved focus) show; without input nothing repeats.
  if (had_events_ || menu_keys_.waiting()) request_repaint();
  // A dragged widget that chose no pointer of its own shows the grabbing one.
  if (!drag_id_.is_null() && output_.cursor == CursorIcon::Default) output_.cursor = CursorIcon::Grabbing;

  for (auto it = areas_.begin(); it != areas_.end();) {
    // Adding on the left avoids an unsigned wrap in the first frames. An area last shown in frame
    // 5 is dropped in frame 1006.
    bool stale = it->second.last_frame + kForgetAreaAfterFrames < frame_nr_;
    if (stale) {
      // Copied because erasing the entry below destroys the key.
      Id gone = it->first;
      area_order_.erase(
          std::remove_if(area_order_.begin(), area_order_.end(), [gone](LayerId l) { return l.id == gone; }),
          area_order_.end());
      it = areas_.erase(it);
    } else {
      ++it;
    }
  }

  FullOutput out;
  out.pixels_per_point = pixels_per_point();
  {
    // Taken after the widgets ran, so the glyphs they were the first to use are in the atlas the
    // meshes refer to.
    std::unique_lock l(textures_->mutex());
    if (auto update = fonts_->system.take_atlas_update()) {
      if (!font_texture_) {
        font_texture_ = textures_->alloc("font", update->image, update->options);
      } else {
        textures_->set(*font_texture_, std::move(*update));
      }
    }
    out.textures = textures_->take_changes();
  }
  paint_focus_ring();
  auto shapes = layers_.drain(area_order_);
  out.shape_count = shapes.size();
  if (draw)
    drawn_texts_ = recording_drawn_texts_ ? painter::drawn_texts(shapes) : std::vector<painter::DrawnText>();
  if (draw) {
    painter::DrawStats stats;
    // Has to precede tessellate_all, which takes the shapes by move; the meshes are added to the
    // tally afterwards.
    if (tallying_draw_stats_) stats = painter::draw_stats_from_shapes(shapes);
    painter::Tessellator tess(out.pixels_per_point, tess_config_, fonts_->system.atlas().size(),
                              fonts_->system.atlas().prepared_discs());
    out.meshes = tess.tessellate_all(std::move(shapes), mesh_sizes_);
    if (tallying_draw_stats_) out.draw_stats = painter::draw_stats_add_meshes(std::move(stats), out.meshes);
  }
  out.glyphs_refused = fonts_->system.refused_glyphs();
  out.platform = std::move(output_);
  output_ = {};
  // Reset here rather than when the next frame begins: what asks for a frame
  // between two frames (the shell's own steps before a pass, a timer due
  // while the window sleeps) is then kept for the next one.
  out.repaint_after = std::exchange(repaint_after_, INFINITY);
  return out;
}

void Context::set_labelled_by(Id widget, Id label) {
  // The widget was described a moment ago: search from the newest. With the
  // layer off there are no nodes and this costs nothing.
  std::vector<AccessNode>& nodes = output_.access_nodes;
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
    if (it->id == widget) {
      it->labelled_by = label;
      return;
    }
}

}  // namespace tk
