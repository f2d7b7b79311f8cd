#pragma once

// CellStore: the cells of one sheet, cut into bands of 64 rows.
//
// Bands are shared between copies of a store and copied on their first write,
// so a copied sheet costs no cell copies and a write copies one band. Bands
// are grouped 64 to a shared group, so copying a store copies at most 256
// pointers whatever the sheet holds, and comparing two stores skips every
// group and band that is still shared. Positions are ordered by row, then
// column, and every walk visits cells in that order.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/cell_ref.h"
#include "core/line_insertions.h"
#include "model/band.h"
#include "model/cell.h"
#include "model/cow.h"

namespace model {

// A read-only view of a stored cell; converts to false when there is none.
// Valid until the store is next changed.
class CellView {
 public:
  CellView() = default;
  CellView(const CellSlot* slot, const FormulaPtr* formula) : slot_(slot), formula_(formula) {}

  explicit operator bool() const { return slot_ != nullptr; }
  const core::Value& value() const { return slot_->value; }
  uint32_t style() const { return slot_->style; }
  bool has_formula() const { return formula_ != nullptr; }
  const Formula* formula() const { return formula_ ? formula_->get() : nullptr; }
  // The shared formula pointer; null when the cell has none.
  FormulaPtr formula_ptr() const { return formula_ ? *formula_ : nullptr; }
  // A stored value that is not Empty, or a formula.
  bool has_content() const { return !slot_->value.is_empty() || formula_ != nullptr; }
  Cell to_cell() const { return Cell{slot_->value, formula_ptr(), slot_->style}; }

 private:
  const CellSlot* slot_ = nullptr;
  const FormulaPtr* formula_ = nullptr;
};

// Writable access to one stored cell of a private band; converts to false
// when there is none. Valid until the store is next changed otherwise.
class CellMut {
 public:
  CellMut() = default;
  CellMut(Band* band, uint32_t row, size_t slot) : band_(band), row_(row), slot_(slot) {}

  explicit operator bool() const { return band_ != nullptr; }
  core::Value& value() { return band_->slot_mut(slot_).value; }
  uint32_t& style() { return band_->slot_mut(slot_).style; }
  const Formula* formula() const;
  FormulaPtr formula_ptr() const;
  void set_formula(FormulaPtr formula) { band_->set_formula(row_, slot_, std::move(formula)); }
  CellView view() const;

 private:
  Band* band_ = nullptr;
  uint32_t row_ = 0;
  size_t slot_ = 0;
};

inline constexpr uint32_t kNoBand = UINT32_MAX;

class CellStore {
 public:
  // The number of stored cells.
  size_t len() const { return len_; }
  bool empty() const { return len_ == 0; }

  // ---- Bands ----
  size_t band_count_for_testing() const;
  // The band of that index (row >> 6), or null.
  const Band* band(uint32_t index) const;
  // The first band index at or after `from`, or kNoBand.
  uint32_t next_band(uint32_t from) const;
  // The last band index at or before `from`, or kNoBand.
  uint32_t prev_band(uint32_t from) const;
  // Whether both stores hold the same shared band at that index (or none).
  bool shares_band_for_testing(const CellStore& other, uint32_t index) const;

  // Bands whose indexes differ in their bits from this one up sit in
  // separate parts of the store: threads may write the existing cells of
  // such bands at once.
  static constexpr uint32_t kSeparateBandsShift = 6;

 private:
  friend struct CellStoreAccess;
  static constexpr uint32_t kGroupShift = kSeparateBandsShift;
  static constexpr uint32_t kGroupBands = 1u << kGroupShift;
  struct Group {
    std::array<Cow<Band>, kGroupBands> bands;
    uint64_t present = 0;  // bit i: bands[i] holds a band
  };

