#pragma once

// The "xdr:sp" element of a drawn shape: a preset shape, or the free path it
// was read with, with its fill, outline and text, or an ink stroke written
// as a path.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/drawing.h"
#include "xlsx/drawingml_writer.h"

namespace xlsx {

inline constexpr size_t kMaxInkPoints = 20'000;
inline constexpr uint32_t kMaxInkPenWidth = 40;
// An icon's object name begins so; its description names its glyph.
inline constexpr std::string_view kIconNamePrefix = "Icon ";

struct InkPoint {
  float x = 0;
  float y = 0;
  friend bool operator==(InkPoint, InkPoint) = default;
};

// The points of an ink stroke's text ("x,y;x,y;..."); none when a point is
// malformed, too far out (beyond 10,000,000 pixels) or there are more than
// kMaxInkPoints.
std::optional<std::vector<InkPoint>> parse_ink_points(std::string_view text);

// The pen width in pixels of an ink stroke: the red component of an Rgb fill
// (0 counting as 1), else 2.
uint32_t ink_pen_width(const model::Shape& shape);

// The shape with the drawing's object id and number (position in the
// drawing + 2 and + 1); `link_id`: its click hyperlink's relationship, if any.
void append_shape_item(std::string& out, const model::Shape& shape, uint32_t id, uint32_t number,
                       const ThemeColors& theme, std::string_view link_id = {});

}  // namespace xlsx
