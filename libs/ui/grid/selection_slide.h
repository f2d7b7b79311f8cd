#pragma once

// The selection frame slides from its old place to the new one over 0.12 s,
// easing out, when the selection moves nearby on the same sheet, instead of
// jumping there. Its corners move independently, so a frame that changes
// size grows or shrinks smoothly too.

#include <array>
#include <cstdint>

#include "core/cell_ref.h"
#include "painter/geometry.h"

namespace ui::grid {

inline constexpr double kSlideSeconds = 0.12;

// Built by the grid every frame.
struct SlideInput {
  uint64_t document_id = 0;
  size_t sheet = 0;
  core::RangeRef range;    // the selection's last range
  painter::Rect target;    // where the frame belongs this frame
  painter::Rect visible;   // the visible cell area
  double time = 0;         // the frame's input time, seconds
  uint64_t frame = 0;      // the toolkit's frame counter
  bool enabled = false;    // animation allowed this frame
};

// Kept between frames.
struct SlideState {
  bool valid = false;  // an input has been seen
  uint64_t document_id = 0;
  size_t sheet = 0;
  core::RangeRef range;
  painter::Rect shown;              // what was returned last
  std::array<float, 4> offset{};    // old minus new: min x, min y, max x, max y
  double start = 0;                 // input time the current slide began
  uint64_t last_frame = 0;
  bool sliding = false;             // the grid asks for another frame while set
};

// The rectangle at which to paint the selection frame this frame.
painter::Rect selection_slide(SlideState& state, const SlideInput& input);

}  // namespace ui::grid
