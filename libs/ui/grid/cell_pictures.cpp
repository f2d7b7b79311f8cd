/*
 * Draws the pictures held in a sheet's cells for one pane of the grid. The pane walk visits the
 * sheet's ordered picture map, works out a rectangle for each entry in range and hands it to the
 * single-picture painter. That painter gets a texture from a cache shared through the toolkit
 * context, then draws it centred and scaled to fit, or an icon when there is no usable texture.
 */
#include "ui/grid/cell_pictures.h"

#include <algorithm>

#include "model/sheet_cells.h"
#include "painter/shape.h"
#include "ui/icon_registry.h"

namespace ui::grid {

std::shared_ptr<PictureTextureCache> cell_picture_cache(tk::Context& ctx) {
  const tk::Id id = tk::Id::make("tessary.cell_pictures");
  auto& slot = ctx.data().get_temp_mut_or_default<std::shared_ptr<PictureTextureCache>>(id);
  if (!slot) slot = std::make_shared<PictureTextureCache>();
  return slot;
}

void paint_cell_picture(tk::Painter& p, const painter::Rect& rect, const model::CellPicturePtr& picture) {
  // The negated comparisons also reject NaN sizes, which a plain <= 0 test would let through.
  if (!picture || !(rect.width() > 0) || !(rect.height() > 0)) return;
  const painter::Rect visible = intersect_rects(rect, p.clip_rect());
  if (!(visible.width() > 0) || !(visible.height() > 0)) return;
  PictureLookup found;
  {
    // The lock is declared after the pointer, so it is released before this reference to the cache
    // goes.
    std::shared_ptr<PictureTextureCache> cache = cell_picture_cache(p.ctx());
    std::lock_guard lock(cache->mutex);
    found =
        picture_texture(*cache, p.ctx(), picture_key(picture.get()), picture, picture->data, "cell picture");
  }
  // A zero dimension must stop here, since the scale below divides by both.
  if (!found.texture || found.size[0] == 0 || found.size[1] == 0) {
    paint_theme_icon(p, rect.expand(-2), Icon::Picture, painter::PaintColor::from_rgb(0x82, 0x82, 0x82));
    return;
  }
  const float w = float(found.size[0]), h = float(found.size[1]);
  // The smaller ratio keeps the proportions: a 200x100 picture in a 50x50 rect gets 0.25 and is
  // drawn 50x25, 12.5 below the top.
  const float scale = std::min(rect.width() / w, rect.height() / h);
  const painter::Vec2 size{w * scale, h * scale};
  const painter::Vec2 at{rect.center().x - size.x / 2, rect.center().y - size.y / 2};
  tk::Painter clipped = p.with_clip_rect(visible);
  clipped.add(painter::shape_image(*found.texture, painter::Rect::from_min_size(at, size),
                                   painter::Rect{{0, 0}, {1, 1}}, painter::PaintColor::white()));
}

void paint_pane_pictures(tk::Painter& p, const GridViewport& vp, const model::Sheet& sheet,
                         const PaneCells& cells) {
  const model::CellPictureMap& pictures = *sheet.cell_pictures;
  if (pictures.empty() || cells.first_row > cells.last_row || cells.first_col > cells.last_col) return;
  // Rows of pictures are walked by skipping straight to the visible columns.
  auto it = pictures.lower_bound({cells.first_row, cells.first_col});
  while (it != pictures.end() && it->first.row <= cells.last_row) {
    const core::CellRef at = it->first;
    if (at.col < cells.first_col) {
      // With panes starting at column 5, a picture at row 7, column 2 jumps to the first entry at
      // or after (7, 5).
      it = pictures.lower_bound({at.row, cells.first_col});
    } else if (at.col > cells.last_col) {
      // Stopping on the last row also keeps at.row + 1 from overflowing.
      if (at.row >= cells.last_row) break;
      it = pictures.lower_bound({at.row + 1, cells.first_col});
    } else {
      Rect rect = grid_cell_rect(vp, sheet, at.row, at.col);
      // A picture in the top-left cell of a merge fills the whole merged area.
      if (!sheet.merges.empty())
        if (auto merge = model::merge_at(sheet, at.row, at.col); merge && merge->start == at)
          rect = grid_range_rect(vp, sheet, *merge);
      paint_cell_picture(p, rect, it->second);
      ++it;
    }
  }
}

}  // namespace ui::grid
