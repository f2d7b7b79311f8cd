/*
 * Paints the text of one preview page by walking the cells of the entry's range, row by row,
 * inside the sheet's margins. The paper's width in pixels over the page's width in points gives
 * one factor, from which margins, font size and cell sizes are derived. For a cell with text,
 * printed_text breaks the value into lines in page points, and the result goes to the painter for
 * stacked, turned, multi-line, numeric or plain text. The breaks come from the page's metrics but
 * the glyphs are drawn in one small interface font, so the painters keep the lines they are given
 * and clip or shrink what doesn't fit.
 */
#include "ui/backstage/preview_page.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "core/cell_ref.h"
#include "core/unicode_text.h"
#include "model/sheet_cells.h"
#include "numfmt/cell_display.h"
#include "page_layout/printed_cell_format.h"
#include "page_layout/printed_lines.h"
#include "pdf/font_registry.h"
#include "ui/widgets.h"

namespace ui {

namespace {

// The pointer refers into `page`, so it must not outlive that entry. A missing key and a value of
// another type both give null.
const std::string* text_field(const nlohmann::json& page, const char* key) {
  auto it = page.find(key);
  return it != page.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

// The entry holds a percentage: 85 gives 0.85. A missing, zero or negative scale counts as 100 %,
// and the result is held between 0.1 and 4, so 1000 gives 4.
double page_scale(const nlohmann::json& page) {
  double p = 1;
  if (auto it = page.find("scale"); it != page.end() && it->is_number()) {
    double s = it->get<double>() / 100;
    if (std::isfinite(s) && s > 0) p = s;
  }
  return std::clamp(p, 0.1, 4.0);
}

// The finite test has to come first, since a NaN would pass through the clamp unchanged. A
// negative margin becomes 0 and one above 3 inches becomes 3.
float margin_inches(float value, float fallback) {
  return std::clamp(std::isfinite(value) ? value : fallback, 0.0f, 3.0f);
}

// Compares before adding, because a wrapped sum would put the last row before the first and
// nothing would be painted: 4294967290 plus 200 stays at 4294967295.
uint32_t saturating_add(uint32_t a, uint32_t b) {
  return a > std::numeric_limits<uint32_t>::max() - b ? std::numeric_limits<uint32_t>::max() : a + b;
}

// Rectangles that don't overlap give an inverted result rather than an empty one, so callers test
// is_positive() before using it.
painter::Rect intersect(painter::Rect a, const painter::Rect& b) {
  a.min.x = std::max(a.min.x, b.min.x);
  a.min.y = std::max(a.min.y, b.min.y);
  a.max.x = std::min(a.max.x, b.max.x);
  a.max.y = std::min(a.max.y, b.max.y);
  return a;
}

// A row or column without a record of its own has the sheet's default size. The result is in sheet
// pixels.
double line_size(const model::LineMap& lines, uint32_t index, double default_size) {
  const model::LineInfo* info = lines.find(index);
  return info ? model::line_effective_size(*info, default_size) : default_size;
}

// A number is never shown cut, as on the printed page: wider than its cell
// in the preview's face, it is drawn smaller to fit, down to 60 %, and
// beyond that as # marks filling the cell.
std::shared_ptr<const painter::Galley> fitted_number(tk::Painter& painter, const std::string& text,
                                                     painter::FontKey font, PaintColor ink, double room) {
  auto galley = painter.layout(text, font, ink);
  const double wide = galley->size().x;
  // Without room there is nothing to scale to, so the text is returned at full size and the
  // caller's clip cuts it.
  if (wide <= room || !(room > 0)) return galley;
  // With 40 px of room, a number 50 px wide is drawn at 0.8 of the font size. One 100 px wide
  // would need less than 60 %, so it becomes marks: at 6 px a mark, floor(40 / 6) = 6 of them.
  if (wide * 0.6 <= room) {
    font.size = float(font.size * room / wide);
    return painter.layout(text, font, ink);
  }
  // The lower bound of 0.1 keeps the division finite should the mark measure as zero wide.
  const double hash = std::max(double(painter.layout("#", font, ink)->size().x), 0.1);
  return painter.layout(std::string(size_t(std::clamp(std::floor(room / hash), 1.0, 255.0)), '#'), font, ink);
}

// Turns an anchor at the middle of the right edge into the top left corner at which a galley is
// drawn.
painter::Vec2 right_aligned_at(painter::Vec2 right_centre,
                               const std::shared_ptr<const painter::Galley>& galley) {
  return {right_centre.x - galley->size().x, right_centre.y - galley->size().y / 2};
}

// The broken lines together with the alignment of the resolved format, so that the painters
// needn't resolve the cell's style again.
struct PreviewCellText : page_layout::PrintedLines {
  model::Alignment align;
};

// The cell's text broken as the printed page breaks it: in the cell's own
// font and the page's metrics, at the page scale, for a cell of the given
// size in sheet pixels.
PreviewCellText printed_text(const model::Workbook& workbook, size_t sheet_index, const model::Sheet& sheet,
                             uint32_t row, uint32_t col, const core::Value& value, double width_pixels,
                             double height_pixels, double scale) {
  const model::Style style =
      page_layout::resolved_cell_format(workbook, sheet_index, sheet, row, col, nullptr).style;
  // At scale 0.5 this is 0.375, so a column of 64 sheet pixels is 24 points wide. Less 4 pixels of
  // padding (1.5 points) that leaves 22.5 for the text, and each indent step takes another 9
  // pixels.
  const float s = float(0.75 * scale);  // page points per sheet pixel
  const model::Font& font = style.font;
  float size = std::clamp(font.size, 1.0f, 409.0f) * float(scale);
  // A NaN size passes through the clamp above and is caught here; 11 points stands in for it.
  if (!std::isfinite(size)) size = 11 * float(scale);
  const int face = pdf::face_for_font(font.name, font.bold, font.italic);
  const float indent = float(style.align.indent) * 9 * s;
  const float available = std::max(float(width_pixels) * s - 4 * s - indent, 0.0f);
  PreviewCellText out;
  // Assigns only the base part of `out`; the alignment is not part of PrintedLines and is set
  // separately below.
  static_cast<page_layout::PrintedLines&>(out) =
      page_layout::printed_lines(*pdf::shared_font_registry(), workbook, sheet, row, col, style, value, face,
                                 size, available, float(height_pixels) * s - 4 * s);
  out.align = style.align;
  return out;
}

// Wrapped lines, one under the other, the block centred in the cell; a
// block taller than the cell starts at its top, as on the printed page, so
// what is cut off is the end.
// A line of a justified cell stretched over `width`: what it lacks goes to
// its spaces, each of them a span of its own spaced out before it.
std::shared_ptr<const painter::Galley> stretched_line(tk::Painter& painter, const std::string& line,
                                                      const painter::FontKey& font, PaintColor ink,
                                                      float width) {
  auto natural = painter.layout(line, font, ink);
  const size_t spaces = size_t(std::count(line.begin(), line.end(), ' '));
  const float missing = width - natural->size().x;
  // A line without spaces has nowhere to put the extra width, and one that already fills the width
  // needs none. Leaving here also keeps the division below from dividing by zero.
  if (spaces == 0 || !(missing > 0)) return natural;
  painter::SpanFormat plain;
  plain.font = font;
  plain.color = ink;
  painter::SpanFormat spaced = plain;
  spaced.letter_spacing = missing / float(spaces);
  painter::TextJob job;
  // The line was already broken for the page, so the layout must not wrap it again.
  job.wrap.width = std::numeric_limits<float>::infinity();
  // Words go in as plain spans and each space as a spaced one. Between two adjacent spaces the
  // word is empty and adds no span, but both spaces still get their share, in step with the count
  // above.
  for (size_t at = 0; at < line.size();) {
    const size_t space = line.find(' ', at);
    const size_t word_end = space == std::string::npos ? line.size() : space;
    if (word_end > at)
      painter::text_job_add_span(job, std::string_view(line).substr(at, word_end - at), 0, plain);
    if (space == std::string::npos) break;
    painter::text_job_add_span(job, " ", 0, spaced);
    at = space + 1;
  }
  return painter.ctx().layout(std::move(job));
}

void paint_lines(tk::Painter& painter, const painter::Rect& cell, const PreviewCellText& text, bool right,
                 const painter::FontKey& font, PaintColor ink) {
  const std::vector<std::string>& lines = text.lines;
  // Numbers are set against the right edge and are not stretched, even in a justified cell.
  const bool justify = text.align.h == model::HAlign::Justify && !right;
  const float pitch = painter.layout("X", font, ink)->size().y;
  // In a cell from 0 to 40 with a pitch of 10, three lines start at 20 - 15 = 5. Six lines would
  // start at -10, so they start at 1 instead.
  float y = std::max((cell.min.y + cell.max.y) / 2 - pitch * float(lines.size()) / 2, cell.min.y + 1);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (y > cell.max.y) break;
    // `justified` runs parallel to `lines`: it tells for each line whether it is to be stretched.
    // The width leaves 1 px free on either side.
    auto galley = justify && text.justified[i]
                      ? stretched_line(painter, lines[i], font, ink, cell.width() - 2)
                      : painter.layout(lines[i], font, ink);
    const float x = right ? cell.max.x - 1 - galley->size().x : cell.min.x + 1;
    painter.galley({x, y}, galley, ink);
    y += pitch;
  }
}

// Stacked text: one character a line from the cell's top, each centred.
void paint_stacked(tk::Painter& painter, const painter::Rect& cell, const std::vector<std::string>& lines,
                   const painter::FontKey& font, PaintColor ink) {
  // The line breaks are dropped, since each character gets a line of its own anyway.
  std::string joined;
  for (const std::string& line : lines) joined += line;
  float y = cell.min.y + 1;
  for (size_t i = 0; i < joined.size() && y < cell.max.y;) {
    const size_t from = i;
    // Moves `i` past one whole character, so that one of several bytes is not split between two
    // lines.
    core::utf8_next(joined, i);
    auto galley = painter.layout(joined.substr(from, i - from), font, ink);
    painter.galley({(cell.min.x + cell.max.x) / 2 - galley->size().x / 2, y}, galley, ink);
    y += galley->size().y;
  }
}

// Text turned by the cell's angle, placed in the cell as the grid places it.
void paint_turned(tk::Painter& painter, const painter::Rect& cell, const std::vector<std::string>& lines,
                  const model::Alignment& align, const painter::FontKey& font, PaintColor ink) {
  // The lines become one galley, so that they turn together as a block.
  std::string joined;
  for (const std::string& line : lines) joined += (joined.empty() ? "" : "\n") + line;
  auto galley = painter.layout(std::move(joined), font, ink);
  // The sign is flipped and degrees become radians: a cell angle of 45 gives about -0.785.
  const float angle = -float(std::clamp<int>(align.rotation, -90, 90)) * std::numbers::pi_v<float> / 180.0f;
  const painter::Rect local =
      painter::Rect::from_min_size({0, 0}, galley->size()).rotated_bounds(angle, {0, 0});
  float x = cell.min.x + 1;
  if (align.h == model::HAlign::Center || align.h == model::HAlign::CenterAcross ||
      align.h == model::HAlign::Distributed)
    x = (cell.min.x + cell.max.x) / 2 - local.width() / 2;
  else if (align.h == model::HAlign::Right)
    x = cell.max.x - 1 - local.width();
  float y = cell.max.y - 1 - local.height();
  // Bottom-aligned text keeps the position at the cell's bottom only when `angle` is negative;
  // turned the other way, it starts at the top.
  if (align.v == model::VAlign::Top || (align.v == model::VAlign::Bottom && angle >= 0))
    y = cell.min.y + 1;
  else if (align.v != model::VAlign::Bottom)
    y = (cell.min.y + cell.max.y) / 2 - local.height() / 2;
  painter::TextShape shape;
  shape.galley = std::move(galley);
  // Turning about the origin can leave the box's corner at negative coordinates. Subtracting that
  // corner puts the box itself at x, y: with local.min.y at -30 and y at 10, the shape's position
  // is 40.
  shape.pos = {x - local.min.x, y - local.min.y};
  shape.fallback_color = ink;
  shape.angle = angle;
  painter.add(std::move(shape));
}

}  // namespace

void paint_preview_page(tk::Painter& painter, painter::Rect paper, float page_width_points,
                        const nlohmann::json& page, const model::Workbook& workbook, const Palette& palette) {
  if (!page.is_object()) return;
  const std::string* sheet_name = text_field(page, "sheet");
  const std::string* range_text = text_field(page, "range");
  if (!sheet_name || !range_text) return;
  std::optional<core::RangeRef> range = core::parse_range_ref(*range_text);
  std::optional<size_t> index = model::sheet_index_by_name(workbook, *sheet_name);
  if (!range || !index) return;
  const model::Sheet& sheet = *workbook.sheets[*index];
  // The width is a divisor below, so zero, negative and non-finite values must be turned away
  // here.
  if (!(page_width_points > 0) || !std::isfinite(page_width_points)) return;

  // Preview pixels per page point. A 612 point page drawn 306 px wide gives 0.5, so an inch is 36
  // px and a 0.7 inch margin is 25.2 px.
  const double ppp = paper.width() / page_width_points;
  const double scale = page_scale(page);
  const model::Margins& m = sheet.print.margins;
  const double inch = 72 * ppp;
  painter::Rect content{{float(paper.min.x + margin_inches(m.left, 0.7f) * inch),
                         float(paper.min.y + margin_inches(m.top, 0.75f) * inch)},
                        {float(paper.max.x - margin_inches(m.right, 0.7f) * inch),
                         float(paper.max.y - margin_inches(m.bottom, 0.75f) * inch)}};
  // Margins can meet or cross on a small page. The negated comparisons also hold for NaN, so such
  // a page is left blank too.
  if (!(content.min.x < content.max.x) || !(content.min.y < content.max.y)) return;
  const painter::Rect bounds = intersect(content, painter.clip_rect());
  if (!bounds.is_positive()) return;

  const painter::FontKey font = ui_font(float(std::clamp(ppp * 11 * scale, 3.0, 14.0)));
  const PaintColor ink = palette.black;
  // Preview pixels per sheet pixel: at 0.5 px per point and full scale, a row of 20 sheet pixels
  // is 7.5 px high.
  const double unit = 0.75 * ppp * scale;
  const uint32_t last_row = std::min(range->end.row, saturating_add(range->start.row, kPreviewExtraRows));
  const uint32_t last_col = std::min(range->end.col, saturating_add(range->start.col, kPreviewExtraColumns));

  double top = content.min.y;
  for (uint32_t row = range->start.row; row <= last_row; ++row) {
    if (top >= content.max.y) break;
    const double height = line_size(*sheet.rows, row, sheet.default_row_height) * unit;
    if (height > 0) {
      const float row_top = float(top), row_bottom = float(top + height), mid = float(top + height / 2);
      double left = content.min.x;
      for (uint32_t col = range->start.col; col <= last_col; ++col) {
        const double width = line_size(*sheet.cols, col, sheet.default_col_width) * unit;
        if (width <= 0) continue;
        const double cell_left = left;
        // Moves on before the tests that skip a cell, so that a blank cell still takes up its
        // width.
        left += width;
        if (cell_left >= content.max.x) break;
        // A picture in the cell hides its value on the printed page; the
        // preview draws no pictures, so the cell stays blank.
        if (!sheet.cell_pictures->empty() && sheet.cell_pictures->count({row, col})) continue;
        if (numfmt::cell_view_text(workbook, sheet, row, col).empty()) continue;
        const core::Value value = model::cell_value(sheet, row, col);
        // Dividing by `unit` gives back sheet pixels, which printed_text expects. `unit` can't be
        // zero here, because width and height are both above zero.
        const PreviewCellText printed =
            printed_text(workbook, *index, sheet, row, col, value, width / unit, height / unit, scale);
        const model::Alignment align = printed.align;
        painter::Rect band{{float(cell_left), row_top}, {float(cell_left + width), row_bottom}};
        const bool number = value.is_number();
        // The branches that read `lines[0]` depend on this test. A result with no lines goes to
        // paint_lines, which then draws nothing.
        const bool one_line = printed.lines.size() == 1 && align.rotation == 0;
        if (!number && one_line && !align.wrap && align.h != model::HAlign::Justify) {
          // Text runs on over the empty cells to its right.
          double run = cell_left + width;
          for (uint32_t next = col + 1; next <= last_col && run < content.max.x; ++next) {
            // Tests the stored value, not the shown text, so a neighbour whose value displays as
            // nothing still stops the run.
            if (!model::cell_value(sheet, row, next).is_empty()) break;
            run += line_size(*sheet.cols, next, sheet.default_col_width) * unit;
          }
          band.max.x = float(run);
        }
        band = intersect(band, bounds);
        if (!band.is_positive()) continue;
        tk::Painter clipped = painter.with_clip_rect(band);
        // `band` may reach over the neighbours and is only the clip; the text is aligned within
        // the cell's own width.
        const painter::Rect cell{{float(cell_left), row_top}, {float(cell_left + width), row_bottom}};
        // 255 marks stacked text and has to be tested before the other angles, since paint_turned
        // would clamp it to 90 degrees.
        if (align.rotation == 255) {
          paint_stacked(clipped, cell, printed.lines, font, ink);
        } else if (align.rotation != 0) {
          paint_turned(clipped, cell, printed.lines, align, font, ink);
        } else if (!one_line) {
          paint_lines(clipped, cell, printed, number, font, ink);
        } else if (number) {
          auto shown = fitted_number(clipped, printed.lines[0], font, ink, width - 2);
          clipped.galley(right_aligned_at({float(cell_left + width - 1), mid}, shown), shown, ink);
        } else {
          clipped.text({float(cell_left + 1), mid}, tk::Align2::left_center(), printed.lines[0], font, ink);
        }
      }
    }
    // A negative height must not move the following rows back up the page.
    top += std::max(height, 0.0);
  }
}

}  // namespace ui