  std::vector<Cow<Group>> groups_;  // by band >> 6; empty slots hold nothing
  size_t len_ = 0;
};

// ---- Lookups --------------------------------------------------------------
CellView find_cell(const CellStore& store, uint32_t row, uint32_t col);
// A stored cell whose value is not Empty or that has a formula.
bool cell_has_content(const CellStore& store, uint32_t row, uint32_t col);

// ---- Copy on write ----------------------------------------------------------
// Writable band of a slot: in place when the slot is its only holder, else a
// private copy that the slot then holds.
Band& band_make_mut(Cow<Band>& slot);
Cow<Band> new_band();
// Writable access to a stored cell, copying its band first if it is shared.
// None (and no copy) when the cell is absent.
CellMut cell_mut(CellStore& store, uint32_t row, uint32_t col);
// The same for the cell at `slot` of its band, as Band::find_slot gave it
// there: the band must hold that cell.
CellMut cell_mut_at(CellStore& store, uint32_t row, size_t slot);

// ---- Writes ---------------------------------------------------------------
// Stores the cell, replacing any cell at the position; an empty cell removes
// the position instead. Positions outside the sheet (row above 1,048,575 or
// column above 16,383) are never stored: the result is then false.
bool cell_store_set(CellStore& store, uint32_t row, uint32_t col, Cell cell);
// Removes and returns the cell; absent positions change nothing and never
// copy a shared band.
std::optional<Cell> remove_cell(CellStore& store, uint32_t row, uint32_t col);

// Stores many cells at once, each replacing the cell at its position: the
// cells must be sorted row-major, at unique positions inside the sheet, and
// none empty. One pass per band touched instead of one insertion per cell.
// The cells' contents are moved out.
void cell_store_merge_sorted(CellStore& store, std::vector<TakenCell>& cells);

// Removes every cell inside the rectangle and returns them in row-major order.
std::vector<TakenCell> take_cells_in_range(CellStore& store, const core::RangeRef& rect);

// Rows rearranged inside the column span [first_col, last_col]: row
// `first_row + i` receives what row `first_row + sources[i]` held in the
// span, or nothing for kNoSourceRow. Sources are distinct offsets into the
// same rows; cells outside the span stay, and so does a row that is its own
// source. Each band written is built once from the bands as they were, so
// no cell is taken out and put back. Moved formulas go through `move` when
// one is given. `changed`, when given, receives every position of the span
// holding a cell afterwards (a row that is its own source included) and
// every one that lost its cell.
inline constexpr uint32_t kNoSourceRow = UINT32_MAX;
void rearrange_rows(CellStore& store, uint32_t first_row, std::span<const uint32_t> sources,
                    uint32_t first_col, uint32_t last_col, const FormulaMover* move,
                    std::vector<core::CellRef>* changed);

// The smallest rectangle holding every stored cell (style-only cells
// included); none for an empty store. Costs one step per stored row.
std::optional<core::RangeRef> cells_bounds(const CellStore& store);

// ---- Moves ------------------------------------------------------------------
// Moving cells are all taken out before any is put back, so they never
// overwrite one another; a moving cell replaces a cell that did not move, and
// a cell pushed past the sheet's edge is discarded.

// Cells at or right of `first_col` move `delta` columns.
void shift_columns_from(CellStore& store, uint32_t first_col, int64_t delta);
// Cells at or below `first_row` move `delta` rows.
void shift_rows_from(CellStore& store, uint32_t first_row, int64_t delta);
// Rows inserted at every point of `lines` in one pass: each cell moves down
// by the rows inserted at or above its row.
void insert_rows_at(CellStore& store, const core::LineInsertions& lines);
// Cells in rows min(a,b)..max(a,b) at or right of `first_col` move `delta` columns.
void shift_row_block_right(CellStore& store, uint32_t row_a, uint32_t row_b, uint32_t first_col,
                           int64_t delta);
// Cells in columns min(a,b)..max(a,b) at or below `first_row` move `delta` rows.
void shift_column_block_down(CellStore& store, uint32_t col_a, uint32_t col_b, uint32_t first_row,
                             int64_t delta);

}  // namespace model
