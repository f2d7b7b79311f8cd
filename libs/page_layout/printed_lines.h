#pragma once

// The text a cell prints and how it is broken into lines: the display text
// (a General number in the digits that fit, a number too wide for its cell
// as # marks), shrunk to fit when asked, wrapped at the cell's width (or
// height, for text turned upright). The printed page draws these lines and
// the print preview paints them, so both show one cell alike.

#include <string>
#include <vector>

#include "core/value.h"
#include "model/workbook.h"
#include "pdf/font_registry.h"

namespace page_layout {

struct PrintedLines {
  std::vector<std::string> lines;  // at least one
  // Per line: whether a justified cell stretches it to the cell's width, as
  // every line broken off its paragraph is (not a paragraph's last).
  std::vector<uint8_t> justified;
  float size = 0;   // the font size in points, after shrinking to fit
  float width = 0;  // of the text before it was broken into lines
};

// `size` is the font's size on the page and `face` its PDF face; `available`
// the width the text has in its cell and `upright_room` the height text
// turned by 90 degrees has, both in points. Justified text is broken into
// lines as wrapped text is, as the grid breaks it.
PrintedLines printed_lines(pdf::FontRegistry& fonts, const model::Workbook& wb, const model::Sheet& sheet,
                           uint32_t row, uint32_t col, const model::Style& style, const core::Value& value,
                           int face, float size, float available, float upright_room);

// As many # marks as fill `available`, one at least.
std::string repeat_hash(float available, float hash_width);

}  // namespace page_layout
