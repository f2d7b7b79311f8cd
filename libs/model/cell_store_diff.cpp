/*
 * Compares two cell stores by walking their groups side by side and stepping through the cells of
 * each band pair in row-major order. A group or band that both stores hold as the same object is
 * passed over without reading its cells. The full diff and the equality test share this walk,
 * which the equality test ends at the first band pair that yields a position.
 */
#include "model/cell_store_diff.h"

#include <algorithm>
#include <bit>

#include "model/cell_store_access.h"

namespace model {

namespace {

bool stored_cells_equal(const Band& a, uint32_t row, const CellSlot& sa, const Band& b, const CellSlot& sb) {
  if (sa.style != sb.style || sa.has_formula() != sb.has_formula()) return false;
  if (!(sa.value == sb.value)) return false;
  if (!sa.has_formula()) return true;
  // Both cells have a formula by now, so the lookups are dereferenced without a null test.
  return formula_ptrs_equal(*a.formula_at(row, sa.col()), *b.formula_at(row, sb.col()));
}

// Flat row-major walk of one band (or of nothing).
struct BandWalk {
  const Band* band;
  size_t row_index = 0;
  size_t slot = 0;

  explicit BandWalk(const Band* b) : band(b) {}
  bool done() const { return !band || slot >= band->cell_count(); }
  uint32_t row() const { return band->row_at(row_index); }
  const CellSlot& cell() const { return band->slots()[slot]; }
  void next() {
    ++slot;
    // The row index moves only while a slot remains, so it stays on a stored row. With row ends 2
    // and 5, reaching slot 2 moves to row index 1.
    if (slot < band->cell_count() && slot >= band->row_end(row_index)) ++row_index;
  }
  bool before(const BandWalk& o) const {
    return row() != o.row() ? row() < o.row() : cell().col() < o.cell().col();
  }
};

void diff_bands(const Band* a, const Band* b, std::vector<core::CellRef>& out) {
  // Held back so that positions from `a` come first: with columns 1 and 3 in `a`, 1 and 2 in `b`,
  // and column 1 equal, the output is 3, then 2.
  std::vector<core::CellRef> only_b;
  BandWalk wa(a), wb(b);
  while (!wa.done() || !wb.done()) {
    if (wb.done() || (!wa.done() && wa.before(wb))) {
      out.push_back({wa.row(), wa.cell().col()});
      wa.next();
    } else if (wa.done() || wb.before(wa)) {
      only_b.push_back({wb.row(), wb.cell().col()});
      wb.next();
    } else {
      if (!stored_cells_equal(*a, wa.row(), wa.cell(), *b, wb.cell()))
        out.push_back({wa.row(), wa.cell().col()});
      wa.next();
      wb.next();
    }
  }
  out.insert(out.end(), only_b.begin(), only_b.end());
}

// Calls `visit` with each pair of bands at one position that the stores do
// not share (either may be null), in ascending band order, until it
// returns false; whether every call returned true.
template <typename Visit>
bool each_unshared_band(const CellStore& a, const CellStore& b, Visit&& visit) {
  using Access = CellStoreAccess;
  const auto& ga = Access::groups(a);
  const auto& gb = Access::groups(b);
  const size_t n = std::max(ga.size(), gb.size());
  static const Cow<Access::Group> kNone;
  for (size_t g = 0; g < n; ++g) {
    const Cow<Access::Group>& x = g < ga.size() ? ga[g] : kNone;
    const Cow<Access::Group>& y = g < gb.size() ? gb[g] : kNone;
    if (x.shares_with(y)) continue;
    // A band present on either side counts: 0b0101 and 0b0100 give bands 0 and 2, lowest bit
    // first.
    uint64_t mask = (x ? x->present : 0) | (y ? y->present : 0);
    while (mask) {
      const unsigned i = unsigned(std::countr_zero(mask));
      mask &= mask - 1;
      const Band* pa = x ? x->bands[i].get() : nullptr;
      const Band* pb = y ? y->bands[i].get() : nullptr;
      if (pa != pb && !visit(pa, pb)) return false;
    }
  }
  return true;
}

}  // namespace

std::vector<core::CellRef> diff_cell_stores(const CellStore& a, const CellStore& b) {
  std::vector<core::CellRef> out;
  each_unshared_band(a, b, [&](const Band* pa, const Band* pb) {
    diff_bands(pa, pb, out);
    return true;
  });
  return out;
}

bool cell_stores_equal(const CellStore& a, const CellStore& b) {
  if (a.len() != b.len()) return false;
  // Empty at the start of each visit, since the first visit that fills it ends the walk.
  std::vector<core::CellRef> differ;
  return each_unshared_band(a, b, [&](const Band* pa, const Band* pb) {
    diff_bands(pa, pb, differ);
    return differ.empty();
  });
}

}  // namespace model
