#pragma once

// What the two HTML renderings of cells share: the web page of a sheet and
// the HTML flavour of a copy style each position alike and escape alike.
// Both take a position's text from numfmt::cell_view_text.

#include <cstdint>
#include <string>
#include <string_view>

#include "model/workbook.h"

namespace engine {

// The CSS declarations of a position, in this order and each only when it
// applies: bold, italic, the font colour, the fill colour; then always a
// text alignment (general alignment: numbers right, the rest left).
void append_cell_css(std::string& out, const model::Workbook& wb, const model::Sheet& sheet, uint32_t row,
                     uint32_t col);

// &, <, > and " as entities; apostrophes and line breaks stay.
void append_html_escaped(std::string& out, std::string_view text);

}  // namespace engine
