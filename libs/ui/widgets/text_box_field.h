#pragma once

// The editing field of the in-place text box editor: a multi-line field
// the size of the box, in the cells' family at 14 px times the grid zoom,
// in black.

#include <string>

#include "painter/font_setup.h"
#include "toolkit/ui.h"

namespace ui {

painter::FontKey text_box_font(float zoom);

// Takes the keyboard focus and clears `focus_request` when that is set.
tk::Response text_box_field(tk::Ui& ui, tk::Id id, std::string& text, bool& focus_request, float zoom,
                            painter::Rect box);

}  // namespace ui
