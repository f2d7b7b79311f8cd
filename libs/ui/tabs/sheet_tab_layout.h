#pragma once

// The tabs of the shown workbook with their widths, kept from frame to frame,
// so that a frame draws only the tabs in view and a workbook of thousands of
// sheets costs no more per frame than one of ten. A changed workbook (a sheet
// inserted, renamed, coloured) is compared with the last one sheet by sheet:
// sheets are shared between versions, so only the run of sheets that changed
// is read again, and only names not seen before are laid out.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ui/tabs/sheet_tab_list.h"

namespace model {
struct Workbook;
}

namespace ui {

class SheetTabLayout {
 public:
  // The width of a tab's name in the tab font, bold for the active tab.
  using MeasureText = std::function<float(std::string_view name, bool bold)>;

  // Brings the tabs up to `workbook`; `fonts` and `pixels_per_point` name
  // the fonts the widths were measured in.
  void update(const std::shared_ptr<const model::Workbook>& workbook, const void* fonts, float pixels_per_point,
              const MeasureText& measure);

  const std::vector<SheetTab>& tabs() const { return tabs_; }
  // Where tab `i` starts and ends, from the start of the row.
  float left(size_t i) const { return edges_[i]; }
  float right(size_t i) const { return edges_[i + 1]; }
  float total_width() const { return edges_.back(); }
  // The first tab that ends after `x`; tabs().size() when none does.
  size_t first_ending_after(float x) const;
  // Changes whenever a tab's sheet, name, colour or active mark does.
  uint64_t signature() const { return signature_; }

 private:
  float measured(const SheetTab& tab, const MeasureText& measure);

  std::shared_ptr<const model::Workbook> workbook_;
  const void* theme_ = nullptr;
  const void* fonts_ = nullptr;
  float pixels_per_point_ = 0;
  std::vector<SheetTab> tabs_;
  size_t active_tab_ = SIZE_MAX;  // the tab with the active mark; none when hidden
  std::vector<float> text_widths_;
  std::vector<float> edges_ = {0};  // one more than the tabs
  uint64_t signature_ = 0;
  // Names measured before, plain and bold.
  std::unordered_map<std::string, float> measured_[2];
};

}  // namespace ui
