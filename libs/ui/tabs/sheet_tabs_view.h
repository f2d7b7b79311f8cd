#pragma once

// What the sheet tab strip, its menu and the status bar read and write.

#include "desktop/ui_state.h"
#include "ui/command_runner.h"
#include "ui/tabs/sheet_rename_view.h"
#include "ui/tabs/sheet_tab_layout.h"

namespace engine {
struct Engine;
}

namespace ui {

namespace grid {
struct GridState;
}

struct SheetTabsView {
  CommandRunner commands;
  engine::Engine& engine;
  const desktop::UiState& settings;
  // The cell editor a sheet switch commits, the grid scrollbar the strip
  // draws and the selection statistics the status bar shows.
  grid::GridState& grid;
  SheetRenameView rename;
  // The tabs measured in earlier frames.
  SheetTabLayout& tab_layout;
};

}  // namespace ui
