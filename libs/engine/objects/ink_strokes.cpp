/*
 * Converts between drawn points and ink shapes. Building finds the stroke's box, anchors it to a
 * cell and writes the points as text relative to the box; classifying reads that text back and
 * compares the points with the box's corners.
 */
#include "engine/objects/ink_strokes.h"

#include <algorithm>
#include <cmath>

#include "core/cell_ref.h"
#include "model/ink_stroke.h"
#include "model/sheet_geometry.h"

namespace engine {

std::optional<model::Shape> build_ink_stroke(const model::Sheet& sheet, const std::vector<SheetPoint>& points,
                                             model::Color line, model::Color fill) {
  if (points.size() < 2) return std::nullopt;
  double min_x = points[0].x, min_y = points[0].y, max_x = min_x, max_y = min_y;
  for (const SheetPoint& p : points) {
    min_x = std::min(min_x, p.x);
    min_y = std::min(min_y, p.y);
    max_x = std::max(max_x, p.x);
    max_y = std::max(max_y, p.y);
  }
  // The origin cannot go left of or above the sheet: with a smallest x of -5 it is 0, and that
  // point keeps the offset -5.
  const double origin_x = std::max(min_x, 0.0);
  const double origin_y = std::max(min_y, 0.0);

  model::Shape shape;
  shape.kind = model::ShapeKind::Ink;
  shape.line = line;
  shape.fill = fill;
  model::Anchor& anchor = shape.anchor;
  anchor.cell.row = model::line_at_offset(origin_y, sheet.default_row_height, *sheet.rows, core::kMaxRows);
  anchor.cell.col = model::line_at_offset(origin_x, sheet.default_col_width, *sheet.cols, core::kMaxCols);
  anchor.dx = float(origin_x - model::column_left(sheet, anchor.cell.col));
  anchor.dy = float(origin_y - model::row_top(sheet, anchor.cell.row));
  // At least 1, so a perfectly vertical or horizontal stroke still has a box with area.
  anchor.width = float(std::max(max_x - origin_x, 1.0));
  anchor.height = float(std::max(max_y - origin_y, 1.0));
  anchor.mode = model::AnchorMode::Absolute;

  shape.text.reserve(points.size() * 12);
  for (size_t i = 0; i < points.size(); ++i) {
    if (i > 0) shape.text.push_back(';');
    model::append_ink_coordinate(shape.text, points[i].x - origin_x);
    shape.text.push_back(',');
    model::append_ink_coordinate(shape.text, points[i].y - origin_y);
  }
  return shape;
}

model::ShapeKind classify_ink_stroke(const model::Shape& stroke) {
  const float w = std::max(stroke.anchor.width, 1.0f);
  const float h = std::max(stroke.anchor.height, 1.0f);
  const std::vector<model::ShapePoint> points = model::ink_stroke_points(stroke.text);
  if (points.empty()) return model::ShapeKind::Line;
  const model::ShapePoint first = points.front();
  const model::ShapePoint last = points.back();
  // An open stroke is a line: in a box of 100 by 40, a gap of 25 or more between its ends decides
  // it.
  if (std::hypot(last.x - first.x, last.y - first.y) >= 0.25f * std::max(w, h)) return model::ShapeKind::Line;

  // Each target gets a fresh span over all the points, so the order of the tests does not matter.
  auto hit = [&](model::ShapePoint target) {
    std::span<const model::ShapePoint> remaining(points);
    return model::stroke_closes_near_start(remaining, target, w, h);
  };
  const bool bottom_left = hit({0, h});
  const bool bottom_right = hit({w, h});
  const int corners = int(hit({0, 0})) + int(hit({w, 0})) + int(bottom_left) + int(bottom_right);
  // Three corners are enough. This comes before the triangle test, which needs only the two bottom
  // corners and the middle of the top edge.
  if (corners > 2) return model::ShapeKind::Rectangle;
  if (hit({w / 2, 0}) && bottom_left && bottom_right) return model::ShapeKind::Triangle;
  return model::ShapeKind::Ellipse;
}

}  // namespace engine
