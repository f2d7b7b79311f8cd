#pragma once

// The grid's keys while it has the keyboard: typing starts the cell editor,
// the clipboard events copy, cut and paste, and keys move, edit and clear.

#include "toolkit/context.h"
#include "ui/grid/grid_state.h"

namespace ui::grid {

// Rows one Page Down moves: the visible height over the default row height
// (a default of 0 or less, as a damaged file may give, counts as 20).
uint32_t page_rows(const GridViewport& vp, const model::Sheet& sheet);

// Takes the frame's keyboard and clipboard events that are the grid's. The
// first typed text starts the editor; the events after it stay in the frame
// for the editor, in order, so fast typing loses nothing.
void grid_keys(GridState& gs, GridHost& host, tk::Context& ctx, tk::Id grid_id, const GridViewport& vp,
               const model::Sheet& sheet);

// "selection.move" by a step, asking the grid to scroll the new cell into view.
void move_selection(GridState& gs, GridHost& host, int dr, int dc, bool extend, bool jump);

}  // namespace ui::grid
