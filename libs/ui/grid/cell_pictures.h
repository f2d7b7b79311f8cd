#pragma once

// Pictures placed in cells: decoded once into a texture cache kept in the
// toolkit's memory, and drawn fitted into their cell.

#include <memory>

#include "model/cell.h"
#include "model/sheet.h"
#include "toolkit/paint.h"
#include "ui/grid/cell_painting.h"
#include "ui/grid/picture_cache.h"
#include "ui/grid/viewport.h"

namespace ui::grid {

// The context's cache of cell pictures, created empty on first use.
std::shared_ptr<PictureTextureCache> cell_picture_cache(tk::Context& ctx);

// Draws the picture centred in the rectangle at the largest size that keeps its
// shape; a picture that cannot be shown draws the grey picture icon.
void paint_cell_picture(tk::Painter& p, const painter::Rect& rect, const model::CellPicturePtr& picture);

// The pictures of the cells a pane shows, each in its cell (a merged area when merged).
void paint_pane_pictures(tk::Painter& p, const GridViewport& vp, const model::Sheet& sheet,
                         const PaneCells& cells);

}  // namespace ui::grid
