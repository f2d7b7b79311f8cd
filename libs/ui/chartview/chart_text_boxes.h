#pragma once

// Where the grid drew the titles of its charts in the last frame, so that a
// press picks the title a person saw under the pointer, and the in-place
// editor opens over it.

#include <cstdint>
#include <optional>
#include <vector>

#include "chart/primitive.h"
#include "painter/geometry.h"

namespace ui::chartview {

struct ChartTextBox {
  uint32_t chart = 0;
  chart::ChartTextPart part = chart::ChartTextPart::None;
  painter::Rect box;       // upright, around the drawn text
  float font_size = 0;     // the text's size on the screen
  bool turned = false;     // drawn turned (an upright axis's title)
};

// The selectable title of `chart` at `point` (with a few points of slack),
// the last drawn first; none off its titles.
std::optional<ChartTextBox> chart_text_at(const std::vector<ChartTextBox>& boxes, uint32_t chart,
                                          painter::Vec2 point);

// The box drawn for the part of `chart`, if any.
std::optional<ChartTextBox> chart_text_box(const std::vector<ChartTextBox>& boxes, uint32_t chart,
                                           chart::ChartTextPart part);

}  // namespace ui::chartview
