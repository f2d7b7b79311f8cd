#pragma once

// The interface draws its own pointer for the crosshair and the two text
// pointers: a white line under a dark grey one reads on any cell colour, and
// the system's own shapes vanish over dark fills. While the pen is in use the
// crosshair carries a dot in the pen's colour.

#include <cstdint>
#include <optional>
#include <vector>

#include "painter/shape.h"
#include "toolkit/context.h"

namespace ui {

inline constexpr const char* kCursorOnId = "ombrath-ui.cursor.on";
inline constexpr const char* kCursorPenId = "ombrath-ui.cursor.pen";
inline constexpr const char* kCursorLayerId = "ombrath-ui.cursor";

// Switches the drawn pointer on for the context, for good.
void cursor_on_action(tk::Context& ctx);
// The pen colour for this frame only: red in the lowest byte, then green and
// blue; the highest byte is ignored.
void cursor_pen_action(tk::Context& ctx, uint32_t color);
// Runs last in a frame: draws the pointer that the frame asked for, if it is
// one of the three, and hides the system's. Always consumes the pen colour.
void cursor_indicator(tk::Context& ctx, bool enabled);
// The shapes of one pointer at a position already snapped to a pixel centre;
// empty for every other pointer shape.
std::vector<painter::Shape> cursor_shapes(tk::CursorIcon shape, float x, float y,
                                          std::optional<uint32_t> pen);

}  // namespace ui
