#pragma once

// What the sheet tab strip shows and sends, apart from drawing: the tabs of
// the visible sheets, their widths, where a dragged tab lands and how a
// rename is confirmed.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/workbook.h"

namespace ui {

struct SheetTab {
  std::string name;
  size_t sheet = 0;               // index in the workbook, hidden sheets counted
  std::optional<uint32_t> color;  // 0xRRGGBB; none for no or automatic colour
  bool active = false;
  friend bool operator==(const SheetTab&, const SheetTab&) = default;
};

// The colour a tab shows for a sheet's tab colour: theme slots above 11
// stand for black, the tint is in thousandths.
std::optional<uint32_t> tab_display_color(const model::Theme& theme,
                                          const std::optional<model::Color>& color);

inline constexpr float kSheetTabMinWidth = 72;
inline constexpr float kSheetTabPadding = 32;
inline float sheet_tab_width(float text_width) {
  return text_width + kSheetTabPadding > kSheetTabMinWidth ? text_width + kSheetTabPadding
                                                           : kSheetTabMinWidth;
}

// The workbook index a tab dropped at `pointer_x` moves to: its distance
// from the tab's centre in tab widths, rounded half away from zero, added to
// its index and never below 0. None when it lands on itself.
std::optional<size_t> tab_drop_target(size_t sheet, float pointer_x, float centre_x, float width);

// A navigator key: an unsigned decimal number with an optional leading "+".
std::optional<size_t> navigator_key_sheet(std::string_view key);

// A rename under way remembers the sheet's index and its name when it began.
struct TabRename {
  size_t sheet = 0;
  std::string original;
};

// The sheet to rename when the box closes with `text`: none after Escape,
// for an unchanged name, or when the sheet at the index is no longer the one
// the rename began on (moved or deleted meanwhile).
std::optional<size_t> rename_to_commit(const model::Workbook& wb, const TabRename& rename,
                                       std::string_view text, bool escaped);

// The reveal signature: changes when the active tab may have left the view.
uint64_t tab_reveal_signature(uint64_t document_id, size_t active_sheet, float area_width,
                              const std::vector<SheetTab>& tabs);
// The same from the tabs' own signature, which the strip keeps.
uint64_t tab_reveal_signature(uint64_t document_id, size_t active_sheet, float area_width,
                              uint64_t tabs_signature);
// Changes whenever a tab's sheet, name, colour or active mark does.
uint64_t tab_list_signature(const std::vector<SheetTab>& tabs);

}  // namespace ui
