#pragma once

// Paints the Page Layout view's desk: each visible page's shadow and paper,
// the cells that fall on it with the selection, and a prompt on the pages
// beyond what prints. Hands the pages' panes back to the grid.

#include <vector>

#include "desktop/ui_state.h"
#include "toolkit/paint.h"
#include "ui/grid/cell_painting.h"
#include "ui/grid/headers.h"
#include "ui/grid/selection.h"

namespace ui {

// Pages visited in one frame, and pages whose cells are painted.
inline constexpr size_t kMaxVisitedPages = 2000;
inline constexpr size_t kMaxPaintedPages = 96;

// `cells` and `selection` carry the viewport with its page layout.
std::vector<grid::Pane> paint_pages(tk::Painter& p, const grid::CellPaintInput& cells,
                                    const grid::SelectionPaintInput& selection, desktop::Language language,
                                    grid::CellPaintStats* stats = nullptr);

}  // namespace ui
