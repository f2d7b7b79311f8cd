#pragma once

// The Comments pane: the active sheet's comments as cards in cell order,
// each with its replies, a reply field and the resolve and delete actions.

#include <string>

#include "toolkit/ui.h"
#include "ui/panes/pane_view.h"

namespace ui {

// Toolkit memory of a card's reply draft.
tk::Id reply_draft_id(std::string_view address);

void comments_pane_body(const PaneView& view, tk::Ui& ui);

}  // namespace ui
