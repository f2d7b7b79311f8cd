#pragma once

// The column letters above the cells and the row numbers to their left,
// following the panes so frozen headers stay in place.

#include <vector>

#include "engine/document.h"
#include "toolkit/paint.h"
#include "ui/grid/cell_painting.h"
#include "ui/grid/viewport.h"
#include "ui/theme/palette.h"

namespace ui::grid {

// A pane of the frame: its cells and its clip rectangle.
struct Pane {
  PaneCells cells;
  Rect clip;
};

// A freeze drag in progress: the axis and the frozen count it would give.
struct FreezeDrag {
  bool columns = true;
  uint32_t count = 0;
};

void paint_headers(tk::Painter& p, const GridViewport& vp, const model::Sheet& sheet,
                   const std::vector<Pane>& panes, const std::vector<core::RangeRef>& selection,
                   const Palette& palette, const std::optional<FreezeDrag>& freeze_drag);

// The header font size for a zoom: never below 75 % of 11.5 points, never above 16.
float header_font_size(float zoom);

}  // namespace ui::grid
