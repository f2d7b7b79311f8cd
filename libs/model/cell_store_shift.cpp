// Bulk moves of cells for inserting and deleting rows, columns and cells.
//
// Every move takes the moving cells out of their bands in one pass, shifts
// their positions by the same delta (which keeps them in row-major order),
// drops those that leave the sheet and merges the rest back band by band, so
// a move costs one pass over the bands it touches rather than one insertion
// per cell.

#include <algorithm>
#include <span>

#include "model/cell_store.h"
#include "model/cell_store_access.h"

namespace model {

void cell_store_merge_sorted(CellStore& store, std::vector<TakenCell>& cells) {
  size_t i = 0;
  while (i < cells.size()) {
    const uint32_t band = band_of_row(cells[i].row);
    size_t j = i + 1;
    while (j < cells.size() && band_of_row(cells[j].row) == band) ++j;
    CellStoreAccess::len(store) +=
        CellStoreAccess::merge_into_band(store, band, std::span<TakenCell>(cells.data() + i, j - i));
    i = j;
  }
}

namespace {

enum class Axis { Rows, Cols };

void move_rect(CellStore& store, const core::RangeRef& rect, Axis axis, int64_t delta) {
  if (delta == 0) return;
  std::vector<TakenCell> cells = take_cells_in_range(store, rect);
  const int64_t limit = axis == Axis::Rows ? core::kLastRow : core::kLastCol;
  size_t kept = 0;
  for (TakenCell& c : cells) {
    uint32_t& pos = axis == Axis::Rows ? c.row : c.col;
    const int64_t moved = int64_t(pos) + delta;
    if (moved < 0 || moved > limit) continue;  // pushed off the sheet
    pos = uint32_t(moved);
    if (&cells[kept] != &c) cells[kept] = std::move(c);
    ++kept;
  }
  cells.erase(cells.begin() + ptrdiff_t(kept), cells.end());
  cell_store_merge_sorted(store, cells);
}

core::RangeRef rect_of(uint32_t r0, uint32_t r1, uint32_t c0, uint32_t c1) {
  return core::RangeRef{{r0, c0}, {r1, c1}};
}

}  // namespace

void shift_columns_from(CellStore& store, uint32_t first_col, int64_t delta) {
  if (first_col > core::kLastCol) return;
  move_rect(store, rect_of(0, core::kLastRow, first_col, core::kLastCol), Axis::Cols, delta);
}

void shift_rows_from(CellStore& store, uint32_t first_row, int64_t delta) {
  if (first_row > core::kLastRow) return;
  move_rect(store, rect_of(first_row, core::kLastRow, 0, core::kLastCol), Axis::Rows, delta);
}

void insert_rows_at(CellStore& store, const core::LineInsertions& lines) {
  if (lines.empty() || lines.point(0).at > core::kLastRow) return;
  std::vector<TakenCell> cells =
      take_cells_in_range(store, rect_of(lines.point(0).at, core::kLastRow, 0, core::kLastCol));
  // The cells come row by row, so the points are passed in step with them.
  size_t next_point = 0;
  uint64_t shift = 0;
  size_t kept = 0;
  for (TakenCell& c : cells) {
    while (next_point < lines.size() && lines.point(next_point).at <= c.row) {
      ++next_point;
      shift = lines.inserted_before_point(next_point);
    }
    const uint64_t moved = c.row + shift;
    if (moved > core::kLastRow) break;  // every later cell lies further down
    c.row = uint32_t(moved);
    if (&cells[kept] != &c) cells[kept] = std::move(c);
    ++kept;
  }
  cells.erase(cells.begin() + ptrdiff_t(kept), cells.end());
  cell_store_merge_sorted(store, cells);
}

void shift_row_block_right(CellStore& store, uint32_t row_a, uint32_t row_b, uint32_t first_col,
                           int64_t delta) {
  const uint32_t c0 = std::min(first_col, core::kLastCol);
  const uint32_t c1 = std::max(first_col, core::kLastCol);
  move_rect(store, rect_of(std::min(row_a, row_b), std::max(row_a, row_b), c0, c1), Axis::Cols, delta);
}

void shift_column_block_down(CellStore& store, uint32_t col_a, uint32_t col_b, uint32_t first_row,
                             int64_t delta) {
  const uint32_t r0 = std::min(first_row, core::kLastRow);
  const uint32_t r1 = std::max(first_row, core::kLastRow);
  move_rect(store, rect_of(r0, r1, std::min(col_a, col_b), std::max(col_a, col_b)), Axis::Rows, delta);
}

}  // namespace model
