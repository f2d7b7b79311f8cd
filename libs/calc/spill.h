#pragma once

// Where a dynamic-array result spills and what stops it: the sheet's edge,
// merged ranges, tables, stored cells and other spills. Used while a round
// computes its anchors and again when the round writes spills back.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/cell_ref.h"
#include "core/value.h"

namespace model {
struct Sheet;
}

namespace calc {

class RoundCells;

// The area of a rows x cols array anchored at (row, col), anchor included;
// each end saturates at the largest 32-bit index. Zero counts are taken as 1.
core::RangeRef spill_area(uint32_t row, uint32_t col, uint64_t rows, uint64_t cols);

// Whether the area stays inside the sheet's last row and column.
bool spill_fits_sheet(const core::RangeRef& area);

bool areas_intersect(const core::RangeRef& a, const core::RangeRef& b);

// A merged range of the sheet meets the area.
bool spill_meets_merge(const model::Sheet& sheet, const core::RangeRef& area);

// A stored cell of the area other than the anchor holds a value or a formula
// (a cell with only a style does not count).
bool spill_meets_stored_cell(const model::Sheet& sheet, const core::RangeRef& area, core::CellRef anchor);

// The sheet's spilled_values has an entry inside the area.
bool spill_has_value_in(const model::Sheet& sheet, const core::RangeRef& area);

// The test made while the round computes the anchor, against the sheet as it
// was before the round: the edge, merges, a table holding the anchor, stored
// cells, and values spilled by another anchor that the round does not
// recompute (the spill of one it recomputes may move away).
bool spill_blocked_in_round(const model::Sheet& sheet, uint64_t sheet_index, core::CellRef anchor,
                            const core::RangeRef& area, const RoundCells& round);

// The test made when the spill is written back, against the sheet as the
// write-back has left it: the same obstacles, and any spilled value at all.
bool spill_blocked_in_sheet(const model::Sheet& sheet, core::CellRef anchor, const core::RangeRef& area);

struct TakenSpill {
  core::RangeRef area;
  // The spilled values that were present, row by row.
  std::vector<core::Value> values;
};

// Removes the anchor's spill from the sheet's spill maps (the sheet must be
// private to the caller); none when the anchor spilled nothing.
std::optional<TakenSpill> take_spill(model::Sheet& sheet, core::CellRef anchor);

// Removes every spilled value inside the area.
void erase_spilled_values(model::Sheet& sheet, const core::RangeRef& area);

// Places the array's elements other than the first into the area and
// records the anchor.
void place_spill(model::Sheet& sheet, core::CellRef anchor, const core::RangeRef& area,
                 const core::Array& array);

}  // namespace calc
