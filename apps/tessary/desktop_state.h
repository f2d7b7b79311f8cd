#pragma once

// Everything the desktop window works on: the engine with its documents, the
// persisted interface settings, the host's operations, the control channel's
// fields and the crash-recovery store. The interface shell takes it over
// whole when it draws.

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

#include "control_channel.h"
#include "core/result.h"
#include "desktop/recovery_store.h"
#include "desktop/ui_state.h"
#include "engine/engine.h"
#include "host_callbacks.h"
#include "ui/grid/grid_state.h"

namespace tessary {

struct FrameFigures {
  double frame_ms = 0;
  double grid_ms = 0;
  double fps = 0;
  double last_end_ms = 0;
};

struct DesktopState {
  engine::Engine engine;
  desktop::UiState ui;
  HostCallbacks host;
  ControlChannelState control;
  std::optional<desktop::RecoveryStore> recovery;
  std::vector<desktop::RecoveredDocument> recovered;  // offered to the user once the interface can
  bool quit_confirmed = false;
  // The message box (title, text) and the toast (text, when it was set in
  // milliseconds since the Unix epoch), while shown.
  std::optional<std::pair<std::string, std::string>> message_box;
  std::optional<std::pair<std::string, double>> toast;
  FrameFigures perf;
  ui::grid::GridState grid;
};

// Runs a command for the interface: its error as display text.
core::Result<nlohmann::json> execute_gui_command(DesktopState& state, std::string_view id,
                                                 nlohmann::json params);

// The display names of the documents with unsaved changes, in document order.
std::vector<std::string> unsaved_document_names(const engine::Engine& engine);

// After a successful open: the path goes to the front of the recent list
// (once, at most 20 entries).
void remember_recent(desktop::UiState& ui, const std::string& path);

}  // namespace tessary
