#pragma once

// The grid of the active sheet in the central area: scrolling, panes, cells,
// selection, headers, scrollbar, pointer and keys, and the in-cell editor.

#include <vector>

#include "toolkit/ui.h"
#include "ui/grid/grid_state.h"

namespace ui::grid {

void grid_widget(GridState& gs, GridHost& host, tk::Ui& ui);

// The panes of a viewport, in drawing order: scrolling part, frozen rows,
// frozen columns, frozen corner.
std::vector<Pane> frame_panes(const GridViewport& vp);

// Scrolls so that the cell is visible; axes of frozen lines stay.
ScrollOffset scroll_cell_into_view(const GridViewport& vp, const model::Sheet& sheet, core::CellRef cell);

// The screen point at the middle of a cell as the last frame drew it (for
// synthetic clicks); none when the cell is not visible.
std::optional<Vec2> grid_cell_center_on_screen(const GridState& gs, const model::Sheet& sheet,
                                               core::CellRef cell);

}  // namespace ui::grid
