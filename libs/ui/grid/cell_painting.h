#pragma once

// Paints the cells of one pane of the grid: gridlines, fills, texts, then
// borders and the decorations of cells over them.

#include <cstddef>
#include <cstdint>

#include "model/workbook.h"
#include "toolkit/paint.h"
#include "ui/grid/view_cache.h"
#include "ui/grid/viewport.h"
#include "ui/theme/palette.h"

namespace ui::grid {

// The rows and columns of one pane, inclusive.
struct PaneCells {
  uint32_t first_row = 0, last_row = 0;
  uint32_t first_col = 0, last_col = 0;
};

struct CellPaintInput {
  const model::Workbook& wb;
  size_t sheet_index;
  const model::Sheet& sheet;
  const GridViewport& vp;
  DisplayTextCache& cache;
  const Palette& palette;
  char32_t decimal = U'.';
  bool spanish = false;
};

// What a pass did, for measurements.
struct CellPaintStats {
  size_t cells = 0;           // cells and merged areas painted
  size_t texts_laid_out = 0;  // texts that were not in the display-text cache
};

// The painter is clipped to the pane.
void paint_cells(tk::Painter& p, const CellPaintInput& in, PaneCells pane, CellPaintStats* stats = nullptr);

// The text's width when k repeat characters fit in `space`: none for a
// character of no width (a zero-width space or a missing glyph).
size_t repeat_fill_count(float space, float text_width, float char_width);

}  // namespace ui::grid
