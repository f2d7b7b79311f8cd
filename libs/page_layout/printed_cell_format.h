#pragma once

// The format a cell prints with: its own format with the table style and
// the conditional formats laid over it, and the one flat colour its
// background is filled with.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "cf/cf_eval.h"
#include "model/color.h"
#include "model/style.h"
#include "model/theme.h"
#include "model/workbook.h"

namespace page_layout {

struct ResolvedCellFormat {
  model::Style style;                                    // table style and conditional format applied
  std::optional<cf::CellConditionalFormat> conditional;  // none when no rule applies
  std::optional<model::Rgb> fill;                        // none: the background stays unfilled
};

// Reads the workbook only. Conditional formats are evaluated only when a
// cache is given (one per sheet and drawing pass).
ResolvedCellFormat resolved_cell_format(const model::Workbook& wb, size_t sheet_index,
                                        const model::Sheet& sheet, uint32_t row, uint32_t col,
                                        cf::CfEvalCache* cache);

// Lays a conditional format's differential style over a style: a font
// colour that is not automatic, bold, italic and strike switched on (never
// off), an underline that is set, a fill that has a pattern, and each of the
// left, right, top and bottom edges that has a line.
void overlay_differential_style(model::Style& style, const model::Style& differential);

// The flat colour of a fill: none without a pattern or for a solid automatic
// colour; a pattern mixes three parts background with one part foreground.
std::optional<model::Rgb> fill_color(const model::Fill& fill, const model::Theme& theme);

}  // namespace page_layout
