#pragma once

// The context menus of the headers and of the cells: which items they hold
// (an insert item that depends on the copy mark among them) and their bodies.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "toolkit/ui.h"
#include "ui/grid/grid_state.h"

namespace ui::grid {

// One row of a menu; the label "-" is a separator, with no command.
struct ContextMenuItem {
  std::string label;
  std::string command;
  friend bool operator==(const ContextMenuItem&, const ContextMenuItem&) = default;
};

// The item that inserts what was copied or cut, if the mark allows one.
std::optional<ContextMenuItem> insert_copied_item(const std::optional<engine::CopiedRange>& mark,
                                                  uint64_t active_document);
std::vector<ContextMenuItem> header_menu_items(bool rows, const std::optional<engine::CopiedRange>& mark,
                                               uint64_t active_document);
std::vector<ContextMenuItem> cell_menu_items(const std::optional<engine::CopiedRange>& mark,
                                             uint64_t active_document);

// Runs a menu item: through the host's menu runner when it has one (the
// clipboard and the dialogs live there), else straight through the engine.
void run_context_menu_item(GridHost& host, const std::string& command);

void header_context_menu(tk::Ui& ui, GridHost& host, bool rows, bool& close);
void cell_context_menu(tk::Ui& ui, GridHost& host, bool& close);

}  // namespace ui::grid
