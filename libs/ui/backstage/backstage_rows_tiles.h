#pragma once

// What the File screen's pages are made of: list rows with a bold title
// and a secondary line, and square tiles with an icon and a caption.

#include <string_view>

#include "toolkit/ui.h"
#include "ui/icon_registry.h"

namespace ui {

inline constexpr float kBackstageContentWidth = 760;

// A 56-high row as wide as the page (at most 760).
tk::Response backstage_row(tk::Ui& ui, Icon icon, std::string_view title, std::string_view line);
// A 96 x 88 tile.
tk::Response backstage_tile(tk::Ui& ui, Icon icon, std::string_view caption);
// A 26 x 24 icon button whose tooltip is `tooltip_key` in the frame's
// language; true when it is enabled and was clicked in this frame.
bool icon_button(tk::Ui& ui, Icon icon, bool enabled, std::string_view tooltip_key);

}  // namespace ui
