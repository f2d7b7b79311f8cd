#pragma once

// The body of the contextual "Header & Footer" ribbon tab, shown while a
// header or footer band is edited in the Page Layout view.

#include "toolkit/ui.h"

namespace ui {

struct GuiState;

// Handed the whole state: the tab's Header and Footer menus and its page
// boxes are the ribbon's, which take it.
void header_footer_field_buttons(GuiState& state, tk::Ui& ui);

}  // namespace ui
