#pragma once

// What the dialogs' bodies and rows read and write of the window: the
// engine, the settings that outlive a run (language, recent files, number
// style), the host's pickers, the open dialog's slot (a body may close it or
// open the next), the task pane a row may show instead, the message box and
// the toast, the grid's cell edit that Insert Function continues, and the
// command runner.

#include <optional>
#include <string>
#include <utility>

#include "ui/command_runner.h"

namespace desktop {
struct HostCallbacks;
struct UiState;
}  // namespace desktop
namespace engine {
struct Engine;
}

namespace ui {

namespace grid {
struct CellEdit;
}
struct Dialog;

struct DialogView {
  engine::Engine& engine;
  const desktop::UiState& settings;
  const desktop::HostCallbacks& host;
  std::optional<Dialog>& dialog;
  std::optional<std::string>& task_pane;
  std::optional<std::pair<std::string, std::string>>& message_box;  // (title, text)
  std::optional<std::pair<std::string, double>>& toast;             // (text, when set)
  // Set after a dialog moved the selection, so that the grid scrolls to it.
  bool& reveal_selection;
  const std::optional<grid::CellEdit>& cell_edit;
  CommandRunner commands;
};

}  // namespace ui
