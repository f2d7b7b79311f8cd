#pragma once

// The raw input of one frame as the window delivers it: keys, text, the
// pointer, scrolling, dropped files and the images of requested screenshots.
// Kept in the window's own small records; the interface translates them.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "painter/pixel_image.h"

namespace window {

struct Modifiers {
  bool alt = false;
  bool ctrl = false;
  bool shift = false;
  bool mac_cmd = false;
  bool command = false;  // the platform's command key: ctrl here
  friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

enum class PointerButton : uint8_t { Primary, Secondary, Middle };

// `key` is the key's name: "A".."Z", "Num0".."Num9", "F1".."F35", "Enter",
// "ArrowUp", "Comma" and the other names of key_names.h.
struct KeyEvent {
  std::string key;  // what the layout puts on the key
  bool pressed = true;
  bool repeat = false;
  Modifiers modifiers;
  std::string physical = {};  // the key at this place on a US layout; empty: unknown
  // The character the layout puts on the key, unshifted ("-", ")" at the
  // same place on AZERTY); empty for keys that type none.
  std::string character = {};
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

struct TextEvent {
  std::string text;
  // The key's own character that X11 sends with an Alt chord (not AltGr's):
  // it names the chord and types nothing.
  bool alt_chord = false;
  friend bool operator==(const TextEvent&, const TextEvent&) = default;
};

// The input method's text being composed, shown at the caret until it is
// committed (a TextEvent follows) or dropped (an empty text).
struct CompositionEvent {
  std::string text;
  // Where the input method's caret stands, in characters from the start of
  // the text; at its end when none.
  std::optional<size_t> caret = {};
  friend bool operator==(const CompositionEvent&, const CompositionEvent&) = default;
};

// Positions are in points from the content area's top-left corner.
struct PointerMovedEvent {
  float x = 0, y = 0;
  friend bool operator==(const PointerMovedEvent&, const PointerMovedEvent&) = default;
};

struct PointerButtonEvent {
  float x = 0, y = 0;
  PointerButton button = PointerButton::Primary;
  bool pressed = true;
  Modifiers modifiers;
  // When the system saw it, in seconds on a clock of its own; none when unknown.
  std::optional<double> time = {};
  friend bool operator==(const PointerButtonEvent&, const PointerButtonEvent&) = default;
};

struct PointerGoneEvent {
  friend bool operator==(const PointerGoneEvent&, const PointerGoneEvent&) = default;
};

// How far the content moves, in points: positive moves it right and down,
// so the wheel turned away from the user (up) gives a positive dy.
struct ScrollEvent {
  float dx = 0, dy = 0;
  Modifiers modifiers;
  friend bool operator==(const ScrollEvent&, const ScrollEvent&) = default;
};

struct FocusEvent {
  bool focused = true;
  friend bool operator==(const FocusEvent&, const FocusEvent&) = default;
};

// A presented frame, as asked for by a screenshot command carrying user_data.
struct ScreenshotEvent {
  uint64_t user_data = 0;
  std::shared_ptr<const painter::PixelImage> image;  // never null
};

using InputEvent = std::variant<KeyEvent, TextEvent, CompositionEvent, PointerMovedEvent, PointerButtonEvent,
                                PointerGoneEvent, ScrollEvent, FocusEvent, ScreenshotEvent>;

struct RawInput {
  std::vector<InputEvent> events;
  std::vector<std::string> dropped_files;  // paths as the system gave them (UTF-8 expected, not checked)
  float width = 0, height = 0;             // the content area in points
  float pixels_per_point = 1;
  bool focused = false;
  std::optional<bool> maximized;
  std::optional<bool> minimized;
};

}  // namespace window
