#include "toolkit_input.h"

#include <cmath>
#include <utility>

namespace tessary {

tk::Modifiers toolkit_modifiers(const window::Modifiers& m) {
  return tk::Modifiers{m.alt, m.ctrl, m.shift, m.mac_cmd, m.command || m.ctrl};
}

namespace {

tk::PointerButton toolkit_button(window::PointerButton b) {
  switch (b) {
    case window::PointerButton::Secondary:
      return tk::PointerButton::Secondary;
    case window::PointerButton::Middle:
      return tk::PointerButton::Middle;
    case window::PointerButton::Primary:
      break;
  }
  return tk::PointerButton::Primary;
}

}  // namespace

void ToolkitInput::set_held(tk::Modifiers m, std::vector<tk::Event>& out) {
  if (m == held_) return;
  held_ = m;
  out.push_back(tk::ModifiersEvent{m});
}

void ToolkitInput::add(const window::InputEvent& event, std::vector<tk::Event>& out) {
  // Only the event right after the chord's press can be its text.
  const bool chord_text = std::exchange(chord_text_follows_, false);
  if (const auto* key = std::get_if<window::KeyEvent>(&event)) {
    tk::Modifiers mods = toolkit_modifiers(key->modifiers);
    auto k = tk::key_from_name(key->key);
    std::optional<tk::Key> physical = key->physical.empty() ? std::nullopt : tk::key_from_name(key->physical);
    if (k && tk::is_modifier_key(*k)) {
      // The modifier key's own event first, then the new held state: a pass
      // watching for a lone Alt sees the press before anything else.
      out.push_back(tk::KeyEvent{*k, physical, key->pressed, key->repeat, mods});
      set_held(mods, out);
      return;
    }
    set_held(mods, out);
    if (!k) return;
    out.push_back(tk::KeyEvent{*k, physical, key->pressed, key->repeat, mods, key->character});
    // The window system follows a Ctrl chord's press with the text of its
    // key (";" for Ctrl+;): that text belongs to the chord, not to a field.
    chord_text_follows_ = key->pressed && (mods.ctrl || mods.mac_cmd) && !mods.alt;
    // The clipboard keys become the toolkit's clipboard events, as a text
    // field expects them. A paste whose clipboard gives no text still goes
    // out: the grid then pastes its own copied range.
    if (key->pressed && mods.matches(tk::Modifiers::ctrl_only())) {
      if (*k == tk::Key::C) out.push_back(tk::CopyEvent{});
      if (*k == tk::Key::X) out.push_back(tk::CutEvent{});
      if (*k == tk::Key::V) {
        std::optional<std::string> text = read_clipboard_ ? read_clipboard_() : std::nullopt;
        out.push_back(tk::PasteEvent{text.value_or(std::string())});
      }
    }
  } else if (const auto* text = std::get_if<window::TextEvent>(&event)) {
    if (chord_text || text->text.empty()) return;
    if (composing_) {
      composing_ = false;
      out.push_back(tk::ImeEvent{tk::ImeEvent::Kind::Commit, text->text});
      out.push_back(tk::ImeEvent{tk::ImeEvent::Kind::Disabled, {}});
      return;
    }
    out.push_back(tk::TextEvent{text->text, text->alt_chord});
  } else if (const auto* comp = std::get_if<window::CompositionEvent>(&event)) {
    if (comp->text.empty()) {
      if (!composing_) return;
      composing_ = false;
      out.push_back(tk::ImeEvent{tk::ImeEvent::Kind::Preedit, {}});
      out.push_back(tk::ImeEvent{tk::ImeEvent::Kind::Disabled, {}});
      return;
    }
    if (!composing_) {
      composing_ = true;
      out.push_back(tk::ImeEvent{tk::ImeEvent::Kind::Enabled, {}});
    }
    out.push_back(tk::ImeEvent{tk::ImeEvent::Kind::Preedit, comp->text, comp->caret});
  } else if (const auto* moved = std::get_if<window::PointerMovedEvent>(&event)) {
    out.push_back(tk::PointerMovedEvent{{moved->x / zoom_, moved->y / zoom_}});
  } else if (const auto* button = std::get_if<window::PointerButtonEvent>(&event)) {
    tk::Modifiers mods = toolkit_modifiers(button->modifiers);
    set_held(mods, out);
    out.push_back(tk::PointerButtonEvent{{button->x / zoom_, button->y / zoom_},
                                         toolkit_button(button->button),
                                         button->pressed,
                                         mods,
                                         button->time});
  } else if (std::holds_alternative<window::PointerGoneEvent>(event)) {
    out.push_back(tk::PointerGoneEvent{});
  } else if (const auto* scroll = std::get_if<window::ScrollEvent>(&event)) {
    tk::Modifiers mods = toolkit_modifiers(scroll->modifiers);
    set_held(mods, out);
    out.push_back(tk::ScrollEvent{{scroll->dx / zoom_, scroll->dy / zoom_}, mods});
  } else if (const auto* focus = std::get_if<window::FocusEvent>(&event)) {
    // Keys released while another window had focus never arrive here.
    if (!focus->focused) set_held(tk::Modifiers{}, out);
    out.push_back(tk::FocusEvent{focus->focused});
  } else if (const auto* shot = std::get_if<window::ScreenshotEvent>(&event)) {
    out.push_back(tk::ScreenshotEvent{shot->user_data, shot->image});
  }
}

tk::RawInput ToolkitInput::convert(const window::RawInput& input, double time_s, float zoom) {
  zoom_ = zoom > 0 && std::isfinite(zoom) ? zoom : 1.0f;
  tk::RawInput out;
  out.screen_rect = tk::Rect::from_min_size({0, 0}, {input.width / zoom_, input.height / zoom_});
  out.native_pixels_per_point = input.pixels_per_point > 0 ? input.pixels_per_point : 1.0f;
  out.time = time_s;
  out.focused = input.focused;
  out.events.reserve(input.events.size());
  for (const window::InputEvent& event : input.events) add(event, out.events);
  out.modifiers = held_;
  return out;
}

}  // namespace tessary
