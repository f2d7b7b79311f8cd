#pragma once

// What the status bar says and sends, apart from drawing: its notices on
// the left and the zoom steps of its buttons and slider.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/cell_key.h"
#include "model/workbook.h"
#include "ui/grid/editor_text.h"

namespace ui {

inline constexpr uint32_t kMinZoomPercent = 10;
inline constexpr uint32_t kMaxZoomPercent = 400;

// The next step of ten up from `zoom`, at most 400.
uint32_t zoom_in_percent(uint32_t zoom);
// The next step of ten down from `zoom`, at least 10.
uint32_t zoom_out_percent(uint32_t zoom);
// The slider's value as sent: rounded half away from zero within 10..400.
uint32_t slider_zoom_percent(double value);

struct StatusNotice {
  std::string text;
  bool warning = false;  // drawn in red
  bool translate = false;
};

// The left group in order. `wb` is null without an active document; then
// only the mode shows. "Calculate" shows in Manual mode and after a
// calculation the person stopped (`calc_stopped`), which left cells to
// recalculate.
std::vector<StatusNotice> status_notices(grid::EditMode mode, const model::Workbook* wb,
                                         std::span<const model::CellKey> circular, bool calc_stopped,
                                         bool copy_mark, bool editing);

// The view mode name of the active sheet ("normal" without one).
std::string_view sheet_view_name(const model::Workbook* wb);

}  // namespace ui
