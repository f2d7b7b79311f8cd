/*
 * Works out the status bar's texts and zoom steps as plain functions of their arguments, without
 * drawing or keeping state. The zoom functions keep their results within 10..400, and the rest
 * read the workbook through a pointer that may be null.
 */
#include "ui/tabs/status_texts.h"

#include <algorithm>
#include <cmath>

#include "core/cell_ref.h"

namespace ui {

// Dividing first drops the units: 95 gives 90 + 10 = 100, while 100 goes on to 110.
uint32_t zoom_in_percent(uint32_t zoom) { return std::min(zoom / 10 * 10 + 10, kMaxZoomPercent); }

// Rounds up to a ten before stepping down, so 95 becomes 100 and then 90. The early return for
// small values also keeps the unsigned subtraction from wrapping, as it would for 0.
uint32_t zoom_out_percent(uint32_t zoom) {
  uint32_t up = (zoom + 9) / 10 * 10;
  return up <= kMinZoomPercent + 10 ? kMinZoomPercent : std::max(up - 10, kMinZoomPercent);
}

uint32_t slider_zoom_percent(double value) {
  // NaN passes through clamp and round, and converting it to an integer is undefined.
  if (std::isnan(value)) return 100;
  double r = std::round(std::clamp(value, double(kMinZoomPercent), double(kMaxZoomPercent)));
  return uint32_t(r);
}

std::vector<StatusNotice> status_notices(grid::EditMode mode, const model::Workbook* wb,
                                         std::span<const model::CellKey> circular, bool calc_stopped,
                                         bool copy_mark, bool editing) {
  std::vector<StatusNotice> items;
  items.push_back({std::string(engine::cell_mode_name(mode)), false, true});
  if (!wb) return items;
  if (wb->vba_project) items.push_back({"Macros preserved (not executed)", true, false});
  if (wb->calc.mode == model::CalcMode::Manual || calc_stopped) items.push_back({"Calculate", false, true});
  if (!circular.empty()) {
    // Only the first circular cell is named, in the form "Circular References: Sheet1!B2". If its
    // sheet index is past the end, the name is left out and the "!" stays.
    const model::CellKey& first = circular.front();
    std::string text = "Circular References: ";
    if (first.sheet < wb->sheets.size()) text += wb->sheets[first.sheet]->name;
    text += '!';
    text += core::cell_ref_text({first.row, first.col});
    items.push_back({std::move(text), true, false});
  }
  if (copy_mark && !editing)
    items.push_back({"Select destination and press Enter or choose Paste", false, true});
  return items;
}

std::string_view sheet_view_name(const model::Workbook* wb) {
  const model::Sheet* sheet = wb ? model::sheet_at(*wb, wb->active_sheet) : nullptr;
  if (!sheet) return "normal";
  switch (sheet->view) {
    case model::SheetView::PageLayout:
      return "pageLayout";
    case model::SheetView::PageBreakPreview:
      return "pageBreakPreview";
    // Leaves the switch for the shared return below, which also answers for a value outside the
    // enumerators.
    case model::SheetView::Normal:
      break;
  }
  return "normal";
}

}  // namespace ui
