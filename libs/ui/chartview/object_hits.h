#pragma once

// What floating object, or what part of a slicer, lies under a screen point:
// the same boxes, turns and slicer layout as painting uses.

#include <cstdint>
#include <optional>
#include <string>

#include "model/workbook.h"
#include "ui/grid/viewport.h"

namespace ui::chartview {

struct SheetObjectHit {
  std::string kind;  // "slicer", "chart", "image" or "shape"
  uint32_t id = 0;
  painter::Rect box;  // unrotated for shapes
};

// The topmost object under the point: slicers, then charts, pictures and
// shapes, each list from its last element. Only points over the cells hit.
std::optional<SheetObjectHit> sheet_object_at_point(const grid::GridViewport& vp, const model::Sheet& sheet,
                                                    painter::Vec2 point);

struct SlicerHit {
  enum class Kind : uint8_t { None, ClearButton, Item };
  Kind kind = Kind::None;
  uint32_t slicer = 0;
  std::string item;
};

SlicerHit slicer_item_at_point(const grid::GridViewport& vp, const model::Sheet& sheet,
                               const model::Workbook& wb, size_t sheet_index, painter::Vec2 point);

}  // namespace ui::chartview
