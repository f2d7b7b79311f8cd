#pragma once

// The pointer's gestures on what floats over the cells: drawing and erasing
// ink, slicer buttons, selecting, moving and resizing objects and dragging
// the handles of a selected shape. Positions are unmirrored grid positions.

#include "model/sheet.h"
#include "toolkit/context.h"
#include "toolkit/paint.h"
#include "toolkit/response.h"
#include "ui/grid/grid_state.h"
#include "ui/grid/viewport.h"

namespace ui::grid {

struct ObjectPointer {
  std::optional<Vec2> press;  // a primary press this frame
  Vec2 now;                   // where the pointer is
  bool released = false;      // the primary button went up this frame
  bool down = false;          // the primary button is held
  bool moved = false;         // the pointer moved since the press
  bool double_clicked = false;
  tk::Modifiers modifiers;
};

// True when the gesture took the pointer for this frame.
bool grid_object_pointer(GridState& gs, GridHost& host, tk::Context& ctx, const GridViewport& vp,
                         const model::Sheet& sheet, const ObjectPointer& in);

// The pen colour from the engine's setting: a hex colour or theme slot, else #1F5FC9.
painter::PaintColor ink_pen_color(const std::string& text, const model::Theme& theme);
// A pen wider than 8 previews translucent, like a highlighter.
painter::PaintColor ink_preview_color(painter::PaintColor color, float width);

// The stroke being drawn, over the cells.
void paint_ink_preview(tk::Painter& p, const GridState& gs, const GridViewport& vp, const model::Sheet& sheet,
                       const engine::Engine& engine);

}  // namespace ui::grid
