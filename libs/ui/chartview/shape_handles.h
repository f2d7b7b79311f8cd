#pragma once

// Where the handles of a floating shape lie on the screen: the rotation and
// resize handles of closed shapes, the two ends of lines and arrows.

#include <cstdint>
#include <vector>

#include "model/drawing.h"
#include "painter/geometry.h"

namespace ui::chartview {

enum class ShapeHandleKind : uint8_t { Rotate = 0, Resize = 1, LineStart = 2, LineEnd = 3 };

struct ShapeHandle {
  ShapeHandleKind kind = ShapeHandleKind::Resize;
  painter::Vec2 at;
};

bool shape_is_line(model::ShapeKind kind);

// The handles of a shape whose unrotated box on the screen is `box`; they
// follow the shape's rotation and flips (the rotation handle is not mirrored).
std::vector<ShapeHandle> shape_outline_points(const model::Shape& shape, const painter::Rect& box);

// `v` turned clockwise on the screen (y downwards) by `degrees`.
painter::Vec2 rotate_clockwise(painter::Vec2 v, double degrees);

}  // namespace ui::chartview
