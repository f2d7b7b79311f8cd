#pragma once

// The body of the contextual "Header & Footer" ribbon tab, shown while a
// header or footer band is edited in the Page Layout view.

#include "toolkit/ui.h"

namespace ui {

struct PaperView;

void header_footer_field_buttons(const PaperView& view, tk::Ui& ui);

}  // namespace ui
