#pragma once

// The format a cell shows with on screen: the printed page's resolved format
// (table style and conditional formats laid over the cell's own style), so
// that screen and page never disagree, reduced to ready-to-paint colours.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "cf/cf_eval.h"
#include "model/color.h"
#include "model/style.h"
#include "model/workbook.h"
#include "painter/color.h"

namespace ui::grid {

struct EffectiveCellFormat {
  model::Style style;
  std::optional<cf::CellConditionalFormat> conditional;
  bool has_fill = false;
  painter::PaintColor fill = painter::PaintColor::white();
  painter::PaintColor font_color = painter::PaintColor::black();
};

// Conditional formats are evaluated only with a cache (one per sheet and version).
EffectiveCellFormat effective_cell_format(const model::Workbook& wb, size_t sheet_index,
                                          const model::Sheet& sheet, uint32_t row, uint32_t col,
                                          cf::CfEvalCache* cache);

// A model colour made opaque; `fallback` for an automatic colour.
painter::PaintColor screen_color(const model::Color& color, const model::Theme& theme,
                                 painter::PaintColor fallback);
inline painter::PaintColor screen_color(model::Rgb rgb) {
  return painter::PaintColor::from_rgb(rgb.red, rgb.green, rgb.blue);
}

}  // namespace ui::grid
