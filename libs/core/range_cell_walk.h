#pragma once

// A rectangle of cells walked one cell at a time without building a list.

#include <cstdint>
#include <optional>

#include "core/cell_ref.h"

namespace core {

// A rectangle walked row by row, each row from the left. Bounds are
// inclusive; a start after its end in either direction walks nothing.
struct RangeCellWalk {
  uint32_t top = 0;
  uint32_t left = 0;
  uint32_t bottom = 0;
  uint32_t right = 0;
  uint64_t row = 0;  // the next position
  uint64_t col = 0;
};
RangeCellWalk range_cells(uint32_t top, uint32_t left, uint32_t bottom, uint32_t right);
inline RangeCellWalk range_cells(const RangeRef& rect) {
  return range_cells(rect.start.row, rect.start.col, rect.end.row, rect.end.col);
}
// The next cell of the walk, none once it has passed the last one.
std::optional<CellRef> range_cells_next(RangeCellWalk& walk);

}  // namespace core
