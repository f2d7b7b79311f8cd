#pragma once

// The small bodies the File screen's Print page is made of: the page
// navigator under the preview and the Print tile. Their hosts keep the
// state; these only draw and report.

#include <cstddef>

#include "desktop/ui_state.h"
#include "toolkit/ui.h"
#include "ui/icon_registry.h"

namespace ui {

// A 26 x 24 icon button with a translated tooltip; never reports a click
// while disabled.
bool nav_icon_button(tk::Ui& ui, Icon icon, bool enabled, std::string_view tooltip);

// Previous, "Page {page} of {pages}", Next; moves `page` within 0..last.
void print_preview_nav(tk::Ui& ui, size_t& page, size_t pages, size_t last, desktop::Language language);

// The Print tile, dimmed and deaf while `enabled` is false.
tk::Response print_tile_slot(tk::Ui& ui, bool enabled, desktop::Language language);

}  // namespace ui
