#pragma once

// The one place where the window's whole state is cut into the views its
// panels, dialogs, pages, ribbon and sheet tabs are handed, for the frame and
// for tests alike: each view holds only what its area reads and writes, so
// their headers need none of the rest.

#include "ui/backstage/file_screen_view.h"
#include "ui/dialogs/dialog_view.h"
#include "ui/gui_state.h"
#include "ui/panes/pane_view.h"
#include "ui/paper_view/paper_view.h"
#include "ui/pivot_pane/pivot_pane_view.h"
#include "ui/ribbon/ribbon_view.h"
#include "ui/tabs/sheet_tabs_view.h"

namespace ui {

PaneView pane_view(GuiState& state);
PivotPaneView pivot_pane_view(GuiState& state);
PaperView paper_view(GuiState& state);
// The File screen's view, its commands bound to `target` (the workbook the
// screen was opened over), or to the active workbook without one.
FileScreenView file_screen_view(GuiState& state, std::optional<PendingTarget> target = std::nullopt);
DialogView dialog_view(GuiState& state);
RibbonView ribbon_view(GuiState& state);
SheetTabsView sheet_tabs_view(GuiState& state);

}  // namespace ui
