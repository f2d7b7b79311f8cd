#pragma once

// The sheet tab strip along the bottom of the window and the status bar
// below it. Both are drawn anew each frame from the active workbook and
// change it only through commands.

#include <cstddef>

#include "ui/tabs/sheet_tabs_view.h"

namespace tk {
class Context;
}  // namespace tk

namespace ui {

inline constexpr float kSheetTabStripHeight = 32;
inline constexpr float kStatusBarHeight = 26;

void sheet_tabs(const SheetTabsView& view, tk::Context& ctx);
// Activates a sheet; an open cell editor in point mode stays open so a
// reference to the other sheet can be pointed at, any other is committed.
void activate_sheet_from_tabs(const SheetTabsView& view, size_t sheet);

void status_bar(const SheetTabsView& view, tk::Context& ctx);

}  // namespace ui
