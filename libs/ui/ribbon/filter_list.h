#pragma once

// The filterable list inside a combo box's drop-down: a filter field over a
// scrolling list whose rows contain the filter, ignoring case. Lists may be
// long (every installed font, thousands of sheets), so the lower-cased texts
// are built once per opening, the rows are refiltered only when the filter
// changes and only the rows in view are laid out.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "toolkit/id.h"

namespace tk {
class Ui;
}  // namespace tk

namespace ui {

struct ComboItem {
  std::string value;    // compared with the current value, returned when chosen
  std::string display;  // shown and filtered on
};

// What the list kept between frames of one opening.
struct FilterListMemory {
  std::vector<std::string> lowered;           // display texts, lower-cased
  std::optional<std::string> applied_filter;  // lower-cased filter the rows were chosen with
  std::vector<uint32_t> shown;                // item positions that match
  bool built = false;
  float scroll_offset = 0;
  float viewport_height = 0;
};

struct FilterListResult {
  enum class Kind : uint8_t { Picked, Typed };
  Kind kind = Kind::Picked;
  std::string text;
  friend bool operator==(const FilterListResult&, const FilterListResult&) = default;
};

// Positions of the items whose lower-cased display text contains the
// lower-cased filter, in item order; refilters only when the filter changed.
const std::vector<uint32_t>& filter_list_rows_matching(FilterListMemory& memory,
                                                       std::span<const ComboItem> items,
                                                       std::string_view filter);

// One frame of the list in an open drop-down; the result closes it.
std::optional<FilterListResult> filter_list_popup(tk::Ui& ui, tk::Id field_id, std::string& filter,
                                                  int32_t& highlight, bool open,
                                                  std::span<const ComboItem> items, FilterListMemory& memory);

}  // namespace ui
