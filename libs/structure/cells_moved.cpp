#include "structure/cells_moved.h"

#include <optional>

#include "structure/structure_adjust.h"

namespace structure {

bool range_stays(size_t sheet, const core::RangeRef& range, std::span<const CellsMoved> moves) {
  for (const CellsMoved& move : moves) {
    if (move.sheet != sheet) continue;
    if (const auto* block = std::get_if<core::RangeRef>(&move.how)) {
      if (core::range_intersection(*block, range)) return false;
      continue;
    }
    const std::optional<core::RangeRef> after =
        structure::adjust_range_for_change(range, std::get<formula::StructuralChange>(move.how));
    if (!after || *after != range) return false;
  }
  return true;
}

namespace {

// Whether a shift of the block (top, left, bottom, right) along `axis` moves
// any cell of the cell's row (Rows) or column (Cols): the cells from the
// block's first row down, or its first column rightward, move.
template <typename Shift>
bool shifts_line_of(const Shift& shift, core::CellRef cell) {
  return shift.axis == formula::Axis::Rows ? cell.row >= shift.top : cell.col >= shift.left;
}

}  // namespace

bool line_stays(size_t sheet, core::CellRef cell, std::span<const CellsMoved> moves) {
  for (const CellsMoved& move : moves) {
    if (move.sheet != sheet) continue;
    const auto* change = std::get_if<formula::StructuralChange>(&move.how);
    if (!change) continue;
    if (const auto* inserted = std::get_if<formula::InsertCells>(change);
        inserted && shifts_line_of(*inserted, cell))
      return false;
    if (const auto* deleted = std::get_if<formula::DeleteCells>(change);
        deleted && shifts_line_of(*deleted, cell))
      return false;
  }
  return true;
}

}  // namespace structure
