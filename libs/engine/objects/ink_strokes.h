#pragma once

// Freehand strokes stored as ink shapes, and recognising a stroke as the
// shape it was drawn to be.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/drawing.h"
#include "model/sheet.h"

namespace engine {

inline constexpr size_t kMaxStrokePoints = 20'000;

struct SheetPoint {
  double x = 0;
  double y = 0;
};

// The ink shape (without its id) for points in sheet coordinates: anchored
// Absolute at the cell under the box's top-left corner, the points stored
// relative to that corner with one decimal each. None for fewer than two
// points.
std::optional<model::Shape> build_ink_stroke(const model::Sheet& sheet, const std::vector<SheetPoint>& points,
                                             model::Color line, model::Color fill);

// Rectangle, Ellipse, Triangle or Line, from where the stroke closes and
// which corners of its box it passes near.
model::ShapeKind classify_ink_stroke(const model::Shape& stroke);

}  // namespace engine
