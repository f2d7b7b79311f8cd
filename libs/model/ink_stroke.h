#pragma once

// Recognising a closed ink stroke.

#include <span>

#include "model/drawing.h"

namespace model {

// Scans `remaining` (points of an ink stroke in its own coordinates) for the
// first point closer to `p` than 0.15 * max(min(width, height), 8), and
// moves `remaining` past that point, so repeated calls find the following
// points. Without such a point `remaining` ends up empty.
bool stroke_closes_near_start(std::span<const ShapePoint>& remaining, ShapePoint p, float width,
                              float height);

}  // namespace model
