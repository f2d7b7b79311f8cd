#include "gui_frame.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "drawn_texts_answer.h"
#include "painter/texture_registry.h"
#include "platform/log.h"
#include "ui/clipboard.h"
#include "ui/cursor_indicator.h"
#include "ui/file_picks.h"
#include "ui/ribbon/ribbon_frame.h"

namespace tessary {

namespace {

// Each retry stores large glyphs at least twice smaller; a frame asking for
// more than that leaves glyphs empty rather than wrong.
constexpr int kGlyphRetries = 3;

double monotonic_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A refused close never reaches the window (its close hook answers), so
// CancelClose has no window command.
std::optional<window::ViewportCommand> window_command(const tk::ViewportCommand& c) {
  using Kind = tk::ViewportCommand::Kind;
  if (c.kind == Kind::Close) return window::ViewportCommand(std::in_place_type<window::CloseCommand>);
  if (c.kind == Kind::Focus) return window::ViewportCommand(std::in_place_type<window::FocusCommand>);
  if (c.kind == Kind::Title)
    return window::ViewportCommand(std::in_place_type<window::TitleCommand>, c.title);
  if (c.kind == Kind::ToggleMaximize)
    return window::ViewportCommand(std::in_place_type<window::ToggleMaximizeCommand>);
  if (c.kind == Kind::Screenshot)
    return window::ViewportCommand(std::in_place_type<window::ScreenshotCommand>, c.user_data);
  return std::nullopt;
}

// The window asks in its own points; the toolkit's are zoomed.
std::optional<window::TitleDragArea> window_drag_area(const std::optional<ui::TitleDragRects>& rects,
                                                      float zoom) {
  if (!rects) return std::nullopt;
  auto scaled = [zoom](const painter::Rect& r) {
    return window::PointRect{r.min.x * zoom, r.min.y * zoom, r.max.x * zoom, r.max.y * zoom};
  };
  window::TitleDragArea area{scaled(rects->area), {}};
  area.holes.reserve(rects->holes.size());
  for (const painter::Rect& hole : rects->holes) area.holes.push_back(scaled(hole));
  return area;
}

window::PointerShape pointer_shape(tk::CursorIcon icon) {
  switch (icon) {
    case tk::CursorIcon::PointingHand:
      return window::PointerShape::Hand;
    case tk::CursorIcon::Text:
    case tk::CursorIcon::VerticalText:
      return window::PointerShape::IBeam;
    case tk::CursorIcon::Crosshair:
      return window::PointerShape::Crosshair;
    case tk::CursorIcon::ResizeHorizontal:
      return window::PointerShape::SizeWestEast;
    case tk::CursorIcon::ResizeVertical:
      return window::PointerShape::SizeNorthSouth;
    case tk::CursorIcon::ResizeNwSe:
      return window::PointerShape::SizeNorthWestSouthEast;
    case tk::CursorIcon::Move:
    case tk::CursorIcon::Grab:
    case tk::CursorIcon::Grabbing:
      return window::PointerShape::SizeAll;
    case tk::CursorIcon::None:
      return window::PointerShape::Hidden;
    case tk::CursorIcon::Default:
      break;
  }
  return window::PointerShape::Arrow;
}

// Input that the panels act on after they have drawn what it changes: the
// grid takes its keys and clicks after painting its cells and headers, and
// the formula bar is drawn before the grid. A frame with such input is laid
// out a second time before it is drawn, so its image shows the change rather
// than the frame after it.
bool acted_on_late(const tk::Event& e) {
  if (const auto* key = std::get_if<tk::KeyEvent>(&e)) return key->pressed;
  return std::holds_alternative<tk::PointerButtonEvent>(e) || std::holds_alternative<tk::TextEvent>(e) ||
         std::holds_alternative<tk::ImeEvent>(e) || std::holds_alternative<tk::PasteEvent>(e) ||
         std::holds_alternative<tk::CutEvent>(e) || std::holds_alternative<tk::CopyEvent>(e);
}

bool keyboard_input(const tk::Event& e) {
  return std::holds_alternative<tk::KeyEvent>(e) || std::holds_alternative<tk::TextEvent>(e) ||
         std::holds_alternative<tk::ImeEvent>(e) || std::holds_alternative<tk::PasteEvent>(e) ||
         std::holds_alternative<tk::CutEvent>(e) || std::holds_alternative<tk::CopyEvent>(e);
}

// A pointer button, or a Tab press that moves the focus on.
bool moves_the_focus(const tk::Event& e) {
  if (const auto* k = std::get_if<tk::KeyEvent>(&e))
    return k->pressed && k->key == tk::Key::Tab && !k->modifiers.alt && !k->modifiers.ctrl &&
           !k->modifiers.command;
  return std::holds_alternative<tk::PointerButtonEvent>(e);
}

bool pointer_button(const tk::Event& e, bool pressed) {
  const auto* b = std::get_if<tk::PointerButtonEvent>(&e);
  return b && b->pressed == pressed;
}

// Where the first of the passes that handle `events` in order ends, if
// they need more than one. On a slow frame what a person did one thing
// after another arrives in one batch, and a pass handles its events as if
// at once, so each of these steps gets a pass of its own, after the last:
// - a pointer button or Tab, and the keyboard input after it: keys are
//   taken by whoever holds the focus when they are handled, and a click
//   moves the focus only once its field is laid out, later than the
//   shortcuts and panels laid out before it in the same pass; Tab moves it
//   at the end of its pass;
// - keyboard input (and the modifiers it leaves held), and the pointer
//   button after it: a click is taken where its widget is laid out, which
//   may be before the panel that takes the keys: a sheet tab clicked after
//   "=SUM(" would switch the sheet before the grid began the formula the
//   click adds to;
// - a press and the moves after it, and the release: a drag is told from a
//   click only while the button is down at the end of a pass, so a whole
//   drag in one pass would be a press where it began;
// - a release, and the press after it: a pass has one state of the
//   buttons, and a gesture the press begins (a header border's drag after
//   a click on a cell) would take the release before it for its own end;
// - a release, and the pointer moving on (or leaving) after it: a drag
//   ends where the pointer is at the end of its pass, which would be
//   wherever it went after the button came up;
// - the window losing or gaining the focus, and the input after it: a
//   drop-down closes on a focus lost in its pass, and would close the one
//   a click after the loss opened.
std::optional<size_t> end_of_first_pass(const std::vector<tk::Event>& events) {
  std::optional<size_t> end;
  auto end_at = [&](std::vector<tk::Event>::const_iterator at) {
    end = std::min(end.value_or(events.size()), size_t(at - events.begin()));
  };
  auto focus = std::ranges::find_if(
      events, [](const tk::Event& e) { return std::holds_alternative<tk::FocusEvent>(e); });
  if (focus != events.end() && focus + 1 != events.end()) end_at(focus + 1);
  auto mover = std::ranges::find_if(events, moves_the_focus);
  if (mover != events.end() && std::any_of(mover + 1, events.end(), keyboard_input)) end_at(mover + 1);

  auto button = std::ranges::find_if(
      events, [](const tk::Event& e) { return std::holds_alternative<tk::PointerButtonEvent>(e); });
  auto last_key = std::find_if(std::make_reverse_iterator(button), events.rend(), keyboard_input);
  if (button != events.end() && last_key != events.rend()) {
    auto keys_end = last_key.base();
    while (keys_end != button && std::holds_alternative<tk::ModifiersEvent>(*keys_end)) ++keys_end;
    end_at(keys_end);
  }

  bool pressed = false, moved = false;
  std::optional<std::vector<tk::Event>::const_iterator> released;
  for (auto e = events.begin(); e != events.end(); ++e) {
    const bool moves_on =
        std::holds_alternative<tk::PointerMovedEvent>(*e) || std::holds_alternative<tk::PointerGoneEvent>(*e);
    if ((pointer_button(*e, true) || moves_on) && released) {
      end_at(*released + 1);
      break;
    }
    if (pointer_button(*e, false) && pressed && moved) {
      end_at(e);
      break;
    }
    if (pointer_button(*e, true) || pointer_button(*e, false)) {
      pressed = pointer_button(*e, true);
      if (!pressed) released = e;
      moved = false;
    }
    moved = moved || std::holds_alternative<tk::PointerMovedEvent>(*e);
  }
  return end;
}

// The modifiers held after `events`, given those held before them.
tk::Modifiers modifiers_after(const std::vector<tk::Event>& events, tk::Modifiers before) {
  for (const tk::Event& e : events)
    if (const auto* m = std::get_if<tk::ModifiersEvent>(&e)) before = m->modifiers;
  return before;
}

// What a window that is modal to a file picker still takes: releases and
// the modifiers' state, so that no key or button stays held once the picker
// closes, focus changes and screenshots. Presses, typing, pointer moves and
// wheel go nowhere.
bool reaches_a_modal_window(const tk::Event& e) {
  if (const auto* key = std::get_if<tk::KeyEvent>(&e)) return !key->pressed;
  if (const auto* button = std::get_if<tk::PointerButtonEvent>(&e)) return !button->pressed;
  return std::holds_alternative<tk::ModifiersEvent>(e) || std::holds_alternative<tk::FocusEvent>(e) ||
         std::holds_alternative<tk::ScreenshotEvent>(e);
}

}  // namespace

// The drawn pointer is on for the window's whole life.
GuiFrame::GuiFrame() { ui::cursor_on_action(tk_); }

void GuiFrame::before_frame(DesktopState& state, window::Context& ctx,
                            const std::function<void()>& serve_control_channel) {
  ui::CloseDecision decision = ui::before_frame(state, tk_, serve_control_channel);
  if (decision == ui::CloseDecision::Close) ctx.send_viewport_command(window::CloseCommand{});
  if (decision == ui::CloseDecision::CancelRepaint) ctx.request_repaint();
}

void GuiFrame::update_frame(DesktopState& state, window::Context& ctx, const window::RawInput& input) {
  if (!renderer_ && !renderer_failed_) {
    auto made = painter_gl::Renderer::create();
    if (made) {
      renderer_ = std::move(made).value();
    } else {
      renderer_failed_ = true;
      platform::log_record("tessary", platform::LogLevel::error, "no interface renderer: {}", made.error());
    }
  }
  input_.set_clipboard_reader([&state] { return ui::read_clipboard_text(state); });
  tk::RawInput raw = input_.convert(input, monotonic_seconds(), tk_.zoom_factor());
  if (ui::picker_open(state))
    std::erase_if(raw.events, [](const tk::Event& e) { return !reaches_a_modal_window(e); });
  raw_theme_.reset();
  if (std::optional<bool> dark = color_scheme_ ? color_scheme_->dark() : std::nullopt)
    raw_theme_ = *dark ? tk::Theme::Dark : tk::Theme::Light;
  raw.system_theme = raw_theme_;
  const bool held = !held_events_.empty();
  if (held) {
    raw.events.insert(raw.events.begin(), std::make_move_iterator(held_events_.begin()),
                      std::make_move_iterator(held_events_.end()));
    held_events_.clear();
  }
  // A frame that draws nothing (fonts being built) lays out no widget and
  // handles no input: its events wait for the next frame instead of being
  // lost, and reach no pass of this one.
  const bool draws = ui::frame_draws(state);
  if (!draws) held_events_ = std::exchange(raw.events, {});
  // Passes before the drawn one: their shapes are dropped, what they did
  // besides stays. Their texture changes reach the renderer with the drawn
  // pass's (an image a later pass replaces whole is uploaded once), and
  // what they changed (a dialog closed, a prompt answered) may need a frame
  // after this one that the drawn pass alone would not ask for.
  painter::TextureChanges undelivered;
  double earlier_repaint_after = INFINITY;
  double earlier_ms = 0;
  std::optional<double> first_fps;
  auto set_aside = [&](tk::FullOutput& done) {
    carry_out(done, state, ctx, false);
    painter::texture_changes_merge(undelivered, std::move(done.textures));
    earlier_repaint_after = std::min(earlier_repaint_after, done.repaint_after);
    earlier_ms += state.perf.frame_ms;
    if (!first_fps) first_fps = state.perf.fps;
  };
  // A pass hit-tests a press against the widgets and panels of the pass
  // before it; after a frame that drew nothing there are none, and a press
  // on a panel would fall through to the grid under it. One pass without
  // input lays them out first.
  if (draws && !last_frame_drew_ && !raw.events.empty()) {
    tk::FullOutput done = run_pass(state, without_events(input), false);
    set_aside(done);
  }
  last_frame_drew_ = draws;
  while (draws) {
    std::optional<size_t> cut = end_of_first_pass(raw.events);
    if (!cut) break;
    std::vector<tk::Event> rest = std::exchange(raw.events, {});
    tk::RawInput first = raw;
    first.events.assign(std::make_move_iterator(rest.begin()),
                        std::make_move_iterator(rest.begin() + ptrdiff_t(*cut)));
    rest.erase(rest.begin(), rest.begin() + ptrdiff_t(*cut));
    raw.events = std::move(rest);
    // The pass holds the modifiers held at its events, not those of the
    // batch's end: a Shift released in the same batch still extends.
    first.modifiers = passed_modifiers_ = modifiers_after(first.events, passed_modifiers_);
    tk::FullOutput done = run_pass(state, std::move(first), false);
    set_aside(done);
  }
  if (draws) passed_modifiers_ = raw.modifiers;
  const bool lay_out_again = draws && std::ranges::any_of(raw.events, acted_on_late);
  tk::FullOutput out = run_pass(state, std::move(raw), !lay_out_again);
  if (lay_out_again) {
    // The grid draws before it acts on this pass's input; the image is of
    // a pass laid out once more, without input.
    set_aside(out);
    out = run_pass(state, without_events(input), true);
  }
  // Text whose glyphs the full atlas refused would show gaps: the passes
  // after it get atlases that store large glyphs smaller until they fit.
  for (int tries = 0; out.glyphs_refused && tries < kGlyphRetries; ++tries) {
    set_aside(out);
    out = run_pass(state, without_events(input), true);
  }
  if (first_fps) {
    painter::texture_changes_merge(undelivered, std::move(out.textures));
    out.textures = std::move(undelivered);
    out.repaint_after = std::min(out.repaint_after, earlier_repaint_after);
    // One frame for the figures: the drawn pass's clock, all durations.
    state.perf.fps = *first_fps;
    state.perf.frame_ms += earlier_ms;
  }
  carry_out(out, state, ctx, true);
  // A frame that draws nothing (fonts being built) has no figures of its
  // own: those of the last frame drawn stand. Nor does it answer for the
  // texts painted: it laid out nothing and held its input for the next
  // frame, which answers instead.
  if (draws) state.perf.paint = out.draw_stats;
  if (draws) answer_drawn_texts(state.control, tk_.drawn_texts());
  if (!state.control.drawn_text_replies.empty()) ctx.request_repaint();
  if (!renderer_) return;
  renderer_->apply_changes(out.textures);
  if (out.shape_count == 0) {
    ctx.skip_present();
    return;
  }
  renderer_->paint(out.meshes, out.pixels_per_point, ctx.drawable_size());
}

tk::RawInput GuiFrame::without_events(const window::RawInput& input) const {
  tk::RawInput none;
  none.time = monotonic_seconds();
  none.focused = input.focused;
  none.modifiers = input_.held();
  none.system_theme = raw_theme_;
  return none;
}

tk::FullOutput GuiFrame::run_pass(DesktopState& state, tk::RawInput raw, bool draw) {
  // Texts are kept only for the frame a control request waits on.
  state.control.drawn_texts_recorded_for =
      std::min(state.control.drawn_texts_answerable, state.control.drawn_text_replies.size());
  tk_.set_recording_drawn_texts(state.control.drawn_texts_recorded_for > 0);
  // The tally is read only through the control channel.
  tk_.set_tallying_draw_stats(state.control.receiver.has_value());
  tk_.begin_frame(std::move(raw));
  // Synthetic input and screenshots see the final picture, never a slide.
  state.scripted_input = state.control.injecting || !state.control.injected.empty() ||
                         !state.control.issue.empty() || !state.control.pending.empty();
  (void)ui::update_frame(state, tk_);
  return tk_.end_frame(draw);
}

void GuiFrame::carry_out(const tk::FullOutput& out, DesktopState& state, window::Context& ctx, bool drawn) {
  ctx.set_pointer_shape(pointer_shape(out.platform.cursor));
  for (const tk::ViewportCommand& c : out.platform.commands)
    if (auto command = window_command(c)) ctx.send_viewport_command(std::move(*command));
  if (!out.platform.copied_text.empty() && state.host.clipboard_write) {
    if (auto written = state.host.clipboard_write(std::string(), out.platform.copied_text); !written)
      platform::log_record("tessary", platform::LogLevel::warn, "clipboard: {}", written.error());
  }
  if (out.platform.ime_allowed && out.platform.ime_cursor_rect) {
    const painter::Rect& r = *out.platform.ime_cursor_rect;
    float z = tk_.zoom_factor();
    ctx.set_text_input_rect(std::array<float, 4>{r.min.x * z, r.min.y * z, r.width() * z, r.height() * z});
  } else {
    ctx.set_text_input_rect(std::nullopt);
  }
  ctx.set_title_drag_area(window_drag_area(ui::title_drag_rects(tk_), tk_.zoom_factor()));
  if (!drawn) return;
  if (out.repaint_after <= 0) {
    ctx.request_repaint();
  } else if (std::isfinite(out.repaint_after)) {
    ctx.request_repaint_after(std::chrono::milliseconds(int64_t(std::ceil(out.repaint_after * 1000))));
  }
}

}  // namespace tessary
