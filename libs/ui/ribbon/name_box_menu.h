#pragma once

// The name box's drop-down: the workbook's visible defined names, a click
// jumping to one. Workbooks with tens of thousands of names exist, so only
// the rows in view are laid out.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/workbook.h"
#include "ui/command_runner.h"
#include "ui/keymap/grid_requests.h"

namespace tk {
class Ui;
}  // namespace tk

namespace ui {

// Draws the list, or "No names defined"; the name clicked in this frame.
std::optional<std::string> name_box_menu_rows(std::span<const std::string> names, tk::Ui& ui);
// The same over `count` names that `name_at` hands out, so a caller with the
// workbook's own list copies no names; the position of the one clicked.
std::optional<size_t> name_box_menu_rows(size_t count, const std::function<std::string_view(size_t)>& name_at,
                                         tk::Ui& ui);
// What a jump to `name` (the name box, Go To) asks edit.goTo for: a name
// local to a sheet is only known on that sheet, so it goes with the sheet's
// name; a workbook-wide one as it is.
std::string jump_reference(const model::Workbook& book, const model::DefinedName& name);
// Where the names the menu offers, those not hidden, sit in the workbook's
// list.
std::vector<uint32_t> visible_name_indexes(const std::vector<model::DefinedName>& names);
// The menu: a click runs edit.goTo for the name (its failure shown nowhere)
// and asks the grid to reveal the active cell either way.
void name_box_menu(std::span<const std::string> names, const CommandRunner& commands,
                   GridRequests& grid_requests, tk::Ui& ui);

}  // namespace ui
