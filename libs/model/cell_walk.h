#pragma once

// Walks over the stored cells of a rectangle, in row-major order, without
// allocating. Stepping within a row is a pointer increment; only crossing to
// the next row or band looks anything up.
//
//   for (auto [row, col, cell] : cells_in_range(store, rect)) ...

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

#include "core/cell_ref.h"
#include "model/band.h"
#include "model/cell_store.h"

namespace model {

struct CellEntry {
  uint32_t row;
  uint32_t col;
  CellView cell;
};

class CellCursor {
 public:
  CellCursor() = default;  // already done
  // The rectangle is taken as given: a start after its end yields nothing.
  CellCursor(const CellStore& store, const core::RangeRef& rect);

  bool done() const { return slot_ == nullptr; }
  void advance() {
    if (++slot_ == slot_end_) next_row();
  }

  uint32_t row() const { return row_; }
  uint32_t col() const { return slot_->col(); }
  const core::Value& value() const { return slot_->value; }
  uint32_t style() const { return slot_->style; }
  // The cell's formula flag, without finding the formula.
  bool has_formula() const { return slot_->has_formula(); }
  CellView cell() const { return CellView(slot_, slot_->has_formula() ? formula_here() : nullptr); }
  CellEntry entry() const { return CellEntry{row_, slot_->col(), cell()}; }

 private:
  void next_row();
  bool enter_row();
  const FormulaPtr* formula_here() const;

  const CellStore* store_ = nullptr;
  core::RangeRef rect_{};
  const Band* band_ = nullptr;
  uint32_t band_index_ = 0;
  size_t row_index_ = 0;
  uint32_t row_ = 0;
  const CellSlot* slot_ = nullptr;
  const CellSlot* slot_end_ = nullptr;
  // Where the next formula of a walk is likely to be in the band's list:
  // formulas met in order are found without a search.
  mutable size_t formula_hint_ = 0;
};

class CellRange {
 public:
  CellRange(const CellStore& store, const core::RangeRef& rect) : store_(&store), rect_(rect) {}

  class iterator {
   public:
    using value_type = CellEntry;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    explicit iterator(CellCursor c) : c_(c) {}
    CellEntry operator*() const { return c_.entry(); }
    iterator& operator++() {
      c_.advance();
      return *this;
    }
    void operator++(int) { c_.advance(); }
    bool operator==(std::default_sentinel_t) const { return c_.done(); }

   private:
    CellCursor c_;
  };

  iterator begin() const { return iterator(CellCursor(*store_, rect_)); }
  std::default_sentinel_t end() const { return {}; }

 private:
  const CellStore* store_;
  core::RangeRef rect_;
};

// The stored cells inside the rectangle, in row-major order.
inline CellRange cells_in_range(const CellStore& store, const core::RangeRef& rect) {
  return CellRange(store, rect);
}

// The number of stored cells with a formula.
size_t formula_count(const CellStore& store);

// Calls f(cursor) at each stored cell with a formula of the bands from
// `first_band` up to (not including) `end_band`, in row-major order. A band
// without formulas is skipped unread.
template <class F>
void for_each_formula_cell(const CellStore& store, uint32_t first_band, uint32_t end_band, F&& f) {
  for (uint32_t b = store.next_band(first_band); b != kNoBand && b < end_band; b = store.next_band(b + 1)) {
    if (store.band(b)->formula_count() == 0) continue;
    const uint32_t first = b << kBandShift;
    const core::RangeRef rows{{first, 0}, {first + (kBandRows - 1), core::kLastCol}};
    for (CellCursor cur(store, rows); !cur.done(); cur.advance())
      if (cur.has_formula()) f(std::as_const(cur));
  }
}

// The same over every band.
template <class F>
void for_each_formula_cell(const CellStore& store, F&& f) {
  for_each_formula_cell(store, 0, kNoBand, std::forward<F>(f));
}

}  // namespace model
