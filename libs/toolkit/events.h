#pragma once

// What the window hands the toolkit for one frame: its own event types, so
// that the toolkit runs the same from a real window or from injected input.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "painter/geometry.h"
#include "painter/pixel_image.h"
#include "toolkit/keys.h"

namespace tk {

using painter::Rect;
using painter::Vec2;

enum class PointerButton : uint8_t { Primary = 0, Secondary = 1, Middle = 2 };
inline constexpr size_t kPointerButtons = 3;

struct KeyEvent {
  Key key = Key::Escape;
  std::optional<Key> physical_key;
  bool pressed = true;
  bool repeat = false;
  Modifiers modifiers;
  // The character the layout puts on the key, unshifted; empty when the key
  // types none or the window does not say.
  std::string character = {};
};
// Only which modifiers are held changed.
struct ModifiersEvent {
  Modifiers modifiers;
};
struct TextEvent {
  std::string text;
  // Sent with a chord's key (Alt+Q's "q"): a shortcut may be named by it, but
  // nothing types it.
  bool chord = false;
};
// Input-method composition: a preedit text shown at the caret until it is
// committed or dropped.
struct ImeEvent {
  enum class Kind : uint8_t { Enabled, Preedit, Commit, Disabled };
  Kind kind = Kind::Enabled;
  std::string text;
  // A preedit's caret, in characters into `text`; at its end when none.
  std::optional<size_t> caret = {};
};
struct PointerMovedEvent {
  Vec2 pos;
};
struct PointerButtonEvent {
  Vec2 pos;
  PointerButton button = PointerButton::Primary;
  bool pressed = true;
  Modifiers modifiers;
  // When the system saw the button go, in seconds on its own clock; absent
  // where none is known (scripted input). A busy frame can take longer than
  // a double click, so clicks are timed by this rather than by their frames.
  std::optional<double> time = {};
};
struct PointerGoneEvent {};
// Smooth scrolling in points; positive y moves the content down.
struct ScrollEvent {
  Vec2 delta;
  Modifiers modifiers;
};
// Pinch or Ctrl+wheel: a factor around 1.
struct ZoomEvent {
  float factor = 1;
};
struct CopyEvent {};
struct CutEvent {};
struct PasteEvent {
  std::string text;
};
struct FocusEvent {
  bool focused = true;
};
// The presented image of a frame, answering a screenshot command.
struct ScreenshotEvent {
  uint64_t user_data = 0;
  std::shared_ptr<const painter::PixelImage> image;
};

using Event = std::variant<KeyEvent, ModifiersEvent, TextEvent, ImeEvent, PointerMovedEvent,
                           PointerButtonEvent, PointerGoneEvent, ScrollEvent, ZoomEvent, CopyEvent, CutEvent,
                           PasteEvent, FocusEvent, ScreenshotEvent>;

enum class Theme : uint8_t { Light = 0, Dark = 1 };

struct RawInput {
  // The window's inner rectangle in points; absent keeps the last one.
  std::optional<Rect> screen_rect;
  // Device pixels per point of the window's display.
  std::optional<float> native_pixels_per_point;
  // Seconds on the host's monotonic clock.
  double time = 0;
  std::vector<Event> events;
  Modifiers modifiers;
  bool focused = true;
  // The window was asked to close (its close button, Alt+F4).
  bool close_requested = false;
  std::optional<Theme> system_theme;
};

}  // namespace tk
