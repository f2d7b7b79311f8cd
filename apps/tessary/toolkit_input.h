#pragma once

// Turns one frame of the window's input (its own events and the synthetic
// batches of the control channel, which arrive as the same records) into
// the toolkit's input.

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

 private:
  void add(const window::InputEvent& event, std::vector<tk::Event>& out);
  void set_held(tk::Modifiers m, std::vector<tk::Event>& out);

  tk::Modifiers held_;
  bool composing_ = false;
  float zoom_ = 1.0f;
};

}  // namespace tessary
