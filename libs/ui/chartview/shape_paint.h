#pragma once

// One drawing shape of a sheet painted on the grid: its body of any kind,
// its text, and the outline and handles when it is the selected object.

#include <cstdint>
#include <optional>

#include "chart/primitive.h"
#include "model/drawing.h"
#include "model/workbook.h"
#include "toolkit/paint.h"

namespace ui::chartview {

// What painting reads of the interface state.
struct ObjectPaintState {
  std::optional<uint32_t> selected;       // the selected object's id
  std::optional<uint32_t> editing_shape;  // a shape whose text the editor shows
  // Of the selected chart: the title selected on its own, and the title
  // whose text the editor shows.
  chart::ChartTextPart selected_part = chart::ChartTextPart::None;
  chart::ChartTextPart editing_part = chart::ChartTextPart::None;
};

// The four corners of the box turned and mirrored like the shape.
std::array<painter::Vec2, 4> shape_rotated_corners(const model::Shape& shape, const painter::Rect& box);

// A model colour on the screen; none for an automatic colour.
std::optional<painter::PaintColor> resolve_model_color(const model::Color& color, const model::Theme& theme);

void paint_shape(tk::Painter& p, const ObjectPaintState& state, float zoom, const model::Workbook& wb,
                 const model::Shape& shape, const painter::Rect& box);

}  // namespace ui::chartview
