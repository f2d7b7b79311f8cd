#pragma once

// What the sort reads before it moves anything: the value and colour each
// sorted line is ordered by, and the far corners of the drawing objects,
// held as cell anchors so they can follow the moved cells.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/cell_ref.h"
#include "core/value.h"
#include "model/drawing.h"

namespace model {
struct Sheet;
struct StyleTable;
struct Theme;
}  // namespace model

namespace datatools {

// One sort level. `index` is the absolute sheet column sorted by (the
// absolute row when the sort runs left to right). A `by` of "values" sorts by
// value; "cellColor" and "fontColor" by that colour; any other text treats
// every line as equal.
struct SortKey {
  uint32_t index = 0;
  std::string by = "values";
  std::optional<std::vector<std::string>> custom_list;
  bool descending = false;
};

inline constexpr uint32_t kNoColour = 0xFFFFFFFF;

struct SortKeyValue {
  core::Value value;
  // 0xRRGGBB, kNoColour for no colour (so it sorts after every colour), 0
  // for a key that does not sort by colour.
  uint32_t colour = 0;
};

// Appends, per key, the key cell of one line (an offset from the range's
// first row, or first column when `left_to_right`): its shown value (spills
// included) and its colour key.
void append_sort_key_values(std::span<const SortKey> keys, uint32_t line, const core::RangeRef& range,
                            bool left_to_right, const model::Sheet& sheet, const model::StyleTable& styles,
                            const model::Theme& theme, std::vector<SortKeyValue>& out);

// Per anchor, the cell holding its bottom-right corner and the corner's
// offsets in it, in points, formed as 32-bit floats. A negative or NaN width
// or height counts as 0; a corner past the sheet lies in its last column or
// row.
std::vector<model::AnchorFarCorner> anchors_from_positions(std::span<const model::Anchor> anchors,
                                                           const model::Sheet& sheet);

}  // namespace datatools
