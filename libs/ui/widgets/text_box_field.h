#pragma once

// The editing fields of the in-place editors over floating objects: a shape's
// multi-line field the size of the box, in the cells' family at 14 px times
// the grid zoom, in black; and a chart title's one-line field in the font
// the title is drawn in.

#include <string>

#include "painter/font_setup.h"
#include "toolkit/ui.h"

namespace ui {

painter::FontKey text_box_font(float zoom);

// Takes the keyboard focus and clears `focus_request` when that is set.
tk::Response text_box_field(tk::Ui& ui, tk::Id id, std::string& text, bool& focus_request, float zoom,
                            painter::Rect box);

// One line at `font`, as wide as `box`; the focus as above.
tk::Response chart_text_field(tk::Ui& ui, tk::Id id, std::string& text, bool& focus_request,
                              painter::FontKey font, painter::Rect box);

}  // namespace ui
