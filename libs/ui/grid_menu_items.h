#pragma once

// What an item of the grid's context menus does in the desktop program:
// the clipboard items use the system clipboard, the "ui:" items open their
// dialogs and every other id runs as a command on the selection.

#include <string_view>

namespace ui {

struct GuiState;

void run_grid_menu_item(GuiState& state, std::string_view id);

}  // namespace ui
