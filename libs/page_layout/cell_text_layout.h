#pragma once

#include <optional>

// Breaking a cell's text into printed lines at a width, and the border
// lines of printed cells with their widths and dash patterns.

#include <string>
#include <string_view>
#include <vector>

#include "model/style.h"
#include "model/theme.h"
#include "pdf/pdf_document.h"

namespace page_layout {

// Paragraphs at line feeds, rows where the grid breaks them (after spaces,
// between CJK characters but not before 。、」 and the like); a word wider
// than the width is cut into pieces that fit (one character at least).
// Stops past 2000 lines. Linear in the text's length: widths come from
// running sums. With `wrapped`, it gets one flag per line: 1 when the line
// was broken off its paragraph, 0 when a line feed or the text's end ends it.
std::vector<std::string> layout_cell_text(pdf::FontRegistry& fonts, std::string_view text, int face,
                                          float size, float max_width,
                                          std::vector<uint8_t>* wrapped = nullptr);

// One border edge from (x1, y1) to (x2, y2) at unit width u (points). With
// `gap_rgb` (0xRRGGBB), the space between the two lines of a double edge is
// filled with it, so a gridline under the edge does not show through.
void draw_border_line_pdf(pdf::PdfPage& page, const model::Color& color, model::BorderStyle style,
                          const model::Theme& theme, float x1, float y1, float x2, float y2, float u,
                          std::optional<uint32_t> gap_rgb = std::nullopt);

// How far any border edge drawn at unit width u reaches past its line: the
// outer stroke of a double line, or half of the widest solid one.
float border_line_reach(float u);

}  // namespace page_layout
