/*
 * Takes the cell format that page_layout resolves for printing and reduces its font and fill
 * colours to paint colours, the font's through the workbook theme. An automatic font colour comes
 * out black, and a cell without a resolved fill keeps has_fill false.
 */
#include "ui/grid/effective_format.h"

#include "model/theme.h"
#include "page_layout/printed_cell_format.h"

namespace ui::grid {

painter::PaintColor screen_color(const model::Color& color, const model::Theme& theme,
                                 painter::PaintColor fallback) {
  std::optional<model::Rgb> rgb = model::resolve_color(color, theme);
  return rgb ? screen_color(*rgb) : fallback;
}

EffectiveCellFormat effective_cell_format(const model::Workbook& wb, size_t sheet_index,
                                          const model::Sheet& sheet, uint32_t row, uint32_t col,
                                          cf::CfEvalCache* cache) {
  page_layout::ResolvedCellFormat resolved =
      page_layout::resolved_cell_format(wb, sheet_index, sheet, row, col, cache);
  EffectiveCellFormat out;
  // Has to be read before the next statement moves the style out of resolved.
  out.font_color = screen_color(resolved.style.font.color, *wb.theme, painter::PaintColor::black());
  out.style = std::move(resolved.style);
  out.conditional = std::move(resolved.conditional);
  if (resolved.fill) {
    out.has_fill = true;
    out.fill = screen_color(*resolved.fill);
  }
  return out;
}

}  // namespace ui::grid
