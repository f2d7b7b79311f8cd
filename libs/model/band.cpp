/*
 * Finds, edits, takes and merges cells across three sorted vectors that have to agree: the row
 * index, the cell slots and the side list of formulas. A row's slots run from its begin to the
 * next row's begin, so a change in the number of slots shifts the begin of later rows. A slot's
 * formula flag and its entry in the formula list are set and cleared together. Single-cell edits
 * find a formula by position, while the bulk passes walk slots and formulas side by side with a
 * cursor, which works because both lists share the same order. Bulk passes either compact the band
 * in place or fill an empty one, reading the source once.
 */
#include "model/band.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>

namespace model {

namespace {

// Row-major order, the same as the cells: a formula at (5, 9) comes before (6, 0), and (6, 0)
// before (6, 2).
bool formula_before(const FormulaSlot& f, uint32_t row, uint32_t col) {
  return f.row != row ? f.row < row : f.col < col;
}

// First slot in [first, last) whose column is at or after `col`.
const CellSlot* lower_col(const CellSlot* first, const CellSlot* last, uint32_t col) {
  return std::lower_bound(first, last, col, [](const CellSlot& s, uint32_t c) { return s.col() < c; });
}

}  // namespace

// A band of a filled column holds one row after another (and one formula
// per row), so the row's distance from the band's first one is tried as its
// index before a search: a match is the answer, positions being unique.
size_t Band::lower_row(uint32_t row) const {
  // The comparison with the front row keeps the unsigned subtraction from wrapping. With rows 64,
  // 65, 66 stored, row 66 is guessed at index 2 and matches. With rows 64 and 66 the guess 2 is
  // out of range, and the search finds index 1.
  if (!rows_.empty() && row >= rows_.front().row) {
    const size_t guess = row - rows_.front().row;
    if (guess < rows_.size() && rows_[guess].row == row) return guess;
  }
  return std::lower_bound(rows_.begin(), rows_.end(), row,
                          [](const RowSpan& r, uint32_t v) { return r.row < v; }) -
         rows_.begin();
}

size_t Band::find_row(uint32_t row) const {
  size_t i = lower_row(row);
  return i < rows_.size() && rows_[i].row == row ? i : rows_.size();
}

size_t Band::find_slot(uint32_t row, uint32_t col) const {
  size_t ri = find_row(row);
  if (ri == rows_.size()) return SIZE_MAX;
  const CellSlot* first = cells_.data() + row_begin(ri);
  const CellSlot* last = cells_.data() + row_end(ri);
  const CellSlot* s = lower_col(first, last, col);
  return s != last && s->col() == col ? size_t(s - cells_.data()) : SIZE_MAX;
}

// Returns the position of the formula, or the place where one would be inserted, so callers that
// need an exact hit compare row and column themselves. The guess holds when each row so far has
// one formula; the column must match too, since a row may have several.
std::vector<FormulaSlot>::const_iterator Band::formula_iter(uint32_t row, uint32_t col) const {
  if (!formulas_.empty() && row >= formulas_.front().row) {
    const size_t guess = row - formulas_.front().row;
    if (guess < formulas_.size() && formulas_[guess].row == row && formulas_[guess].col == col)
      return formulas_.begin() + ptrdiff_t(guess);
  }
  return std::lower_bound(formulas_.begin(), formulas_.end(), std::pair(row, col),
                          [](const FormulaSlot& f, std::pair<uint32_t, uint32_t> p) {
                            return formula_before(f, p.first, p.second);
                          });
}

const FormulaPtr* Band::formula_at(uint32_t row, uint32_t col) const {
  auto it = formula_iter(row, col);
  return it != formulas_.end() && it->row == row && it->col == col ? &it->formula : nullptr;
}

FormulaPtr* Band::formula_slot(uint32_t row, uint32_t col) {
  // Dropping const is allowed here because this member runs on a non-const band, so the formula
  // itself is not const.
  return const_cast<FormulaPtr*>(std::as_const(*this).formula_at(row, col));
}

// Only for a position without an entry: a second entry for one position would put every later
// formula out of step with its slot.
void Band::insert_formula(uint32_t row, uint32_t col, FormulaPtr f) {
  formulas_.insert(formula_iter(row, col), FormulaSlot{row, col, std::move(f)});
}

FormulaPtr Band::erase_formula(uint32_t row, uint32_t col) {
  // Turns the const_iterator into a mutable one by way of its index, since the formula is moved
  // out before its entry is erased.
  auto it = formulas_.begin() + (formula_iter(row, col) - formulas_.cbegin());
  assert(it != formulas_.end() && it->row == row && it->col == col);
  FormulaPtr f = std::move(it->formula);
  formulas_.erase(it);
  return f;
}

// Grows by half rather than doubling: a band filled in order ends close to
// its size, which keeps a large sheet small.
void Band::reserve_one_more() {
  if (cells_.size() == cells_.capacity())
    cells_.reserve(std::max<size_t>(8, cells_.size() + cells_.size() / 2));
}

void Band::reserve(size_t cells, size_t rows, size_t formulas) {
  cells_.reserve(cells);
  // A band spans kBandRows rows, so a larger row count could never be used; likewise there are
  // never more formulas than cells.
  rows_.reserve(std::min<size_t>(rows, kBandRows));
  formulas_.reserve(std::min(formulas, cells));
}

bool Band::set(uint32_t row, uint32_t col, Cell&& cell) {
  // Worked out before the formula is moved into the side list, after which cell.formula no longer
  // tells whether there was one.
  const uint32_t bits = col | (cell.formula ? CellSlot::kFormulaFlag : 0);
  // Loading a file appends in row-major order: keep that path short.
  if (rows_.empty() || rows_.back().row < row || (rows_.back().row == row && cells_.back().col() < col)) {
    if (rows_.empty() || rows_.back().row != row) {
      // Roughly doubles, but stops at the row limit: capacities requested are 2, 6, 14, 30, 62 and
      // then 64.
      if (rows_.capacity() == rows_.size()) rows_.reserve(std::min<size_t>(kBandRows, rows_.size() * 2 + 2));
      rows_.push_back({row, uint32_t(cells_.size())});
    }
    reserve_one_more();
    cells_.push_back(CellSlot{bits, cell.style, std::move(cell.value)});
    if (cell.formula) formulas_.push_back({row, col, std::move(cell.formula)});
    return true;
  }

  size_t ri = lower_row(row);
  size_t pos;
  if (ri == rows_.size() || rows_[ri].row != row) {
    // A new row starts where the next stored row starts now, or at the end of the cells. With
    // begins 0 and 3, a row inserted between them gets begin 3, giving 0, 3, 3, and the loop
    // further down raises the last one to 4.
    pos = ri < rows_.size() ? rows_[ri].begin : cells_.size();
    rows_.insert(rows_.begin() + ptrdiff_t(ri), RowSpan{row, uint32_t(pos)});
  } else {
    const CellSlot* first = cells_.data() + row_begin(ri);
    const CellSlot* last = cells_.data() + row_end(ri);
    const CellSlot* s = lower_col(first, last, col);
    pos = size_t(s - cells_.data());
    if (s != last && s->col() == col) {
      CellSlot& slot = cells_[pos];
      // Four cases keep flag and list in step: formula replaced in place, formula dropped, formula
      // added, or none before and after. The flag itself is rewritten with the column below.
      if (slot.has_formula()) {
        if (cell.formula)
          *formula_slot(row, col) = std::move(cell.formula);
        else
          erase_formula(row, col);
      } else if (cell.formula) {
        insert_formula(row, col, std::move(cell.formula));
      }
      slot.col_bits = bits;
      slot.style = cell.style;
      slot.value = std::move(cell.value);
      return false;
    }
  }
  reserve_one_more();
  cells_.insert(cells_.begin() + ptrdiff_t(pos), CellSlot{bits, cell.style, std::move(cell.value)});
  // Row ri keeps its begin even when the new cell is its first, since the cell was inserted at
  // that index; only the rows after it move by one slot.
  for (size_t i = ri + 1; i < rows_.size(); ++i) ++rows_[i].begin;
  if (cell.formula) insert_formula(row, col, std::move(cell.formula));
  return true;
}

Cell Band::remove_at(size_t row_index, size_t slot) {
  CellSlot& s = cells_[slot];
  Cell out{std::move(s.value), nullptr, s.style};
  // Done while the slot and its row entry still exist, because the formula is looked up by their
  // row and column.
  if (s.has_formula()) out.formula = erase_formula(rows_[row_index].row, s.col());
  cells_.erase(cells_.begin() + ptrdiff_t(slot));
  for (size_t i = row_index + 1; i < rows_.size(); ++i) --rows_[i].begin;
  // With begins 0, 3, 4, removing the only cell of the middle row gives 0, 3, 3. Its begin now
  // equals its end, so the entry goes and no empty row remains.
  if (row_begin(row_index) == row_end(row_index)) rows_.erase(rows_.begin() + ptrdiff_t(row_index));
  return out;
}

void Band::set_formula(uint32_t row, size_t slot, FormulaPtr formula) {
  CellSlot& s = cells_[slot];
  const uint32_t col = s.col();
  if (s.has_formula()) {
    if (formula) {
      *formula_slot(row, col) = std::move(formula);
    } else {
      erase_formula(row, col);
      // The bare column clears the flag, matching the entry just erased.
      s.col_bits = col;
    }
  } else if (formula) {
    insert_formula(row, col, std::move(formula));
    s.col_bits = col | CellSlot::kFormulaFlag;
  }
}

void Band::take_rect(uint32_t r0, uint32_t r1, uint32_t c0, uint32_t c1, std::vector<TakenCell>& out) {
  size_t ri = lower_row(r0);
  if (ri == rows_.size() || rows_[ri].row > r1) return;
  const size_t n_rows = rows_.size();
  // Compact in place from the first row that can change.
  size_t w = rows_[ri].begin;                                    // next write slot
  size_t rw = ri;                                                // next write row
  // Column 0 gives the first formula of any row from r0 on, which belongs to the first flagged
  // slot the loop meets. From there each flagged slot advances the cursor by one, whether taken or
  // kept.
  size_t fr = size_t(formula_iter(r0, 0) - formulas_.cbegin());  // next formula to read
  size_t fw = fr;                                                // next formula to write
  for (size_t i = ri; i < n_rows; ++i) {
    const uint32_t row = rows_[i].row;
    const size_t b = rows_[i].begin;
    // The next row's begin is still the old one here, because rw never exceeds i and so only
    // entries already read have been overwritten.
    const size_t e = i + 1 < n_rows ? rows_[i + 1].begin : cells_.size();
    const size_t row_start = w;
    // Rows past r1 lose nothing but are still walked, since their slots, formulas and begins must
    // close the gap.
    const bool in_rows = row <= r1;
    for (size_t k = b; k < e; ++k) {
      CellSlot& s = cells_[k];
      const uint32_t col = s.col();
      if (in_rows && col >= c0 && col <= c1) {
        Cell c{std::move(s.value), nullptr, s.style};
        if (s.has_formula()) c.formula = std::move(formulas_[fr++].formula);
        out.push_back(TakenCell{row, col, std::move(c)});
        continue;
      }
      if (s.has_formula()) {
        // Skipped while nothing has been taken yet, which avoids moving an entry onto itself; the
        // slot move below has the same guard.
        if (fw != fr) formulas_[fw] = std::move(formulas_[fr]);
        ++fw, ++fr;
      }
      if (w != k) cells_[w] = std::move(cells_[k]);
      ++w;
    }
    // A row that kept no slot gets no entry. The others get their new begin: with begins 0, 2, 5
    // and two cells taken from the middle row, the last row begins at 3.
    if (w > row_start) rows_[rw++] = RowSpan{row, uint32_t(row_start)};
  }
  cells_.erase(cells_.begin() + ptrdiff_t(w), cells_.end());
  rows_.erase(rows_.begin() + ptrdiff_t(rw), rows_.end());
  formulas_.erase(formulas_.begin() + ptrdiff_t(fw), formulas_.end());
}

void Band::take_rect_copy_of(const Band& shared, uint32_t r0, uint32_t r1, uint32_t c0, uint32_t c1,
                             std::vector<TakenCell>& out) {
  cells_.reserve(shared.cells_.size());
  rows_.reserve(shared.rows_.size());
  formulas_.reserve(shared.formulas_.size());
  size_t f = 0;  // the shared band's next formula
  for (size_t i = 0; i < shared.rows_.size(); ++i) {
    const uint32_t row = shared.rows_[i].row;
    const bool in_rows = row >= r0 && row <= r1;
    const size_t row_start = cells_.size();
    for (size_t k = shared.row_begin(i), e = shared.row_end(i); k < e; ++k) {
      const CellSlot& s = shared.cells_[k];
      const uint32_t col = s.col();
      // The cursor advances for cells inside the rectangle too, so it stays in step with the
      // flagged slots.
      const FormulaPtr* formula = s.has_formula() ? &shared.formulas_[f++].formula : nullptr;
      if (in_rows && col >= c0 && col <= c1) {
        out.push_back(TakenCell{row, col, Cell{s.value, formula ? *formula : nullptr, s.style}});
        continue;
      }
      cells_.push_back(s);
      if (formula) formulas_.push_back(FormulaSlot{row, col, *formula});
    }
    if (cells_.size() > row_start) rows_.push_back(RowSpan{row, uint32_t(row_start)});
  }
}

// Fills this empty band with `old`'s cells merged with the incoming ones;
// old cells are moved out of a private band and copied from a shared one.
template <typename OldBand>
size_t Band::merge_into_empty(OldBand& old, std::span<TakenCell> in) {
  // Decided by the type passed in: a const band is copied from, a non-const one is moved from.
  constexpr bool kMoveOld = !std::is_const_v<OldBand>;
  cells_.reserve(old.cells_.size() + in.size());
  formulas_.reserve(old.formulas_.size());
  rows_.reserve(std::min<size_t>(kBandRows, old.rows_.size() + in.size()));

  // Counts only positions the old band lacked. Old columns 1 and 3 merged with incoming 2 and 3 in
  // the same row give 1, 2, 3 and a count of 1.
  size_t added = 0;
  auto emit = [&](uint32_t row, uint32_t col, uint32_t style, core::Value&& v, FormulaPtr&& f) {
    if (rows_.empty() || rows_.back().row != row) rows_.push_back({row, uint32_t(cells_.size())});
    cells_.push_back(CellSlot{col | (f ? CellSlot::kFormulaFlag : 0), style, std::move(v)});
    if (f) formulas_.push_back({row, col, std::move(f)});
  };

  size_t fi = 0;  // formula cursor over the old cells
  size_t k = 0;   // incoming cursor
  for (size_t i = 0; i < old.rows_.size(); ++i) {
    const uint32_t row = old.rows_[i].row;
    for (size_t s = old.row_begin(i), e = old.row_end(i); s < e; ++s) {
      auto& slot = old.cells_[s];
      const uint32_t col = slot.col();
      // Writes out the incoming cells that lie before this old slot, so the output stays
      // row-major. This relies on the incoming cells being sorted with unique positions.
      while (k < in.size() && (in[k].row < row || (in[k].row == row && in[k].col < col))) {
        emit(in[k].row, in[k].col, in[k].cell.style, std::move(in[k].cell.value),
             std::move(in[k].cell.formula));
        ++k, ++added;
      }
      const bool replaced = k < in.size() && in[k].row == row && in[k].col == col;
      FormulaPtr old_formula;
      if (slot.has_formula()) {
        // Advances even when the old cell is replaced; its formula is then skipped rather than
        // carried over.
        auto& f = old.formulas_[fi++].formula;
        if (!replaced) {
          if constexpr (kMoveOld)
            old_formula = std::move(f);
          else
            old_formula = f;
        }
      }
      if (replaced) {
        emit(row, col, in[k].cell.style, std::move(in[k].cell.value), std::move(in[k].cell.formula));
        ++k;
        continue;
      }
      if constexpr (kMoveOld) {
        emit(row, col, slot.style, std::move(slot.value), std::move(old_formula));
      } else {
        emit(row, col, slot.style, core::Value(slot.value), std::move(old_formula));
      }
    }
  }
  // What remains lies after every old cell, so all of it is new.
  for (; k < in.size(); ++k, ++added)
    emit(in[k].row, in[k].col, in[k].cell.style, std::move(in[k].cell.value), std::move(in[k].cell.formula));
  return added;
}

void Band::append_copies(uint32_t row, const CellSlot* first, size_t count, const Band& from,
                         uint32_t from_row, const FormulaMover* move) {
  if (count == 0) return;
  if (rows_.empty() || rows_.back().row != row) rows_.push_back({row, uint32_t(cells_.size())});
  // The range must not point into this band's own cells, as the insert may reallocate them. The
  // slots bring their formula flags along, so the loop below has to add one entry for each flagged
  // slot.
  cells_.insert(cells_.end(), first, first + count);
  // The copied slots' formulas follow one another in the source's list.
  std::vector<FormulaSlot>::const_iterator f;
  bool found = false;
  for (const CellSlot* s = first; s != first + count; ++s) {
    if (!s->has_formula()) continue;
    // One lookup at the first flagged slot is enough, and none is made when no slot has a formula.
    if (!found) f = from.formula_iter(from_row, s->col()), found = true;
    const FormulaPtr& formula = (f++)->formula;
    if (move && row != from_row)
      formulas_.push_back({row, s->col(), (*move)(formula, int64_t(row) - int64_t(from_row))});
    else
      formulas_.push_back({row, s->col(), formula});
  }
}

void Band::append_moved(uint32_t row, CellSlot* first, size_t count, FormulaPtr* formulas) {
  if (count == 0) return;
  if (rows_.empty() || rows_.back().row != row) rows_.push_back({row, uint32_t(cells_.size())});
  cells_.insert(cells_.end(), std::make_move_iterator(first), std::make_move_iterator(first + count));
  // Reading the slots after the move is fine: column and flag are a plain integer, which a move
  // leaves unchanged.
  for (const CellSlot* s = first; s != first + count; ++s)
    if (s->has_formula()) formulas_.push_back({row, s->col(), std::move(*formulas++)});
}

size_t Band::merge(std::span<TakenCell> in) {
  if (in.empty()) return 0;
  if (empty()) {
    // Nothing to interleave: fill this band, keeping any room reserved.
    const Band none;
    return merge_into_empty(none, in);
  }
  Band merged;
  // This band is passed as non-const, so its values and formulas are moved into the merged band,
  // which then takes its place.
  const size_t added = merged.merge_into_empty(*this, in);
  *this = std::move(merged);
  return added;
}

size_t Band::merge_copy_of(const Band& shared, std::span<TakenCell> in) {
  assert(empty());
  return merge_into_empty(shared, in);
}

}  // namespace model
