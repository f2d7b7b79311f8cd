#pragma once

// The right side of the title bar: command search, Share with its menu,
// Comments and Dark Mode with its theme menu.

#include <span>
#include <string_view>

#include "ui/ribbon/ribbon_view.h"

namespace tk {
class Ui;
}  // namespace tk

namespace ui {

// "system", "light" or "dark": what the theme menu marks.
std::string_view current_theme_choice(const desktop::UiState& settings);

void share_menu(tk::Ui& ui, const CommandRunner& commands);
void theme_menu(const RibbonView& view, tk::Ui& ui);

// Draws the strip from the right edge of `ui` (a right-to-left row).
void title_command_strip(const RibbonView& view, tk::Ui& ui, float height);

}  // namespace ui
