/*
 * Resolves a cell's printed format in layers: the table style or the cell's own style, then the
 * conditional format, then a single background colour. The order matters, because fill_color must
 * see the style after the overlay, and a scale colour is set last to replace whatever fill came
 * out.
 */
#include "page_layout/printed_cell_format.h"

#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "tables/table_style_format.h"

namespace page_layout {

// Changes the style in place; whatever the differential leaves unset keeps its earlier value.
void overlay_differential_style(model::Style& style, const model::Style& differential) {
  const model::Font& font = differential.font;
  if (!font.color.is_auto()) style.font.color = font.color;
  style.font.bold = style.font.bold || font.bold;
  style.font.italic = style.font.italic || font.italic;
  style.font.strike = style.font.strike || font.strike;
  if (font.underline != model::Underline::None) style.font.underline = font.underline;
  // The fill is replaced whole, so the old colours do not mix with the new pattern.
  if (differential.fill.pattern != model::PatternType::None) style.fill = differential.fill;
  // Every edge the rule sets shows, whatever the others: a rule that only
  // draws a line under its cells is common.
  model::BorderLine model::Borders::*const kEdges[] = {&model::Borders::left, &model::Borders::right,
                                                       &model::Borders::top, &model::Borders::bottom};
  for (const auto edge : kEdges) {
    const model::BorderLine& line = differential.borders.*edge;
    if (line.style != model::BorderStyle::None) style.borders.*edge = line;
  }
}

std::optional<model::Rgb> fill_color(const model::Fill& fill, const model::Theme& theme) {
  switch (fill.pattern) {
    case model::PatternType::None:
      return std::nullopt;
    case model::PatternType::Solid:
      return model::resolve_color(fill.fg, theme);
    default:
      break;
  }
  // Automatic colours fall back to black on white here, while a solid fill with one stays empty.
  const model::Rgb fg = model::resolve_color(fill.fg, theme).value_or(model::Rgb{0, 0, 0});
  const model::Rgb bg = model::resolve_color(fill.bg, theme).value_or(model::Rgb{255, 255, 255});
  // White behind black gives (3 * 255 + 0) / 4 = 191. The sum can reach 1020, but the quotient
  // fits a byte again.
  const auto mix = [](uint8_t back, uint8_t fore) { return uint8_t((3 * unsigned(back) + fore) / 4); };
  return model::Rgb{mix(bg.red, fg.red), mix(bg.green, fg.green), mix(bg.blue, fg.blue)};
}

ResolvedCellFormat resolved_cell_format(const model::Workbook& wb, size_t sheet_index,
                                        const model::Sheet& sheet, uint32_t row, uint32_t col,
                                        cf::CfEvalCache* cache) {
  ResolvedCellFormat out;
  // Inside a table, the result of table_style_cell_format is taken as the whole base style.
  if (const model::Table* table = model::table_at(sheet, row, col))
    out.style = tables::table_style_cell_format(wb, sheet_index, *table, row, col);
  else
    out.style = model::style_at(*wb.styles, model::cell_style_index(sheet, row, col));

  // Without a cache or any rules, conditional stays empty and both later checks skip it.
  if (cache && !sheet.cond_formats.empty()) {
    out.conditional = cf::eval_conditional_formats(*cache, wb, sheet_index, row, col);
    if (out.conditional && out.conditional->style)
      overlay_differential_style(out.style, *out.conditional->style);
  }

  out.fill = fill_color(out.style.fill, *wb.theme);
  // A result may carry a scale colour without a style, so it is tested separately.
  if (out.conditional && out.conditional->scale_color) out.fill = *out.conditional->scale_color;
  return out;
}

}  // namespace page_layout
