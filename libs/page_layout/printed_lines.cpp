/*
 * Turns a cell's value into the text lines to print, with their font size and width. The steps
 * depend on their order: the text is chosen, shrunk if asked, replaced by hash marks if a number
 * still does not fit, and only then broken into lines. The result has at least one line and one
 * justified flag per line.
 */
#include "page_layout/printed_lines.h"

#include <algorithm>
#include <cmath>

#include "numfmt/cell_display.h"
#include "page_layout/cell_text_layout.h"

namespace page_layout {

// As many marks as fit, from 1 to 255: 50 wide with marks of 6 gives 8. The 0.1 floor avoids
// dividing by zero.
std::string repeat_hash(float available, float hash_width) {
  const double n = std::floor(double(available) / std::max(double(hash_width), 0.1));
  return std::string(size_t(std::clamp(n, 1.0, 255.0)), '#');
}

PrintedLines printed_lines(pdf::FontRegistry& fonts, const model::Workbook& wb, const model::Sheet& sheet,
                           uint32_t row, uint32_t col, const model::Style& style, const core::Value& value,
                           int face, float size, float available, float upright_room) {
  const model::Alignment& align = style.align;
  const bool justify = align.h == model::HAlign::Justify;
  const bool wrap = align.wrap || justify;
  const int rotation = align.rotation;
  auto measure = [&](std::string_view t, float sz) { return pdf::face_text_width(fonts, face, sz, t); };

  std::string text;
  if (style.num_fmt.view() == "General" && !sheet.show_formulas && value.is_number()) {
    // Room is counted in widths of "0": 60 / 5.5 gives 10 characters. format_general is asked for
    // at most 11; if it gives nothing, hash marks fill the room.
    const double n = std::max(std::floor(double(available) / std::max(double(measure("0", size)), 0.1)), 1.0);
    auto general = numfmt::format_general(value.as_number(), size_t(std::min(n, 11.0)));
    text = general ? *general : std::string(size_t(std::min(n, 255.0)), '#');
  } else if (!sheet.show_formulas) {
    // The cell's own value and number format, as cell_view_text would find them again.
    const model::Style& own = numfmt::effective_style(wb, sheet, row, col);
    text = numfmt::value_display_text(wb, value, own);
  } else {
    text = numfmt::cell_view_text(wb, sheet, row, col);
  }
  // Unwrapped text must be one line, so its breaks become spaces before it is measured.
  if (!wrap)
    std::replace_if(
        text.begin(), text.end(), [](char ch) { return ch == '\n' || ch == '\r'; }, ' ');

  PrintedLines out;
  out.size = size;
  out.width = measure(text, size);
  // Size 10 with width 50 and 40 available becomes 8. The size stops at 1, so the text may still
  // be too wide and is measured again.
  if (out.width > 0 && out.width > available && align.shrink && !wrap) {
    out.size = std::max(size * available / out.width, 1.0f);
    out.width = measure(text, out.size);
  }
  // The small tolerance keeps rounding from turning a number that was just shrunk to fit into hash
  // marks.
  if (value.is_number() && !wrap && out.width > available + 0.01f && !sheet.show_formulas) {
    text = repeat_hash(available, measure("#", out.size));
    out.width = measure(text, out.size);
  }

  // A number is never broken over lines: split digits would read as two
  // numbers. With wrap on it stays one line and is clipped at the cell.
  const bool break_lines = wrap && !value.is_number();
  // The line width is at least one font size, however narrow the cell.
  if (break_lines && (rotation == 0 || rotation == 255)) {
    out.lines = layout_cell_text(fonts, text, face, out.size, std::max(available, out.size), &out.justified);
    if (!justify || rotation != 0) out.justified.assign(out.lines.size(), 0);
  } else if (break_lines && (rotation == 90 || rotation == -90)) {
    // At a right angle the lines run along the other direction, so upright_room limits them.
    out.lines = layout_cell_text(fonts, text, face, out.size, std::max(upright_room, out.size));
  } else if (break_lines) {
    // At other angles only the text before the first line break is kept.
    std::string first = text.substr(0, text.find('\n'));
    if (!first.empty() && first.back() == '\r') first.pop_back();
    out.lines.push_back(std::move(first));
  } else {
    out.lines.push_back(std::move(text));
  }
  if (out.lines.empty()) out.lines.emplace_back();
  // Branches that set no flags get zeros here.
  out.justified.resize(out.lines.size());
  return out;
}

}  // namespace page_layout
