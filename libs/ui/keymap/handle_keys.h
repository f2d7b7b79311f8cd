#pragma once

// The grid's first look at a pressed key: the chord table's actions carried
// out on the active document. Keys it leaves go on to the grid's own keys
// and then, with Ctrl held, to the shortcut table.

#include <functional>
#include <optional>

#include "model/sheet.h"
#include "toolkit/context.h"
#include "ui/gui_state.h"

namespace ui {

// The grid's layout in this frame.
struct GridViewGeometry {
  float cells_left = 0;    // the cell area's left edge
  float cells_right = 0;   // and right edge
  float frozen_width = 0;  // of the frozen columns
  float zoom = 1;
  bool right_to_left = false;
  float area_left = 0, area_right = 0;  // the grid area's horizontal extent
  // Where the grid draws a cell, and a column's filter button.
  std::function<painter::Rect(uint32_t row, uint32_t col)> cell_rect;
  std::function<painter::Rect(uint32_t row, uint32_t col)> filter_button_rect;
};

// True when the key was claimed, also when its action found nothing to do.
// `character` is what the layout puts on the key, unshifted (empty when
// the window does not say): a window that says types AltGr's characters
// only with the AltGr key, so text under Ctrl+Alt is then the key's own.
bool handle_keys(GuiState& state, tk::Context& ctx, tk::Key logical, std::optional<tk::Key> physical,
                 tk::Modifiers mods, const GridViewGeometry& view, const model::Sheet* sheet,
                 std::string_view character = {});

// How many columns Alt+PageDown and Alt+PageUp move: what fits in the
// scrolling part of the cell area, at least 1 and at most every column.
uint32_t screen_columns(float scrolling_width, float zoom, float default_col_width);

// The sheet zoom after a zoom chord's step, in percent.
int32_t zoom_after_step(int32_t zoom, int32_t step);

}  // namespace ui
