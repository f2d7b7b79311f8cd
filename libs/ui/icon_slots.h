#pragma once

// Buttons with a themed icon beside their label: the ribbon's drop-down
// button, the rows of the formula autocomplete list and the sort entries of
// the filter drop-down.

#include <string_view>

#include "toolkit/ui.h"
#include "ui/icon_registry.h"

namespace ui {

// A plain button filled with the theme's surface colour (white in the light
// theme), at least `min_width` x 20.
tk::Response icon_slot(tk::Ui& ui, Icon icon, std::string_view label, painter::FontKey font, bool small,
                       float min_width);
// A selectable row at least 220 x 20, framed only while selected.
tk::Response icon_slot_row(tk::Ui& ui, Icon icon, std::string_view label, painter::FontKey font, bool small,
                           bool selected);
// A plain button with no minimum size.
tk::Response icon_slot_item(tk::Ui& ui, Icon icon, std::string_view label, bool small);

// The icon's colour: main text for normal slots, secondary for small ones,
// the disabled colour in a disabled region.
PaintColor icon_slot_colour(const tk::Context& ctx, bool enabled, bool small);
// The fill of `icon_slot`: opaque and far enough from the theme's button
// text that the label reads in both themes.
PaintColor icon_slot_fill(const tk::Context& ctx);

}  // namespace ui
