#pragma once

// Ctrl+wheel and pinch zoom the sheet in whole zoom levels: notches collect
// for a moment, pick a level, and the sheet's zoom moves there.

#include <cstdint>
#include <optional>

#include "ui/grid/grid_state.h"

namespace ui::grid {

// The next level above (up) or below a percentage on the list 10 … 400.
uint16_t zoom_step(uint16_t percent, bool up);

// Adds a gesture of `notches` wheel notches at time `t` to the record of the sheet.
void zoom_gesture_step(std::optional<WheelZoomState>& state, float notches, double t, uint64_t document,
                       size_t sheet, uint16_t zoom);

// The zoom to set this frame, when a target is pending: at once, or a
// geometric step of about 90 % of the way per 0.1 s when animated.
std::optional<uint16_t> zoom_approach_value(const WheelZoomState& state, uint16_t zoom, bool animate,
                                            double frame_time);

// Runs the approach for the active sheet: one "view.zoom" when the zoom changes.
void zoom_approach_step(GridState& gs, GridHost& host, tk::Context& ctx, bool animate);

}  // namespace ui::grid
