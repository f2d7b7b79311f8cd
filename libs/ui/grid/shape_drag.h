#pragma once

// The state a drag on a floating object keeps from its press: the handle
// drags of a shape, and moving or resizing any object.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/undo.h"
#include "model/drawing.h"
#include "painter/geometry.h"

namespace ui::grid {

// What a press on a handle captured; each frame of the drag works from it.
struct ShapeDrag {
  enum class Kind : uint8_t { Rotate, Resize, LineEnd };
  Kind kind = Kind::Rotate;
  uint32_t id = 0;
  // Rotate: the box centre on the screen and where the pointer started.
  painter::Vec2 centre;
  double start_angle = 0;  // radians
  double start_rotation = 0;
  // Resize: the shape's turn and flips, the pointer's start, the start size
  // and the corner opposite the handle, in sheet units from the sheet's corner.
  double rotation = 0;
  bool flip_h = false, flip_v = false;
  painter::Vec2 start_pointer;
  double start_width = 0, start_height = 0;
  double fixed_x = 0, fixed_y = 0;  // also the line's end that stays
  model::Shape start_shape;
  // Line end: whether the dragged end is the line's end (else its start).
  bool moving_end = false;
};

struct ObjectDrag {
  std::string kind;  // "chart", "image", "slicer" or "shape"
  uint32_t id = 0;
  painter::Vec2 press;
  model::Anchor anchor;  // at the press
  bool resizing = false;
  std::optional<ShapeDrag> shape;  // a drag on a shape's handle
  std::optional<engine::LiveUndoRun> undo;
};

}  // namespace ui::grid
