#pragma once

// Turns one frame of the window's input (its own events and the synthetic
// batches of the control channel, which arrive as the same records) into
// the toolkit's input.

#include <functional>
#include <optional>
#include <string>

#include "toolkit/events.h"
#include "window/input_events.h"

namespace tessary {

tk::Modifiers toolkit_modifiers(const window::Modifiers& m);

// The conversion keeps which modifiers are held between frames, so that a
// change of them (a modifier key alone) becomes a ModifiersEvent and the
// frame's modifier state stays right between key events.
class ToolkitInput {
 public:
  // `time_s` is the host's monotonic clock in seconds. The window measures
  // in its own points; the toolkit's points are those divided by its zoom
  // factor, so a zoomed interface still fills the window exactly.
  tk::RawInput convert(const window::RawInput& input, double time_s, float zoom = 1.0f);
  const tk::Modifiers& held() const { return held_; }
  // Where Ctrl+V takes its text from: the system clipboard's text, none when
  // it is empty or unreadable. Without a reader a paste carries no text.
  void set_clipboard_reader(std::function<std::optional<std::string>()> read) {
    read_clipboard_ = std::move(read);
  }

 private:
  void add(const window::InputEvent& event, std::vector<tk::Event>& out);
  void set_held(tk::Modifiers m, std::vector<tk::Event>& out);

  std::function<std::optional<std::string>()> read_clipboard_;
  tk::Modifiers held_;
  bool composing_ = false;
  bool chord_text_follows_ = false;
  float zoom_ = 1.0f;
};

}  // namespace tessary
