#pragma once

// The rows of a font-name drop-down. A machine may have thousands of font
// families, so only the rows in view are laid out, and a list opens
// scrolled to the chosen name.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/ui.h"

namespace ui {

// The names a font list offers (`font_name_choices`), kept between frames
// and taken afresh once the system font scan has finished.
std::span<const std::string> offered_font_names();

// One row per name, `current` selected (exact comparison); the index of
// the row clicked in this frame. `salt` keeps the scroll position of one
// list apart from another's.
std::optional<size_t> font_name_rows(tk::Ui& ui, std::string_view salt, std::span<const std::string> names,
                                     std::string_view current);

}  // namespace ui
