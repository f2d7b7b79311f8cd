#pragma once

// Band: the stored cells of 64 consecutive rows, in row-major order.
//
// Cells sit in one contiguous vector of 24-byte slots (column, style, value),
// with a small index of where each row begins. A cell with a formula has a
// flag in its slot and its formula in a side list sorted by position, so
// constant cells pay nothing for formulas. Bands are shared between copies of
// a store and are only ever changed through the store, on a private copy.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "core/value.h"
#include "model/cell.h"

namespace model {

inline constexpr uint32_t kBandShift = 6;
inline constexpr uint32_t kBandRows = 1u << kBandShift;

constexpr uint32_t band_of_row(uint32_t row) { return row >> kBandShift; }

struct CellSlot {
  static constexpr uint32_t kFormulaFlag = 1u << 31;

  uint32_t col_bits;
  uint32_t style;
  core::Value value;

  uint32_t col() const { return col_bits & ~kFormulaFlag; }
  bool has_formula() const { return (col_bits & kFormulaFlag) != 0; }
};
static_assert(sizeof(CellSlot) == 24, "a formula-less cell must stay 24 bytes");

struct RowSpan {
  uint32_t row;    // absolute row
  uint32_t begin;  // index of the row's first slot
};

struct FormulaSlot {
  uint32_t row;
  uint32_t col;
  FormulaPtr formula;
};
static_assert(sizeof(FormulaSlot) == 16, "a formula cell's side entry must stay 16 bytes");

// A cell with its position, taken out of a store or about to go into one.
struct TakenCell {
  uint32_t row;
  uint32_t col;
  Cell cell;
};

// The formula a cell stores after moving `row_offset` rows, given the one it
// stored before; never null.
using FormulaMover = std::function<FormulaPtr(const FormulaPtr&, int64_t row_offset)>;

class Band {
 public:
  bool empty() const { return rows_.empty(); }
  size_t row_count() const { return rows_.size(); }
  size_t cell_count() const { return cells_.size(); }
  size_t formula_count() const { return formulas_.size(); }

  uint32_t row_at(size_t i) const { return rows_[i].row; }
  size_t row_begin(size_t i) const { return rows_[i].begin; }
  size_t row_end(size_t i) const { return i + 1 < rows_.size() ? rows_[i + 1].begin : cells_.size(); }
  std::span<const CellSlot> row_slots(size_t i) const {
    return {cells_.data() + row_begin(i), row_end(i) - row_begin(i)};
  }
  const CellSlot* slots() const { return cells_.data(); }

  // Index of the first row at or after `row` (row_count() when none).
  size_t lower_row(uint32_t row) const;
  // Index of the row, or row_count() when the row holds no cell.
  size_t find_row(uint32_t row) const;
  // Slot index of (row, col), or SIZE_MAX.
  size_t find_slot(uint32_t row, uint32_t col) const;
  // The formula of a slot with the formula flag; null when it has none.
  const FormulaPtr* formula_at(uint32_t row, uint32_t col) const;
  // The formulas of the flagged slots, row-major.
  std::span<const FormulaSlot> formulas() const { return formulas_; }
  // The index in formulas() of the first formula at or after the position.
  size_t lower_formula(uint32_t row, uint32_t col) const {
    return size_t(formula_iter(row, col) - formulas_.begin());
  }

  // ---- Writers (used by the cell store on a private band) ----
  // Room for this many cells, rows and formulas without reallocating.
  void reserve(size_t cells, size_t rows, size_t formulas = 0);
  // Stores a non-empty cell; returns true when the position was new.
  bool set(uint32_t row, uint32_t col, Cell&& cell);
  // Removes the cell at a slot index of a row; the row goes when emptied.
  Cell remove_at(size_t row_index, size_t slot);
  // Writable value, style and formula of an existing slot.
  CellSlot& slot_mut(size_t slot) { return cells_[slot]; }
  void set_formula(uint32_t row, size_t slot, FormulaPtr formula);

  // Moves out every cell with row in [r0, r1] and column in [c0, c1], in
  // row-major order, keeping the rest in order.
  void take_rect(uint32_t r0, uint32_t r1, uint32_t c0, uint32_t c1, std::vector<TakenCell>& out);
  // The same take from a band shared with other holders: this band, which
  // must be empty, receives copies of `shared`'s cells outside the rectangle
  // and `out` copies of those inside, so the shared band is read once
  // instead of being copied whole and then taken from.
  void take_rect_copy_of(const Band& shared, uint32_t r0, uint32_t r1, uint32_t c0, uint32_t c1,
                         std::vector<TakenCell>& out);
  // Merges cells sorted row-major with unique positions, all inside this
  // band; an incoming cell replaces a stored one. Returns the number of new
  // positions.
  size_t merge(std::span<TakenCell> incoming);
  // The same merge over a band shared with other holders: this band, which
  // must be empty, receives copies of `shared`'s cells merged with the
  // incoming ones, so the shared band is read once and never copied whole.
  size_t merge_copy_of(const Band& shared, std::span<TakenCell> incoming);
  // Appends copies of `count` slots of one row of `from`, starting at
  // `first`, as cells of `row`, which must lie after every cell held here (a
  // later row, or the same row at later columns). `from` is read only for the
  // formulas of flagged slots. With a mover, each copied formula is replaced
  // by the one it returns for the move from `from_row` to `row`.
  void append_copies(uint32_t row, const CellSlot* first, size_t count, const Band& from, uint32_t from_row,
                     const FormulaMover* move);
  // Appends `count` slots moved out of `first` as cells of `row`, placed as
  // for append_copies; `formulas` holds the formulas of the flagged slots in
  // order, and they are moved out too.
  void append_moved(uint32_t row, CellSlot* first, size_t count, FormulaPtr* formulas);

 private:
  std::vector<FormulaSlot>::const_iterator formula_iter(uint32_t row, uint32_t col) const;
  FormulaPtr* formula_slot(uint32_t row, uint32_t col);
  void insert_formula(uint32_t row, uint32_t col, FormulaPtr f);
  FormulaPtr erase_formula(uint32_t row, uint32_t col);
  void reserve_one_more();
  template <typename OldBand>
  size_t merge_into_empty(OldBand& old, std::span<TakenCell> incoming);

  std::vector<RowSpan> rows_;          // ascending rows; no row without cells
  std::vector<CellSlot> cells_;        // row-major
  std::vector<FormulaSlot> formulas_;  // row-major; one per flagged slot
};

}  // namespace model
