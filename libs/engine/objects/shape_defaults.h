#pragma once

// The shapes `insert.shape` makes from a kind text, with their default size
// and colours.

#include <string_view>

#include "model/color.h"
#include "model/drawing.h"

namespace engine {

struct ShapeDefaults {
  model::ShapeKind kind = model::ShapeKind::Rectangle;
  float width = 144;
  float height = 96;
  model::Color fill;
  model::Color line;
};

// Exact, case-sensitive names; anything else (icons and ink included) is a
// rectangle.
ShapeDefaults shape_defaults(std::string_view kind);

}  // namespace engine
