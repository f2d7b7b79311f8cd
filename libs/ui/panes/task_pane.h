#pragma once

// The task pane: the resizable panel on the right edge of the window that
// shows one pane at a time (Watch Window, Selection, Comments, Format Chart
// Area, Format Shape). It changes the workbook only through commands.

#include <string_view>

#include "toolkit/context.h"
#include "ui/panes/pane_view.h"

namespace ui {

inline constexpr float kTaskPaneDefaultWidth = 300;
inline constexpr float kTaskPaneMinWidth = 96;

// The pane's title for a kind; empty for a kind it does not know.
std::string_view task_pane_title(std::string_view kind);

// The width the pane takes of `available` points left to the panels, from
// the width the user last gave it (none: the default).
float task_pane_width(std::optional<float> wanted, float available);

// Once per frame, after the bars along the top and bottom and before the
// grid, which takes what the pane leaves.
// True while the pane holds the keys (see grid::pane_holds_keys).
bool task_pane(const PaneView& view, tk::Context& ctx);

}  // namespace ui
