/*
 * Turns cell text into printed lines and draws cell borders on a PDF page. The layout decodes the
 * text once, builds running sums of character widths and lets the row breaker measure spans
 * through them, so a row's width costs one subtraction. Border thickness, dash lengths and the
 * offset of double lines are all multiples of one unit width, held to minimums so that thin edges
 * stay visible. The reach calculation repeats the formulas of the drawing code, so the two have to
 * change together.
 */
#include "page_layout/cell_text_layout.h"

#include <algorithm>
#include <cmath>

#include "core/row_breaks.h"
#include "core/unicode_text.h"
#include "pdf/pdf_draw.h"
#include "pdf/pdf_values.h"

namespace page_layout {
namespace {

std::string utf8_span(std::u32string_view text, size_t begin, size_t end) {
  std::string out;
  out.reserve(end - begin);
  for (size_t i = begin; i < end; ++i) core::append_utf8(out, text[i]);
  return out;
}

}  // namespace

std::vector<std::string> layout_cell_text(pdf::FontRegistry& fonts, std::string_view utf8, int face,
                                          float size, float max_width, std::vector<uint8_t>* wrapped) {
  if (wrapped) wrapped->clear();
  const std::u32string text = pdf::utf8_to_u32(utf8);
  std::vector<uint32_t> advances;
  pdf::face_char_advances(fonts, face, text, advances);
  // prefix[i]: thousandths of an em of the first i characters.
  std::vector<uint64_t> prefix(text.size() + 1, 0);
  for (size_t i = 0; i < text.size(); ++i) prefix[i + 1] = prefix[i] + advances[i];
  // Width in points of characters b up to but not including e. At size 10, advances adding up to
  // 2500 give 10 * 2500 / 1000 = 25.
  auto width = [&](size_t b, size_t e) {
    return float(double(size) * double(prefix[e] - prefix[b]) / 1000.0);
  };

  std::vector<std::string> lines;
  const size_t kMaxLines = 2000;
  // The white space where the text breaks is not printed: it is no part
  // of either line's width.
  auto push_row = [&](size_t begin, size_t end, bool broken_before, bool broken_after) {
    while (broken_before && begin < end && core::is_unicode_space(text[begin])) ++begin;
    while (broken_after && end > begin && core::is_unicode_space(text[end - 1])) --end;
    lines.push_back(utf8_span(text, begin, end));
    if (wrapped) wrapped->push_back(broken_after);
  };
  size_t para_start = 0;
  // The test is <= so that a paragraph starting exactly at the end still gives a line: empty text
  // yields one empty line, and "a\n" yields "a" and an empty one.
  while (para_start <= text.size() && lines.size() <= kMaxLines) {
    size_t para_end = text.find(U'\n', para_start);
    if (para_end == std::u32string::npos) para_end = text.size();
    // The breaker works with positions relative to the paragraph, so the callbacks add para_start.
    // It reports the rows it broke off and returns where the remaining row starts; that row is
    // pushed below with flag 0, since a line feed or the text's end closes it.
    const size_t last = core::break_paragraph_rows(
        para_end - para_start, max_width, [&](size_t i) { return text[para_start + i]; },
        [&](size_t b, size_t e) { return width(para_start + b, para_start + e); },
        [&](size_t b, size_t e) {
          push_row(para_start + b, para_start + e, b > 0, true);
          return lines.size() <= kMaxLines;
        });
    if (lines.size() <= kMaxLines) push_row(para_start + last, para_end, last > 0, false);
    para_start = para_end + 1;
  }
  if (lines.size() > kMaxLines + 1) lines.resize(kMaxLines + 1);
  // Keeps one flag per line even when the lines were cut at the cap of 2001.
  if (wrapped) wrapped->resize(lines.size());
  return lines;
}

// At u = 1 the double line reaches 1 + 0.75 / 2 = 1.375 and the thick one 3 / 2 = 1.5, so 1.5 is
// returned; at u = 4 the thick line is held at 6 wide and the double line wins with 5.5.
float border_line_reach(float u) {
  const float double_line = u + std::max(0.75f * u, 0.2f) / 2;
  const float thick = std::clamp(3 * u, 0.25f, 6.0f) / 2;
  return std::max(double_line, thick);
}

void draw_border_line_pdf(pdf::PdfPage& page, const model::Color& color, model::BorderStyle style,
                          const model::Theme& theme, float x1, float y1, float x2, float y2, float u,
                          std::optional<uint32_t> gap_rgb) {
  using BS = model::BorderStyle;
  if (style == BS::None) return;
  // Stays black for an automatic colour and for one that the theme cannot resolve.
  uint32_t rgb = 0;
  if (!color.is_auto()) {
    if (auto resolved = model::resolve_color(color, theme)) rgb = resolved->packed();
  }
  // The PDF writer's colours hold red in the low byte.
  auto swapped = [](uint32_t v) { return ((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16); };
  const uint32_t pdf_color = swapped(rgb);
  // Dash lengths use a unit of at least 0.2, so a very small u does not shrink the pattern to
  // nothing.
  const float d = std::max(u, 0.2f);
  auto width = [&](float factor) { return std::clamp(factor * u, 0.25f, 6.0f); };
  std::vector<float> dash;
  float w = width(1);
  switch (style) {
    case BS::Thin:
      break;
    case BS::Medium:
      w = width(2);
      break;
    case BS::Thick:
      w = width(3);
      break;
    case BS::Dashed:
      dash = {4 * d, 2 * d};
      break;
    case BS::Dotted:
      dash = {d, d};
      break;
    case BS::Hair:
      dash = {0.75f * d, 0.75f * d};
      break;
    case BS::MediumDashed:
      w = width(2), dash = {4 * d, 2 * d};
      break;
    case BS::DashDot:
      dash = {4 * d, 1.5f * d, d, 1.5f * d};
      break;
    case BS::MediumDashDot:
      w = width(2), dash = {4 * d, 1.5f * d, d, 1.5f * d};
      break;
    case BS::DashDotDot:
      dash = {4 * d, 1.5f * d, d, 1.5f * d, d, 1.5f * d};
      break;
    case BS::MediumDashDotDot:
      w = width(2), dash = {4 * d, 1.5f * d, d, 1.5f * d, d, 1.5f * d};
      break;
    case BS::SlantDashDot:
      w = width(2), dash = {4 * d, 1.5f * d, d, 1.5f * d};
      break;
    case BS::Double: {
      const float line = std::max(0.75f * u, 0.2f);
      // Clear space between the inner sides of the two strokes, whose centres lie 2 * u apart: at
      // u = 1 it is 2 - 0.75 = 1.25. For very small u the strokes touch or overlap and nothing is
      // filled.
      const float gap = 2 * u - line;
      // The fill goes down before the strokes, so they paint over its edges. Slanted edges get no
      // fill.
      if (gap_rgb && gap > 0) {
        const uint32_t fill = swapped(*gap_rgb);
        if (std::fabs(y2 - y1) < 0.001f)
          pdf::pdf_fill_rect(page, std::min(x1, x2), y1 - gap / 2, std::fabs(x2 - x1), gap, fill);
        else if (std::fabs(x2 - x1) < 0.001f)
          pdf::pdf_fill_rect(page, x1 - gap / 2, std::min(y1, y2), gap, std::fabs(y2 - y1), fill);
      }
      if (std::fabs(y2 - y1) < 0.001f) {
        pdf::pdf_line(page, x1, y1 - u, x2, y2 - u, line, pdf_color);
        pdf::pdf_line(page, x1, y1 + u, x2, y2 + u, line, pdf_color);
      } else {
        pdf::pdf_line(page, x1 - u, y1, x2 - u, y2, line, pdf_color);
        pdf::pdf_line(page, x1 + u, y1, x2 + u, y2, line, pdf_color);
      }
      return;
    }
    case BS::None:
      return;
  }
  pdf::pdf_line(page, x1, y1, x2, y2, w, pdf_color, dash);
}

}  // namespace page_layout
