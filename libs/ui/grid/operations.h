#pragma once

// Small operations the grid's layers share.

#include <cstddef>

#include "painter/shape.h"
#include "toolkit/context.h"

namespace ui::grid {

// The shape mirrored about x = s / 2 (x becomes s − x); text keeps reading
// left to right, only its box moves.
void mirror_shape(painter::Shape& shape, float s);
// Mirrors every shape the layer received from `first` on, with its clip.
void mirror_layer_shapes(tk::Context& ctx, tk::LayerId layer, size_t first, float s);

}  // namespace ui::grid
