#pragma once

// Turning and mirroring what was painted for one sheet object, so shapes
// show their rotation and flips on the grid.

#include "painter/shape.h"

namespace ui {

struct ObjectTurn {
  float rotation = 0;  // degrees, clockwise on the screen
  bool flip_h = false;
  bool flip_v = false;
};

// Mirrors `shape` across the centre of `rect` as the flips say, then turns
// it about that centre. A path keeps its winding: one flip reverses its
// point order, two flips (a half turn) keep it.
void rotate_flip_shapes(painter::Shape& shape, const ObjectTurn& turn, const painter::Rect& rect);

}  // namespace ui
