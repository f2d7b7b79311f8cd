#pragma once

// Ink strokes: reading their points, and recognising a closed stroke.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/drawing.h"

namespace model {

// The points of an ink stroke stored as the shape's text: "x,y" pairs
// separated by ";", in pixels from the shape box's top-left corner. A pair
// that does not read as two finite numbers is skipped.
std::vector<ShapePoint> ink_stroke_points(std::string_view text);

// Appends one coordinate of that text: the value rounded to one decimal,
// as "%.1f" writes it, without a formatter's cost per point.
void append_ink_coordinate(std::string& out, double value);

// Scans `remaining` (points of an ink stroke in its own coordinates) for the
// first point closer to `p` than 0.15 * max(min(width, height), 8), and
// moves `remaining` past that point, so repeated calls find the following
// points. Without such a point `remaining` ends up empty.
bool stroke_closes_near_start(std::span<const ShapePoint>& remaining, ShapePoint p, float width,
                              float height);

}  // namespace model
