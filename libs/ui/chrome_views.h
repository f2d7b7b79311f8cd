#pragma once

// The views the ribbon and the sheet tab strip get of the window's state,
// built from it in this one place for the frame and for tests alike.

#include "ui/gui_state.h"
#include "ui/ribbon/ribbon_view.h"
#include "ui/tabs/sheet_tabs_view.h"

namespace ui {

RibbonView ribbon_view(GuiState& state);
SheetTabsView sheet_tabs_view(GuiState& state);

}  // namespace ui
