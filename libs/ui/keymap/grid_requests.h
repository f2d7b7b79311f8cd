#pragma once

// What the keyboard asks of the grid: carried out by the grid's own pass,
// the pop-ups later in the same frame, the reveal flags at the start of the
// next one (the grid clears them).

#include <cstdint>
#include <optional>

#include "core/cell_ref.h"
#include "painter/geometry.h"

namespace ui {

struct FilterMenuRequest {
  uint32_t col = 0;
  uint32_t row = 0;
  painter::Vec2 at;
};

struct GridRequests {
  bool reveal_selection = false;
  // With reveal_selection: reveal the corner of the last range opposite the
  // active cell instead of the active cell.
  bool reveal_moving_end = false;
  std::optional<painter::Vec2> pending_context_menu;
  std::optional<FilterMenuRequest> pending_filter_menu;
  std::optional<core::CellRef> pending_validation_list;
};

}  // namespace ui
