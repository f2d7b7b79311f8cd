#pragma once

// When and where the grid shows its tips (input messages, notes, link tips)
// and its pop-ups (the AutoFilter drop-down, the validation list), and when
// it closes them.

#include "engine/engine.h"
#include "toolkit/ui.h"
#include "ui/grid/grid_state.h"
#include "ui/grid/viewport.h"

namespace ui::grid {

// Before pointer interaction: remembers what was open, for "already open".
void popup_snapshot(GridState& gs, tk::Context& ctx);

// Tips over the cells; `cells` paints the note connectors.
void grid_tips(GridState& gs, GridHost& host, tk::Context& ctx, tk::Painter& cells, const GridViewport& vp,
               const model::Workbook& wb, const model::Sheet& sheet);

// The list button of the active cell.
void paint_list_button(GridState& gs, tk::Painter& p, const GridViewport& vp, const model::Sheet& sheet,
                       core::CellRef active);

// The open pop-ups, after the in-cell editor.
void grid_popups(GridState& gs, GridHost& host, tk::Context& ctx, const GridViewport& vp);

// The grid is not drawn in this frame (the File screen covers it): its
// pop-ups close with it, as any pop-up whose opener is gone does, rather
// than keep the keys hidden and come back later.
void close_grid_popups(PopupState& popups);

}  // namespace ui::grid
