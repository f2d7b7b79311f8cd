#pragma once

// Drop-down lists of the File screen's Options page: the default font name
// and size. A machine may have thousands
// of font families, so the font list lays out only the rows in view and
// opens scrolled to the chosen name.

#include <span>
#include <string>
#include <string_view>

#include "toolkit/ui.h"
#include "ui/gui_state.h"

namespace ui {

// `names` is the host's copy of the offered font names, in order; a click
// runs `options.standardFont` with the name.
void standard_font_list(tk::Ui& ui, GuiState& state, std::string_view current, std::span<const std::string> names);

std::span<const double> standard_font_sizes();
// A click runs `options.standardFont` with the size.
void standard_size_list(tk::Ui& ui, GuiState& state, double current);

}  // namespace ui
