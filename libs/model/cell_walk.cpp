/*
 * Steps a cursor through the stored cells of a rectangle by narrowing one row at a time to the
 * slots inside the column range. When a row is used up or has nothing in range, the cursor tries
 * the next row, then the next stored band, until it passes the last row and clears its slot
 * pointers.
 */
#include "model/cell_walk.h"

#include <algorithm>

#include "model/formula_walk.h"

namespace model {

CellCursor::CellCursor(const CellStore& store, const core::RangeRef& rect) : store_(&store), rect_(rect) {
  // Returning early leaves the slot pointer null, which already means done.
  if (rect.start.row > rect.end.row || rect.start.col > rect.end.col) return;
  band_index_ = store.next_band(band_of_row(rect.start.row));
  if (band_index_ == kNoBand || band_index_ > band_of_row(rect.end.row)) return;
  band_ = store.band(band_index_);
  row_index_ = band_->lower_row(rect.start.row);
  if (!enter_row()) next_row();
}

// Positions on the current row's cells inside the column range; false when
// the row has none there.
const FormulaPtr* CellCursor::formula_here() const {
  return formula_in_walk(*band_, row_, slot_->col(), formula_hint_);
}

bool CellCursor::enter_row() {
  if (row_index_ >= band_->row_count()) return false;
  row_ = band_->row_at(row_index_);
  if (row_ > rect_.end.row) return false;
  const CellSlot* first = band_->slots() + band_->row_begin(row_index_);
  const CellSlot* last = band_->slots() + band_->row_end(row_index_);
  auto by_col = [](const CellSlot& s, uint32_t c) { return s.col() < c; };
  const CellSlot* lo = rect_.start.col == 0 ? first : std::lower_bound(first, last, rect_.start.col, by_col);
  // The end is exclusive: for columns 2, 5 and 9 and a range of 3 to 6, the search for 7 stops at
  // 9, leaving only 5.
  const CellSlot* hi =
      last[-1].col() <= rect_.end.col ? last : std::lower_bound(lo, last, rect_.end.col + 1, by_col);
  if (lo == hi) return false;
  slot_ = lo;
  slot_end_ = hi;
  return true;
}

void CellCursor::next_row() {
  for (;;) {
    ++row_index_;
    if (row_index_ < band_->row_count()) {
      if (band_->row_at(row_index_) > rect_.end.row) break;
      if (enter_row()) return;
      continue;
    }
    band_index_ = store_->next_band(band_index_ + 1);
    if (band_index_ == kNoBand || band_index_ > band_of_row(rect_.end.row)) break;
    band_ = store_->band(band_index_);
    row_index_ = 0;
    if (enter_row()) return;
    // A failed entry may only mean no cell in the column range, so the walk ends here just when
    // the band starts below the rectangle.
    if (band_->row_at(0) > rect_.end.row) break;
  }
  slot_ = nullptr;
  slot_end_ = nullptr;
}

size_t formula_count(const CellStore& store) {
  size_t count = 0;
  for (uint32_t b = store.next_band(0); b != kNoBand; b = store.next_band(b + 1))
    count += store.band(b)->formula_count();
  return count;
}

}  // namespace model
