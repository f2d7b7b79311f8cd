#include "ui/backstage/preview_page.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/cell_ref.h"
#include "model/sheet_cells.h"
#include "numfmt/cell_display.h"
#include "ui/widgets.h"

namespace ui {

namespace {

const std::string* text_field(const nlohmann::json& page, const char* key) {
  auto it = page.find(key);
  return it != page.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

double page_scale(const nlohmann::json& page) {
  double p = 1;
  if (auto it = page.find("scale"); it != page.end() && it->is_number()) {
    double s = it->get<double>() / 100;
    if (std::isfinite(s) && s > 0) p = s;
  }
  return std::clamp(p, 0.1, 4.0);
}

float margin_inches(float value, float fallback) {
  return std::clamp(std::isfinite(value) ? value : fallback, 0.0f, 3.0f);
}

uint32_t saturating_add(uint32_t a, uint32_t b) {
  return a > std::numeric_limits<uint32_t>::max() - b ? std::numeric_limits<uint32_t>::max() : a + b;
}

painter::Rect intersect(painter::Rect a, const painter::Rect& b) {
  a.min.x = std::max(a.min.x, b.min.x);
  a.min.y = std::max(a.min.y, b.min.y);
  a.max.x = std::min(a.max.x, b.max.x);
  a.max.y = std::min(a.max.y, b.max.y);
  return a;
}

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
  if (wide <= room || !(room > 0)) return galley;
  if (wide * 0.6 <= room) {
    font.size = float(font.size * room / wide);
    return painter.layout(text, font, ink);
  }
  const double hash = std::max(double(painter.layout("#", font, ink)->size().x), 0.1);
  return painter.layout(std::string(size_t(std::clamp(std::floor(room / hash), 1.0, 255.0)), '#'), font, ink);
}

painter::Vec2 right_aligned_at(painter::Vec2 right_centre, const std::shared_ptr<const painter::Galley>& galley) {
  return {right_centre.x - galley->size().x, right_centre.y - galley->size().y / 2};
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
  if (!(page_width_points > 0) || !std::isfinite(page_width_points)) return;

  const double ppp = paper.width() / page_width_points;
  const double scale = page_scale(page);
  const model::Margins& m = sheet.print.margins;
  const double inch = 72 * ppp;
  painter::Rect content{{float(paper.min.x + margin_inches(m.left, 0.7f) * inch),
                         float(paper.min.y + margin_inches(m.top, 0.75f) * inch)},
                        {float(paper.max.x - margin_inches(m.right, 0.7f) * inch),
                         float(paper.max.y - margin_inches(m.bottom, 0.75f) * inch)}};
  if (!(content.min.x < content.max.x) || !(content.min.y < content.max.y)) return;
  const painter::Rect bounds = intersect(content, painter.clip_rect());
  if (!bounds.is_positive()) return;

  const painter::FontKey font = ui_font(float(std::clamp(ppp * 11 * scale, 3.0, 14.0)));
  const PaintColor ink = palette.black;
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
        left += width;
        if (cell_left >= content.max.x) break;
        // A picture in the cell hides its value on the printed page; the
        // preview draws no pictures, so the cell stays blank.
        if (!sheet.cell_pictures->empty() && sheet.cell_pictures->count({row, col})) continue;
        std::string text = numfmt::cell_view_text(workbook, sheet, row, col);
        if (text.empty()) continue;
        painter::Rect band{{float(cell_left), row_top}, {float(cell_left + width), row_bottom}};
        const bool number = model::cell_value(sheet, row, col).is_number();
        if (!number) {
          // Text runs on over the empty cells to its right.
          double run = cell_left + width;
          for (uint32_t next = col + 1; next <= last_col && run < content.max.x; ++next) {
            if (!model::cell_value(sheet, row, next).is_empty()) break;
            run += line_size(*sheet.cols, next, sheet.default_col_width) * unit;
          }
          band.max.x = float(run);
        }
        band = intersect(band, bounds);
        if (!band.is_positive()) continue;
        tk::Painter clipped = painter.with_clip_rect(band);
        if (number) {
          auto shown = fitted_number(clipped, text, font, ink, width - 2);
          clipped.galley(right_aligned_at({float(cell_left + width - 1), mid}, shown), shown, ink);
        } else {
          clipped.text({float(cell_left + 1), mid}, tk::Align2::left_center(), std::move(text), font, ink);
        }
      }
    }
    top += std::max(height, 0.0);
  }
}

}  // namespace ui
