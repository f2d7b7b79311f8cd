/*
 * Answers questions about a table record without changing it: where a named column sits, and which
 * rows are data or fall under the filter.
 */
#include "model/table.h"

#include <algorithm>

#include "core/ascii.h"

namespace model {

std::optional<size_t> table_column_index(const Table& table, std::string_view name) {
  for (size_t i = 0; i < table.columns.size(); ++i)
    if (core::ascii_iequals(table.columns[i].name, name)) return i;
  return std::nullopt;
}

std::optional<core::RangeRef> table_data_range(const Table& table) {
  // Read the corners defensively: a range from a file may come in reversed.
  int64_t first = std::min(table.range.start.row, table.range.end.row);
  int64_t last = std::max(table.range.start.row, table.range.end.row);
  if (table.header_row) ++first;
  // Signed 64-bit rows let this reach -1 without wrapping: a table on row 0 alone with just a
  // totals row gives first 0 and last -1, hence none.
  if (table.totals_row) --last;
  if (first > last) return std::nullopt;
  uint32_t c1 = std::min(table.range.start.col, table.range.end.col);
  uint32_t c2 = std::max(table.range.start.col, table.range.end.col);
  return core::RangeRef{{uint32_t(first), c1}, {uint32_t(last), c2}};
}

core::RangeRef table_filter_range(const Table& table) {
  core::RangeRef range = table.range;
  // A one-row range stays as it is, so the end does not pass above the start.
  if (table.totals_row && range.end.row > range.start.row) --range.end.row;
  return range;
}

}  // namespace model
