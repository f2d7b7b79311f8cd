#pragma once

// Stacking, lining up and turning the floating objects of one sheet. The
// order of a kind's list is its stacking order: the last entry is on top.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/objects/object_placement.h"
#include "model/sheet.h"

namespace engine {

enum class StackDirection : uint8_t { Forward, Backward };

// Moves the object one step (or, with `all_the_way`, to the end) of its
// kind's list. False when no object of the kind has the id.
bool restack_object(model::Sheet& sheet, ObjectKind kind, uint32_t id, StackDirection direction,
                    bool all_the_way);

// Lines up the listed objects of a kind by their sheet boxes and re-anchors
// them; `align` is "left", "right", "center", "top", "bottom" and anything
// else centres vertically. Fewer than two listed objects change nothing.
void align_objects(model::Sheet& sheet, ObjectKind kind, std::span<const uint32_t> ids,
                   std::string_view align);

enum class ShapeFlip : uint8_t { Horizontal, Vertical };

struct ShapeTurn {
  std::optional<ShapeFlip> flip;
  std::optional<double> angle;  // replaces the rotation
  std::optional<double> by;     // added after the angle
};

// Flips first (which mirrors the rotation), then sets the angle, then adds
// the turn; the result is kept in [0, 360).
void turn_shape(model::ShapeFormat& format, const ShapeTurn& turn);

}  // namespace engine
