/*
 * Runs the window's callbacks over one DesktopState. logic opens waiting files and lets gui_ run
 * the control requests, update draws the frame and then settles screenshots and flags, and serve
 * answers requests between frames. drawn_, set at the end of update, is what lets logic open the
 * files named at start, and on_exit hands the state to save_state_on_exit.
 */
#include "desktop_app.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <utility>

#include "control/utf8_line.h"
#include "control_dispatch.h"
#include "desktop/pref_files.h"
#include "desktop/spooler_threads.h"
#include "engine/engine.h"
#include "platform/log.h"
#include "screenshots.h"
#include "synthetic_input.h"
#include "ui/backstage/backstage.h"
#include "ui/dialogs/dialog.h"
#include "ui/frame_passes.h"

namespace tessary {

DesktopApp::DesktopApp(DesktopState state, ExitOptions exit)
    : state_(std::move(state)), exit_(std::move(exit)) {
  // Reads the members, since both parameters have been moved from by now.
  if (!exit_.no_prefs && exit_.data_folder)
    preferences_.emplace(*exit_.data_folder, state_.ui, state_.engine.prefs);
}

void DesktopApp::raw_input_hook(window::Context&, window::RawInput& input) {
  inject_control_events(state_.control, input);
  std::vector<std::string> dropped = std::move(input.dropped_files);
  // A moved-from vector has unspecified contents; clearing it ensures no path stays in the input.
  input.dropped_files.clear();
  for (const std::string& path : dropped)
    if (!path.empty() && control::is_valid_utf8(path)) ui::open_file_path(state_, path);
}

void DesktopApp::logic(window::Context& ctx) {
  if (drawn_ && !state_.opens_at_start.empty()) {
    // The exchange empties the list before the first open, so no path is taken up again by a later
    // frame.
    for (const std::string& path : std::exchange(state_.opens_at_start, {})) ui::open_file_path(state_, path);
    ctx.request_repaint();
  }
  gui_.before_frame(state_, ctx, [&] { drain_control_requests(state_, ctx); });
  if (preferences_) preferences_->step(state_.ui, state_.engine.prefs);
}

void DesktopApp::serve(window::Context& ctx) {
  drain_control_requests(state_, ctx);
  if (preferences_) preferences_->step(state_.ui, state_.engine.prefs);
}

void DesktopApp::update(window::Context& ctx, const window::RawInput& input) {
  gui_.update_frame(state_, ctx, input);
  state_.control.menu_open = gui_.toolkit().any_popup_open();
  if (!state_.dialog) state_.control.dialog_opened.reset();
  if (!state_.backstage) state_.control.backstage_opened = false;
  double now = wall_clock_ms();
  issue_due_screenshots(state_.control, ctx, now);
  complete_screenshots(state_.control, input, now);
  desktop::save_window_state(window_state_, input.maximized, input.minimized);
  if (preferences_) preferences_->step(state_.ui, state_.engine.prefs);
  // The next batch of synthetic input enters the next frame.
  if (!state_.control.injected.empty()) ctx.request_repaint();
  // The files named at start open in the next frame's logic.
  drawn_ = true;
  if (!state_.opens_at_start.empty()) ctx.request_repaint();
}

bool DesktopApp::close_requested() {
  if (state_.quit_confirmed) return true;
  // The next logic pass decides: AutoSave, then the save prompts.
  state_.close_requested = true;
  // The window stays open for now; if the decision is to close, GuiFrame::before_frame sends the
  // CloseCommand.
  return false;
}

void DesktopApp::on_exit() { save_state_on_exit(state_, exit_); }

void save_state_on_exit(DesktopState& state, const ExitOptions& exit) {
  desktop::stop_print_worker();
  // Comes before the no_prefs return, so the lock is released even when no preferences are
  // written.
  if (state.recovery) {
    ui::settle_recovered_copies(state);
    desktop::release_recovery_lock(std::move(*state.recovery));
    // Moving from the value leaves the optional engaged; the reset makes a second call skip this
    // block.
    state.recovery.reset();
  }
  if (exit.no_prefs || !exit.data_folder) return;
  std::error_code ec;
  std::filesystem::create_directories(*exit.data_folder, ec);
  (void)desktop::save_ui_state(*exit.data_folder, state.ui);
  (void)desktop::save_prefs(*exit.data_folder, state.engine.prefs);
}

}  // namespace tessary
