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

}  // namespace ui
