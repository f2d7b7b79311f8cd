#include "core/range_cell_walk.h"

namespace core {

RangeCellWalk range_cells(uint32_t top, uint32_t left, uint32_t bottom, uint32_t right) {
  return RangeCellWalk{top, left, bottom, right, top, left};
}

std::optional<CellRef> range_cells_next(RangeCellWalk& walk) {
  if (walk.left > walk.right || walk.row > walk.bottom) return std::nullopt;
  const CellRef cell{uint32_t(walk.row), uint32_t(walk.col)};
  if (walk.col < walk.right) {
    ++walk.col;
  } else {
    walk.col = walk.left;
    ++walk.row;  // 64-bit: passing a bottom row of 4294967295 still ends the walk
  }
  return cell;
}

}  // namespace core
