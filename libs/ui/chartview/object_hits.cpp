/*
 * Finds what lies under a screen point by testing objects from the top down and stopping at the
 * first that takes it. The drawing stack is walked backwards because paint_sheet_objects paints it
 * forwards, and slicers are tested first because they are painted last. Boxes are worked out from
 * the anchors on each call, so no state is kept between calls.
 */
#include "ui/chartview/object_hits.h"

#include <algorithm>
#include <cmath>

#include "model/chart.h"
#include "model/drawing.h"
#include "model/drawing_stack.h"
#include "tables/slicer_items.h"
#include "ui/chartview/shape_handles.h"
#include "ui/chartview/sheet_objects.h"
#include "ui/grid/object_handles.h"

namespace ui::chartview {
namespace {

using painter::Rect;
using painter::Vec2;

// Lines are hit within 5 pixels of the stroke; other shapes within 3
// pixels of their unturned box, measured in the shape's own frame.
bool shape_hit(const model::Shape& shape, const Rect& box, Vec2 p) {
  const float w = box.width(), h = box.height();
  const model::ShapePoint at{p.x - box.min.x, p.y - box.min.y};
  if (shape_is_line(shape.kind)) {
    const auto [s, e] = model::line_end_points(shape.format, w, h);
    const double dx = double(e.x) - s.x, dy = double(e.y) - s.y;
    const double len2 = dx * dx + dy * dy;
    // Holding t to 0..1 makes points past an end measure to that end: for a line from (0, 0) to
    // (100, 0), the point (104, 3) gives t = 1 and distance 5, still a hit. A line of no length
    // has t = 0 and is measured from its start.
    double t = len2 > 0 ? ((double(at.x) - s.x) * dx + (double(at.y) - s.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(at.x - (s.x + t * dx), at.y - (s.y + t * dy)) <= 5;
  }
  const model::ShapePoint local = model::box_to_shape(shape.format, w, h, at);
  return local.x >= -3 && local.x <= w + 3 && local.y >= -3 && local.y <= h + 3;
}

}  // namespace

std::optional<SheetObjectHit> sheet_object_at_point(const grid::GridViewport& vp, const model::Sheet& sheet,
                                                    Vec2 point) {
  if (!vp.cell_area().contains(point)) return std::nullopt;
  for (auto it = sheet.slicers.rbegin(); it != sheet.slicers.rend(); ++it) {
    const Rect box = grid::object_screen_box(vp, it->anchor);
    if (box.contains(point)) return SheetObjectHit{"slicer", it->id, box};
  }
  const std::vector<model::DrawingRef> stack = model::drawing_stack(sheet);
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    switch (it->kind) {
      case model::DrawingKind::Chart: {
        const model::Chart& chart = sheet.charts[it->index];
        const Rect box = grid::object_screen_box(vp, chart.anchor);
        // The 4 extra pixels match the radius of the selection circles, which stand half outside
        // the box. The box returned is the plain one.
        if (box.expand(4).contains(point)) return SheetObjectHit{"chart", chart.id, box};
        break;
      }
      case model::DrawingKind::Image: {
        const model::Image& image = sheet.images[it->index];
        const Rect box = grid::object_screen_box(vp, image.anchor);
        if (box.contains(point)) return SheetObjectHit{"image", image.id, box};
        break;
      }
      case model::DrawingKind::Shape: {
        const model::Shape& shape = sheet.shapes[it->index];
        const Rect box = grid::object_screen_box(vp, shape.anchor);
        if (shape_hit(shape, box, point)) return SheetObjectHit{"shape", shape.id, box};
        break;
      }
    }
  }
  return std::nullopt;
}

SlicerHit slicer_item_at_point(const grid::GridViewport& vp, const model::Sheet& sheet,
                               const model::Workbook& wb, size_t sheet_index, Vec2 point) {
  if (!vp.cell_area().contains(point)) return {};
  for (auto it = sheet.slicers.rbegin(); it != sheet.slicers.rend(); ++it) {
    const Rect box = grid::object_screen_box(vp, it->anchor);
    // The first slicer from the top that holds the point decides the answer: a point between its
    // items returns no hit and does not reach a slicer below.
    if (!box.contains(point)) continue;
    const auto items = tables::slicer_item_states(wb, sheet_index, *it);
    const SlicerLayout layout = slicer_layout(box, vp.zoom, items.size(), it->columns);
    if (layout.clear_button.contains(point)) return {SlicerHit::Kind::ClearButton, it->id, {}};
    const size_t n = std::min(items.size(), layout.items.size());
    // Items and rectangles are paired by index. An item whose top left corner lies outside the box
    // is skipped here just as paint_slicer skips it, so undrawn items cannot be hit.
    for (size_t i = 0; i < n; ++i)
      if (box.contains(layout.items[i].min) && layout.items[i].contains(point))
        return {SlicerHit::Kind::Item, it->id, items[i].first};
    return {};
  }
  return {};
}

}  // namespace ui::chartview
