#include "structure/cells_moved.h"

#include <algorithm>
#include <optional>

#include "structure/structure_adjust.h"

namespace structure {

bool range_stays(size_t sheet, const core::RangeRef& range, std::span<const CellsMoved> moves) {
  for (const CellsMoved& move : moves) {
    if (move.sheet != sheet) continue;
    if (const auto* moved = std::get_if<BlockMoved>(&move.how)) {
      if (core::range_intersection(moved->block, range)) return false;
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

bool moves_line_of(const BlockMoved& moved, core::CellRef cell) {
  const core::RangeRef& b = moved.block;
  return (moved.across_rows && b.start.row <= cell.row && cell.row <= b.end.row) ||
         (moved.across_cols && b.start.col <= cell.col && cell.col <= b.end.col);
}

}  // namespace

bool line_stays(size_t sheet, core::CellRef cell, std::span<const CellsMoved> moves) {
  for (const CellsMoved& move : moves) {
    if (move.sheet != sheet) continue;
    if (const auto* moved = std::get_if<BlockMoved>(&move.how)) {
      if (moves_line_of(*moved, cell)) return false;
      continue;
    }
    const auto& change = std::get<formula::StructuralChange>(move.how);
    if (const auto* inserted = std::get_if<formula::InsertCells>(&change);
        inserted && shifts_line_of(*inserted, cell))
      return false;
    if (const auto* deleted = std::get_if<formula::DeleteCells>(&change);
        deleted && shifts_line_of(*deleted, cell))
      return false;
  }
  return true;
}

bool moves_cells_of(size_t sheet, std::span<const CellsMoved> moves) {
  return std::any_of(moves.begin(), moves.end(), [&](const CellsMoved& move) { return move.sheet == sheet; });
}

}  // namespace structure
