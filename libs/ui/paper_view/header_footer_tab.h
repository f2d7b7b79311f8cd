#pragma once

// The body of the contextual "Header & Footer" ribbon tab, shown while a
// header or footer band is edited in the Page Layout view.

#include "toolkit/ui.h"
#include "ui/gui_state.h"

namespace ui {

void header_footer_field_buttons(GuiState& state, tk::Ui& ui);

}  // namespace ui
