#pragma once

// The Review tab: proofing, comments and notes, and protection.

#include <span>

#include "ui/ribbon/ribbon_controls.h"
#include "ui/ribbon/ribbon_view.h"

namespace tk {
class Ui;
}  // namespace tk

namespace ui {

void review_tab(const RibbonView& view, tk::Ui& ui);

// The Previous and Next buttons, top to bottom in `ui`.
void comment_browse_column(const RibbonView& view, tk::Ui& ui);

// The Notes drop-down body and its entries.
void notes_menu(const RibbonView& view, tk::Ui& ui);
std::span<const MenuItem> notes_menu_items();

// Show Comments: flips the comments pane; once the pane shows, any task pane
// closes, since the two never show together.
void toggle_comments_pane(const RibbonView& view);

// Protect Workbook: unprotects a workbook protected without a password at
// once, asks for the password of one protected with it, and otherwise opens
// the protect dialog.
void review_protect_workbook(const RibbonView& view);

}  // namespace ui
