#pragma once

// Where a floating object may sit and how large it may be: sizes, offsets
// and rotations arrive as any JSON number and are kept to what the sheet,
// the painter and the file formats can hold.

#include <optional>
#include <string_view>

#include "model/drawing.h"
#include "model/sheet.h"

namespace engine {

inline constexpr float kMaxObjectSize = 10000;

// 1..10000; nothing for a value that is not a number (NaN).
std::optional<float> clamp_object_width(double width);
// 0..10000 (a line has no height).
std::optional<float> clamp_object_height(double height);

// Degrees in [0, 360); a value that is not finite is 0.
float normalized_rotation(double degrees);

// Keeps the top-left corner on the sheet: the offsets may reach back to the
// sheet's first row and column and forward to its last, never beyond.
void clamp_anchor_offsets(const model::Sheet& sheet, model::Anchor& anchor);

// The objects a kind text names on a sheet.
enum class ObjectKind : uint8_t { Chart, Image, Shape, Slicer };
std::optional<ObjectKind> object_kind_from_text(std::string_view kind);

// The anchor of the first object of the kind with the id; null when none.
model::Anchor* find_object_anchor(model::Sheet& sheet, ObjectKind kind, uint32_t id);

}  // namespace engine
