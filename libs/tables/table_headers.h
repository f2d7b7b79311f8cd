#pragma once

// The header rows of tables and the header texts of a range's first row.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/cell_ref.h"
#include "model/workbook.h"

namespace tables {

struct TableHeaderRange {
  size_t sheet = 0;
  core::RangeRef header;  // the first row of the table's range
  friend bool operator==(const TableHeaderRange&, const TableHeaderRange&) = default;
};

// One entry per table that has a header row: sheets in workbook order,
// tables in each sheet's order.
std::vector<TableHeaderRange> table_header_ranges(const model::Workbook& wb);

// One text per cell of the row segment, left to right: an error shows its
// display text ("#N/A"), any other value its text form, and a value without
// one (an array holding an error first) the empty text.
std::vector<std::string> header_row_texts(const model::Sheet& sheet, uint32_t row, uint32_t first_col,
                                          uint32_t last_col);

}  // namespace tables
