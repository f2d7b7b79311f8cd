#pragma once

// The ready-made header and footer texts of the Header & Footer tab's
// "Header" and "Footer" menus, and its two page-variant check boxes.

#include <cstdint>
#include <string_view>

#include "toolkit/ui.h"
#include "ui/gui_state.h"

namespace ui {

// `page_kind`: 0 normal pages, 1 even pages, 2 the first page; `section`:
// 0 the header menu, 1 the footer menu.
void header_footer_presets(tk::Ui& ui, GuiState& state, std::string_view sheet_name, std::string_view file_name,
                           uint8_t page_kind, uint8_t section);
void header_footer_page_options(tk::Ui& ui, bool different_first, bool different_odd_even, GuiState& state);

}  // namespace ui
