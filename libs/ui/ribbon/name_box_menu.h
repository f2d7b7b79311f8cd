#pragma once

// The name box's drop-down: the workbook's visible defined names, a click
// jumping to one. Workbooks with tens of thousands of names exist, so only
// the rows in view are laid out.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/workbook.h"

namespace tk {
class Ui;
}  // namespace tk

namespace ui {

namespace grid {
struct GridHost;
struct GridState;
}  // namespace grid

// Draws the `count` names that `name_at` hands out, or "No names defined",
// so that the workbook's own list is shown without a copy; the position of
// the one clicked in this frame.
std::optional<size_t> name_box_menu_rows(size_t count, const std::function<std::string_view(size_t)>& name_at,
                                         tk::Ui& ui);
// What a jump to `name` (the name box, Go To) asks edit.goTo for: a name
// local to a sheet is only known on that sheet, so it goes with the sheet's
// name; a workbook-wide one as it is.
std::string jump_reference(const model::Workbook& book, const model::DefinedName& name);
// Where the names the menu offers, those not hidden, sit in the workbook's
// list.
std::vector<uint32_t> visible_name_indexes(const std::vector<model::DefinedName>& names);
// The menu over the active document's visible names (none without a
// document): a click runs edit.goTo for the name's jump reference (its
// failure shown nowhere), asks the grid to bring the active cell into view
// either way and closes the menu.
void name_box_menu(grid::GridState& gs, grid::GridHost& host, tk::Ui& ui);

}  // namespace ui
