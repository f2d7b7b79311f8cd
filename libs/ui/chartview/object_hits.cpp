#include "ui/chartview/object_hits.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/chart.h"
#include "tables/slicer_items.h"
#include "ui/chartview/shape_handles.h"
#include "ui/chartview/sheet_objects.h"
#include "ui/grid/object_handles.h"

namespace ui::chartview {
namespace {

using painter::Rect;
using painter::Vec2;

bool shape_hit(const model::Shape& shape, const Rect& box, Vec2 p) {
  const Vec2 c = box.center();
  const Vec2 h{box.width() / 2, box.height() / 2};
  const double theta = std::isfinite(shape.format.rotation) ? shape.format.rotation : 0;
  const float sx = shape.format.flip_h ? -1 : 1, sy = shape.format.flip_v ? -1 : 1;
  if (shape_is_line(shape.kind)) {
    const Vec2 a = rotate_clockwise({-h.x * sx, -h.y * sy}, theta),
               b = rotate_clockwise({h.x * sx, h.y * sy}, theta);
    const Vec2 s{c.x + a.x, c.y + a.y}, d{b.x - a.x, b.y - a.y};
    const double len2 = double(d.x) * d.x + double(d.y) * d.y;
    double t = len2 > 0 ? ((double(p.x) - s.x) * d.x + (double(p.y) - s.y) * d.y) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (s.x + t * d.x), p.y - (s.y + t * d.y)) <= 5;
  }
  const double a = theta * std::numbers::pi / 180, cs = std::cos(a), sn = std::sin(a);
  const double vx = p.x - c.x, vy = p.y - c.y;
  const double u = h.x + sx * (vx * cs + vy * sn), w = h.y + sy * (vy * cs - vx * sn);
  return u >= -3 && u <= 2 * h.x + 3 && w >= -3 && w <= 2 * h.y + 3;
}

}  // namespace

std::optional<SheetObjectHit> sheet_object_at_point(const grid::GridViewport& vp, const model::Sheet& sheet,
                                                    Vec2 point) {
  if (!vp.cell_area().contains(point)) return std::nullopt;
  for (auto it = sheet.slicers.rbegin(); it != sheet.slicers.rend(); ++it) {
    const Rect box = grid::object_screen_box(vp, it->anchor);
    if (box.contains(point)) return SheetObjectHit{"slicer", it->id, box};
  }
  for (auto it = sheet.charts.rbegin(); it != sheet.charts.rend(); ++it) {
    const Rect box = grid::object_screen_box(vp, it->anchor);
    if (box.expand(4).contains(point)) return SheetObjectHit{"chart", it->id, box};
  }
  for (auto it = sheet.images.rbegin(); it != sheet.images.rend(); ++it) {
    const Rect box = grid::object_screen_box(vp, it->anchor);
    if (box.contains(point)) return SheetObjectHit{"image", it->id, box};
  }
  for (auto it = sheet.shapes.rbegin(); it != sheet.shapes.rend(); ++it) {
    const Rect box = grid::object_screen_box(vp, it->anchor);
    if (shape_hit(*it, box, point)) return SheetObjectHit{"shape", it->id, box};
  }
  return std::nullopt;
}

SlicerHit slicer_item_at_point(const grid::GridViewport& vp, const model::Sheet& sheet,
                               const model::Workbook& wb, size_t sheet_index, Vec2 point) {
  if (!vp.cell_area().contains(point)) return {};
  for (auto it = sheet.slicers.rbegin(); it != sheet.slicers.rend(); ++it) {
    const Rect box = grid::object_screen_box(vp, it->anchor);
    if (!box.contains(point)) continue;
    const auto items = tables::slicer_item_states(wb, sheet_index, *it);
    const SlicerLayout layout = slicer_layout(box, vp.zoom, items.size(), it->columns);
    if (layout.clear_button.contains(point)) return {SlicerHit::Kind::ClearButton, it->id, {}};
    const size_t n = std::min(items.size(), layout.items.size());
    for (size_t i = 0; i < n; ++i)
      if (box.contains(layout.items[i].min) && layout.items[i].contains(point))
        return {SlicerHit::Kind::Item, it->id, items[i].first};
    return {};
  }
  return {};
}

}  // namespace ui::chartview
