#pragma once

// The selection frame glides from its old place to the new one over a few
// frames when the selection moves by a step, instead of jumping.

#include <cstdint>
#include <optional>

#include "core/cell_ref.h"
#include "painter/geometry.h"

namespace ui::grid {

struct SelectionGlide {
  uint64_t document = 0;
  size_t sheet = 0;
  std::optional<core::RangeRef> range;
  painter::Rect rect;    // where the frame was drawn last
  painter::Vec2 offset;  // of the movement, at its start
  double started = -1;   // input time of the movement's start
  uint64_t frame = 0;
  bool animating = false;
};

struct GlideRequest {
  uint64_t document = 0;
  size_t sheet = 0;
  core::RangeRef range;
  painter::Rect target;
  painter::Rect clip;
  double time = 0;
  uint64_t frame = 0;
  bool animate = false;
};

// The rectangle at which to draw the selection frame this frame.
painter::Rect selection_glide(SelectionGlide& state, const GlideRequest& request);

}  // namespace ui::grid
