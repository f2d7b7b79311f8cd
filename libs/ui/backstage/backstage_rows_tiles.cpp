#include "ui/backstage/backstage_rows_tiles.h"

#include <algorithm>

#include "ui/theme/palette.h"

namespace ui {
namespace {

painter::FontKey piece_font(std::string_view family, float size) {
  return {size, painter::FontFamily::named(std::string(family))};
}

painter::Rect square_at(painter::Vec2 centre, float side) {
  return painter::Rect::from_min_size({centre.x - side / 2, centre.y - side / 2}, {side, side});
}

}  // namespace

tk::Response backstage_row(tk::Ui& ui, Icon icon, std::string_view title, std::string_view line) {
  const Palette palette = ui_palette(ui.ctx());
  const float width = std::min(ui.available_size().x, kBackstageContentWidth);
  tk::Response row = ui.allocate_response({std::max(width, 0.f), 56}, tk::Sense::click_only());
  ui.ctx().describe(row, tk::AccessRole::Button, title);
  const painter::Rect r = row.rect;
  tk::Painter& p = ui.painter();
  if (row.hovered) p.rect_filled(r, painter::CornerRadii::same(4), palette.hover_bg);
  const float mid = (r.min.y + r.max.y) / 2;
  paint_theme_icon(p, square_at({r.min.x + 24, mid}, 24), icon, palette.text);
  p.text({r.min.x + 52, mid - 9}, tk::Align2::left_center(), std::string(title), piece_font("ui-bold", 13.5f),
         palette.text);
  p.text({r.min.x + 52, mid + 10}, tk::Align2::left_center(), std::string(line), piece_font("ui", 12),
         palette.text_muted);
  return row;
}

tk::Response backstage_tile(tk::Ui& ui, Icon icon, std::string_view caption) {
  const Palette palette = ui_palette(ui.ctx());
  tk::Response tile = ui.allocate_response({96, 88}, tk::Sense::click_only());
  ui.ctx().describe(tile, tk::AccessRole::Button, caption);
  const painter::Rect r = tile.rect;
  tk::Painter& p = ui.painter();
  p.rect_filled(r, painter::CornerRadii::same(6), tile.hovered ? palette.hover_bg : palette.surface_bg);
  p.rect_stroke(r.expand(-0.5f), painter::CornerRadii::same(6),
                {1, tile.hovered ? palette.accent : palette.border});
  paint_theme_icon(p, square_at({(r.min.x + r.max.x) / 2, r.min.y + 32}, 30), icon, palette.text);
  auto galley = p.layout(std::string(caption), piece_font("ui", 12), palette.text, r.width() - 8);
  p.galley({(r.min.x + r.max.x) / 2 - galley->size().x / 2, r.min.y + 56}, galley, palette.text);
  return tile;
}

}  // namespace ui
