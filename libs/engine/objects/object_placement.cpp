/*
 * Limits sizes, rotations and anchor offsets to their allowed ranges, and finds an object's anchor
 * from its kind and id. NaN is handled before each clamp because std::clamp would hand it back
 * unchanged.
 */
#include "engine/objects/object_placement.h"

#include <algorithm>
#include <cmath>

#include "core/cell_ref.h"
#include "model/chart.h"
#include "model/sheet_geometry.h"
#include "model/table.h"

namespace engine {
namespace {

// The pointer refers to the element inside the list, so it must not be kept across a change that
// moves elements, such as restacking.
template <typename List>
model::Anchor* anchor_by_id(List& list, uint32_t id) {
  for (auto& object : list) {
    if (object.id == id) return &object.anchor;
  }
  return nullptr;
}

}  // namespace

// Infinities pass the NaN test and end at the limits; 0 becomes 1 here but stays 0 as a height.
std::optional<float> clamp_object_width(double width) {
  if (std::isnan(width)) return std::nullopt;
  return float(std::clamp(width, 1.0, double(kMaxObjectSize)));
}

std::optional<float> clamp_object_height(double height) {
  if (std::isnan(height)) return std::nullopt;
  return float(std::clamp(height, 0.0, double(kMaxObjectSize)));
}

float normalized_rotation(double degrees) {
  const float value = float(degrees);
  if (!std::isfinite(value)) return 0;
  // fmod keeps the sign of its input: 725 gives 5, while -30 gives -30 and becomes 330 after the
  // addition.
  float rest = std::fmod(value, 360.0f);
  if (rest < 0) rest += 360.0f;
  // A tiny negative rest such as -1e-9 rounds to exactly 360 when 360 is added in float, which
  // would break the half-open range.
  return rest >= 360.0f ? 0.0f : rest;
}

// The limits are relative to the anchor's own cell: if it starts at 100 on a sheet 1000 wide, dx
// may run from -100 to 900. The cell itself is left as it is.
void clamp_anchor_offsets(const model::Sheet& sheet, model::Anchor& anchor) {
  const double left = model::column_left(sheet, anchor.cell.col);
  const double top = model::row_top(sheet, anchor.cell.row);
  const double right = model::column_left(sheet, core::kMaxCols);
  const double bottom = model::row_top(sheet, core::kMaxRows);
  const double dx = std::isnan(anchor.dx) ? 0.0 : double(anchor.dx);
  const double dy = std::isnan(anchor.dy) ? 0.0 : double(anchor.dy);
  anchor.dx = float(std::clamp(dx, -left, right - left));
  anchor.dy = float(std::clamp(dy, -top, bottom - top));
}

std::optional<ObjectKind> object_kind_from_text(std::string_view kind) {
  if (kind == "chart") return ObjectKind::Chart;
  if (kind == "image") return ObjectKind::Image;
  if (kind == "shape") return ObjectKind::Shape;
  if (kind == "slicer") return ObjectKind::Slicer;
  return std::nullopt;
}

model::Anchor* find_object_anchor(model::Sheet& sheet, ObjectKind kind, uint32_t id) {
  switch (kind) {
    case ObjectKind::Chart:
      return anchor_by_id(sheet.charts, id);
    case ObjectKind::Image:
      return anchor_by_id(sheet.images, id);
    case ObjectKind::Shape:
      return anchor_by_id(sheet.shapes, id);
    case ObjectKind::Slicer:
      return anchor_by_id(sheet.slicers, id);
  }
  return nullptr;
}

}  // namespace engine
