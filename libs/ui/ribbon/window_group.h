#pragma once

// The View tab's Window group: New Window opens a second window on the
// workbook, Switch Windows drops down the open windows (the active one
// checked) and activates the one chosen.

#include "toolkit/ui.h"
#include "ui/ribbon/ribbon_view.h"

namespace ui {

void window_group(const RibbonView& view, tk::Ui& ui);
// The drop-down's rows, one per window that is not hidden.
void switch_windows_menu(const RibbonView& view, tk::Ui& ui);

}  // namespace ui
