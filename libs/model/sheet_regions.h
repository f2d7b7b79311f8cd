#pragma once

// Regions of a sheet's data that selection and navigation commands work on:
// ranges grown over merged areas, the current region around a cell and the
// cell that Ctrl+arrow reaches. They only read the sheet.

#include <cstdint>
#include <vector>

#include "core/cell_ref.h"
#include "model/sheet.h"

namespace model {

// Grows each range until every merged area it shares a cell with lies inside.
void expand_to_merges(std::vector<core::RangeRef>& ranges, const model::Sheet& sheet);
// The block of filled cells around the cell (a value, a formula or a spilled
// value); cells touching only diagonally join it.
core::RangeRef current_region(const model::Sheet& sheet, uint32_t row, uint32_t col);
// The cell Ctrl+arrow reaches from (row, col) with the given steps.
core::CellRef jump_to_data_edge(const model::Sheet& sheet, uint32_t row, uint32_t col, int64_t row_step,
                                int64_t col_step);

}  // namespace model
