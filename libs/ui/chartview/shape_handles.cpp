/*
 * Works out handle positions from the shape's centre: a corner offset is mirrored first, then
 * turned, then added to the centre.
 */
#include "ui/chartview/shape_handles.h"

#include <cmath>
#include <numbers>

namespace ui::chartview {

bool shape_is_line(model::ShapeKind kind) {
  return kind == model::ShapeKind::Line || kind == model::ShapeKind::Arrow;
}

// With y downwards this matrix turns clockwise: (0, -10), straight up, becomes (10, 0), to the
// right, at 90 degrees.
painter::Vec2 rotate_clockwise(painter::Vec2 v, double degrees) {
  const double a = degrees * std::numbers::pi / 180;
  const double c = std::cos(a), s = std::sin(a);
  return {float(v.x * c - v.y * s), float(v.x * s + v.y * c)};
}

std::vector<ShapeHandle> shape_outline_points(const model::Shape& shape, const painter::Rect& box) {
  const model::ShapeFormat& f = shape.format;
  const painter::Vec2 c = box.center();
  const float half_w = box.width() / 2, half_h = box.height() / 2;
  const painter::Vec2 h{f.flip_h ? -half_w : half_w, f.flip_v ? -half_h : half_h};
  const painter::Vec2 rh = rotate_clockwise(h, f.rotation);
  if (shape_is_line(shape.kind))
    return {{ShapeHandleKind::LineStart, {c.x - rh.x, c.y - rh.y}},
            {ShapeHandleKind::LineEnd, {c.x + rh.x, c.y + rh.y}}};
  // Built from the unmirrored half height, so flips leave it alone: a box 100 high puts it 50 + 22
  // = 72 pixels from the centre.
  const painter::Vec2 up = rotate_clockwise({0, -(half_h + 22)}, f.rotation);
  return {{ShapeHandleKind::Resize, {c.x + rh.x, c.y + rh.y}},
          {ShapeHandleKind::Rotate, {c.x + up.x, c.y + up.y}}};
}

}  // namespace ui::chartview
