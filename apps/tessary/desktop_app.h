#pragma once

// The application object the window drives: it injects the control channel's
// input, answers its requests before each frame, completes screenshots after
// drawing, and writes the preference files whenever an option changes and
// when the window closes.

#include <optional>
#include <string>

#include "desktop/pref_sync.h"
#include "desktop/window_state.h"
#include "desktop_state.h"
#include "gui_frame.h"
#include "window/window.h"

namespace tessary {

struct ExitOptions {
  bool no_prefs = false;
  std::optional<std::string> data_folder;
};

class DesktopApp : public window::App {
 public:
  DesktopApp(DesktopState state, ExitOptions exit);

  void raw_input_hook(window::Context& ctx, window::RawInput& input) override;
  void logic(window::Context& ctx) override;
  // Control requests answered between frames; only those that change what
  // the window shows ask for a frame.
  void serve(window::Context& ctx) override;
  void update(window::Context& ctx, const window::RawInput& input) override;
  void on_exit() override;
  bool close_requested() override;
  std::array<float, 4> clear_color() const override { return {8 / 255.f, 8 / 255.f, 8 / 255.f, 180 / 255.f}; }

  DesktopState& state() { return state_; }
  GuiFrame& frame() { return gui_; }

 private:
  DesktopState state_;
  GuiFrame gui_;
  ExitOptions exit_;
  desktop::WindowStateTracker window_state_;
  bool drawn_ = false;  // a frame was drawn
  // None without preference files (TESSARY_NO_PREFS, no data folder).
  std::optional<desktop::PreferenceSync> preferences_;
};

// Waits for print jobs, releases the recovery lock and writes ui.json and
// prefs.json (unless no_prefs); failures are ignored.
void save_state_on_exit(DesktopState& state, const ExitOptions& exit);

}  // namespace tessary
