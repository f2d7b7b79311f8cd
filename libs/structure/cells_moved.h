#pragma once

// Where an edit moved cells: each structural change on its sheet, in the
// order made, and each block whose cells it reordered (a sort). A check can
// follow a cell or range through them to see whether it stayed put.

#include <cstddef>
#include <span>
#include <variant>

#include "core/cell_ref.h"
#include "formula/rewrite.h"

namespace structure {

struct CellsMoved {
  size_t sheet = 0;
  // A structural change, or the block whose rows or columns were reordered.
  std::variant<formula::StructuralChange, core::RangeRef> how;
};

// True when every one of `moves` leaves `range` of `sheet` covering the
// same cells: none shifts, grows, shrinks or removes it, and no reordered
// block overlaps it.
bool range_stays(size_t sheet, const core::RangeRef& range, std::span<const CellsMoved> moves);

// True when no cells shifted by `moves` (inserted or deleted with the cells
// below or to the right moving) lie in the row of `cell` for a shift down or
// up, or in its column for a shift right or left: the cells beside it in
// that line stay beside it.
bool line_stays(size_t sheet, core::CellRef cell, std::span<const CellsMoved> moves);

}  // namespace structure
