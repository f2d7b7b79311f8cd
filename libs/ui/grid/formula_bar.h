#pragma once

// The strip above the grid: the name box, Cancel, Enter and Insert
// Function, and the active cell's content, which a click starts editing.

#include <string>
#include <vector>

#include "toolkit/context.h"
#include "toolkit/ui.h"
#include "ui/grid/grid_state.h"

namespace ui::grid {

inline constexpr std::string_view kNameBoxId = "tessary.name_box";

// The top panel, when the formula bar preference is on.
void formula_bar(GridState& gs, GridHost& host, tk::Context& ctx);
void formula_bar_row(GridState& gs, GridHost& host, tk::Ui& ui, float height);

// What the name box shows: a defined name for exactly the selection, a
// rows-by-columns count while a drag selects, else the active cell. Kept
// until the document's version or the selection changes.
std::string name_box_text(GridState& gs, const engine::Engine& engine);
std::string name_box_text_uncached(const engine::Document& doc, bool selecting);

// What the formula bar shows for the active cell (a merged area's top-left
// cell): a label for a picture in the cell, the formula (in braces for a
// legacy array, the anchor's for a spilled cell, nothing where protection
// hides it) localised for the decimal separator and, in Spanish, the
// function names; else the value as it would be typed.
std::string active_cell_bar_text(const engine::Document& doc, char32_t decimal, bool spanish);

}  // namespace ui::grid
