#pragma once

// The items a slicer offers: the distinct texts of its table column, and
// which of them its selection picks.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/table.h"
#include "model/workbook.h"

namespace tables {

// The column's non-empty cell texts (as shown, or "=" and the formula when
// the sheet shows formulas), each once, in the order of their first row.
// Rows hidden by a filter count. Empty when the table or column is not there.
std::vector<std::string> slicer_item_values(const model::Workbook& wb, size_t sheet, std::string_view table,
                                            std::string_view column);

// The items with their selected flags: every item without a selection, else
// those some selected text equals (ASCII case ignored).
std::vector<std::pair<std::string, bool>> slicer_item_states(const model::Workbook& wb, size_t sheet,
                                                             const model::Slicer& slicer);
// The same flags over items already listed by slicer_item_values.
std::vector<std::pair<std::string, bool>> slicer_states_of_items(const std::vector<std::string>& items,
                                                                 const model::Slicer& slicer);

}  // namespace tables
