#pragma once

// Following a cell's hyperlink from the grid: a click on the link's text
// (not on the right fifth of the cell, which selects it) follows on release,
// unless the press was held; then it only selected the cell.

#include <string_view>

#include "model/sheet.h"
#include "toolkit/context.h"
#include "ui/grid/grid_state.h"
#include "ui/grid/viewport.h"

namespace ui::grid {

// A place in the workbook is selected and scrolled into view; a web or mail
// link asks in the "openLink" dialog before it is opened; anything else
// shows why it is not followed.
void follow_hyperlink(GridState& gs, GridHost& host, std::string_view link);

// At a primary press on `cell` without modifiers: remembers the press when
// it lies on the cell's link.
void note_link_press(GridState& gs, const GridViewport& vp, const model::Sheet& sheet, core::CellRef cell,
                     Vec2 pos, const tk::PointerMoment& at);

// At the release of a remembered press: follows the link when the pointer
// is still over the cell and the press was short.
void follow_link_on_release(GridState& gs, GridHost& host, tk::Context& ctx, const GridViewport& vp,
                            const model::Sheet& sheet);

}  // namespace ui::grid
