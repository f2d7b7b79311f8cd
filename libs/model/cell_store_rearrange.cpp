// Rows of a column span reordered, or compacted with some dropped, band by
// band: each band written is assembled from copies of the slots of its own
// rows and of its rows' sources, read where they lie in the bands as they
// were. Sorting or deduplicating a million rows so never materialises the
// moved cells one by one.

#include <algorithm>
#include <vector>

#include "model/cell_store.h"
#include "model/cell_store_access.h"

namespace model {
namespace {

// The slots of a band's row inside a column span.
struct RowPart {
  const Band* band = nullptr;  // null: the row holds nothing
  const CellSlot* slots = nullptr;  // the band's slots
  uint32_t begin = 0, end = 0;  // the span's slots
};

// The span's part of every row from `first_row` to `last_row`, by offset,
// found in one walk down the bands: the rows are then read in any order
// without searching a band for each.
std::vector<RowPart> row_parts(const CellStore& store, uint32_t first_row, uint32_t last_row, uint32_t first_col,
                               uint32_t last_col) {
  std::vector<RowPart> parts(size_t(last_row - first_row) + 1);
  auto by_col = [](const CellSlot& s, uint64_t c) { return s.col() < c; };
  for (uint32_t b = store.next_band(band_of_row(first_row)); b != kNoBand && b <= band_of_row(last_row);
       b = store.next_band(b + 1)) {
    const Band* band = store.band(b);
    for (size_t ri = band->lower_row(first_row); ri < band->row_count() && band->row_at(ri) <= last_row; ++ri) {
      const size_t begin = band->row_begin(ri), end = band->row_end(ri);
      const CellSlot* slots = band->slots();
      const CellSlot* lo = slots[begin].col() >= first_col
                               ? slots + begin
                               : std::lower_bound(slots + begin, slots + end, uint64_t(first_col), by_col);
      const CellSlot* hi =
          slots[end - 1].col() <= last_col ? slots + end : std::lower_bound(lo, slots + end, uint64_t(last_col) + 1, by_col);
      parts[band->row_at(ri) - first_row] = {band, slots, uint32_t(lo - slots), uint32_t(hi - slots)};
    }
  }
  return parts;
}

// Every column of the span that gets a cell, and every one that loses one.
void record_changes(uint32_t row, const RowPart& own, const RowPart& source, std::vector<core::CellRef>& out) {
  const CellSlot* in = source.slots;
  const CellSlot* was = own.slots;
  size_t i = source.begin, j = own.begin;
  while (i < source.end || j < own.end) {
    if (j == own.end || (i < source.end && in[i].col() <= was[j].col())) {
      if (j < own.end && was[j].col() == in[i].col()) ++j;
      out.push_back({row, in[i++].col()});
    } else {
      out.push_back({row, was[j++].col()});
    }
  }
}

// How many rows ahead a source's slots are fetched.
constexpr uint32_t kSlotsAhead = 6;

inline void prefetch_slots(const RowPart& part) {
  if (part.begin != part.end) __builtin_prefetch(part.slots + part.begin);
}

// Slots [begin, end) of a row of the band, kept in place.
void copy_row(Band& to, uint32_t row, const Band& own, size_t begin, size_t end) {
  to.append_copies(row, own.slots() + begin, end - begin, own, row, nullptr);
}

}  // namespace

void rearrange_rows(CellStore& store, uint32_t first_row, std::span<const uint32_t> sources, uint32_t first_col,
                    uint32_t last_col, const FormulaMover* move, std::vector<core::CellRef>* changed) {
  if (sources.empty() || first_col > last_col) return;
  // Holds every band as it was while the store's bands are replaced.
  const CellStore before = store;
  const uint32_t last_row = first_row + uint32_t(sources.size() - 1);
  const std::vector<RowPart> parts = row_parts(before, first_row, last_row, first_col, last_col);
  for (uint32_t b = band_of_row(first_row); b <= band_of_row(last_row); ++b) {
    const uint32_t band_first = b << kBandShift;
    const uint32_t lo = std::max(first_row, band_first);
    const uint32_t hi = std::min(last_row, band_first + kBandRows - 1);
    bool moves = false;
    for (uint32_t r = lo; r <= hi && !moves; ++r) moves = sources[r - first_row] != r - first_row;
    if (!moves) {
      if (changed)
        for (uint32_t r = lo; r <= hi; ++r) record_changes(r, parts[r - first_row], parts[r - first_row], *changed);
      continue;
    }

    // How many cells the band will hold. The sources are read at random:
    // their parts are loaded here all at once, and each source's slots are
    // fetched into the cache a few rows before they are copied.
    const Band* own = before.band(b);
    size_t cells = own ? own->cell_count() : 0;
    for (uint32_t r = lo; r <= hi; ++r) {
      const uint32_t src = sources[r - first_row];
      if (src == r - first_row) continue;
      const RowPart& mine = parts[r - first_row];
      cells -= mine.end - mine.begin;
      if (src == kNoSourceRow) continue;
      cells += parts[src].end - parts[src].begin;
      if (r < lo + kSlotsAhead) prefetch_slots(parts[src]);
    }

    Band fresh;
    fresh.reserve(cells, kBandRows);
    size_t oi = 0;  // the next of the own band's rows
    for (uint32_t k = 0; k < kBandRows; ++k) {
      const uint32_t r = band_first + k;
      const bool has_own = own && oi < own->row_count() && own->row_at(oi) == r;
      const bool in_block = r >= lo && r <= hi;
      if (in_block && r + kSlotsAhead <= hi && sources[r + kSlotsAhead - first_row] != kNoSourceRow)
        prefetch_slots(parts[sources[r + kSlotsAhead - first_row]]);
      if (!in_block || sources[r - first_row] == r - first_row) {
        if (in_block && changed) record_changes(r, parts[r - first_row], parts[r - first_row], *changed);
        if (has_own) copy_row(fresh, r, *own, own->row_begin(oi), own->row_end(oi));
      } else {
        const RowPart& mine = parts[r - first_row];
        const uint32_t from = sources[r - first_row];
        const RowPart none;
        const RowPart& src = from == kNoSourceRow ? none : parts[from];
        if (changed) record_changes(r, mine, src, *changed);
        // A stored row of its own has its part found (empty when nothing
        // of it lies in the span): the cells either side of it stay.
        if (has_own) copy_row(fresh, r, *own, own->row_begin(oi), mine.begin);
        if (src.band)
          fresh.append_copies(r, src.slots + src.begin, src.end - src.begin, *src.band, first_row + from,
                              move);
        if (has_own) copy_row(fresh, r, *own, mine.end, own->row_end(oi));
      }
      if (has_own) ++oi;
    }
    CellStoreAccess::len(store) += fresh.cell_count();
    CellStoreAccess::len(store) -= own ? own->cell_count() : 0;
    CellStoreAccess::replace_band(store, b, std::move(fresh));
  }
}

}  // namespace model
