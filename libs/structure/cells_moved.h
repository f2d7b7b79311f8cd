#pragma once

// Where an edit moved cells: each structural change on its sheet, in the
// order made, and each block whose cells went elsewhere or were reordered (a
// sort, a cut block and where it landed). A check can follow a cell or range
// through them to see whether it stayed put.

#include <cstddef>
#include <span>
#include <variant>

#include "core/cell_ref.h"
#include "formula/rewrite.h"

namespace structure {

// Cells of `block` that were taken elsewhere or replaced by others, as a
// whole: a sort reorders them among the block's rows (or columns), a cut
// takes them out and lays them over the block where they land.
struct BlockMoved {
  core::RangeRef block;
  // Whether cells of the block changed rows, and columns.
  bool across_rows = true;
  bool across_cols = true;
};

struct CellsMoved {
  size_t sheet = 0;
  std::variant<formula::StructuralChange, BlockMoved> how;
};

// True when every one of `moves` leaves `range` of `sheet` covering the
// same cells: none shifts, grows, shrinks or removes it, and no moved block
// overlaps it.
bool range_stays(size_t sheet, const core::RangeRef& range, std::span<const CellsMoved> moves);

// True when no cells of the row of `cell` moved to another row (shifted down
// or up, sorted, cut away or laid over), nor any of its column to another
// column (shifted right or left, sorted left to right, cut or laid over): the
// cells beside it in those lines stay beside it.
bool line_stays(size_t sheet, core::CellRef cell, std::span<const CellsMoved> moves);

// Whether any of `moves` moved cells of `sheet`.
bool moves_cells_of(size_t sheet, std::span<const CellsMoved> moves);

}  // namespace structure
