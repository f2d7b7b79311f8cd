#pragma once

// The drop-down lists of the Options page's default-font boxes.

#include <string_view>

#include "toolkit/ui.h"
#include "ui/gui_state.h"

namespace ui {

// The sizes offered for new workbooks, in order.
inline constexpr float kStandardFontSizes[] = {8, 9, 10, 11, 12, 13, 14, 16, 18, 20, 24};

// One row per offered font name, the current one selected; a click sets
// only the name of the default font.
void standard_font_list(tk::Ui& ui, GuiState& state, std::string_view current);
// One row per offered size, the current one selected; a click sets only
// the size.
void standard_size_list(tk::Ui& ui, GuiState& state, float current);

}  // namespace ui
