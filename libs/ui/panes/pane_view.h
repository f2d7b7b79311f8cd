#pragma once

// What the task panes read and write of the window: the engine they list
// and format from, which pane shows, the grid's selected object, and the
// command runner through which they change the workbook.

#include <cstdint>
#include <optional>
#include <string>

#include "ui/command_runner.h"

namespace engine {
struct Engine;
}

namespace ui {

struct PaneView {
  engine::Engine& engine;
  // The pane beside the grid, and the one the grid's menu asked for.
  std::optional<std::string>& task_pane;
  std::optional<std::string>& grid_task_pane;
  std::optional<uint32_t>& selected_object;
  // Set after a pane moved the selection, so that the grid scrolls to it.
  bool& reveal_selection;
  CommandRunner commands;
};

}  // namespace ui
