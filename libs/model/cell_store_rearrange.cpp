// Rows of a column span reordered, or compacted with some dropped, band by
// band: each band written is assembled from copies of the slots of its own
// rows and of its rows' sources, read where they lie in the bands as they
// were. Sorting or deduplicating a million rows so never materialises the
// moved cells one by one.

#include <algorithm>
#include <optional>
#include <span>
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

// Rows that move to no order in memory (a sort) are not copied one random
// source after another: every copied text counts a reference in storage that
// lies at random, and each of those counts stalls on memory. Their slots are
// first copied out in the order they lie, each into the group of the rows it
// goes to, so the bands and their texts are read front to back; the bands
// are then built by moving slots out of one group at a time, which fits the
// cache.
constexpr uint32_t kGroupShift = kBandShift + 6;
constexpr uint32_t kStagedAhead = 8;  // rows

class StagedRows {
 public:
  StagedRows(const std::vector<RowPart>& parts, const std::vector<uint32_t>& sizes,
             std::span<const uint32_t> sources, uint32_t first_row, const FormulaMover* move)
      : first_row_(first_row), sources_(sources), move_(move), staged_at_(sources.size()),
        moved_size_(sources.size(), 0) {
    const size_t n = sources.size();
    groups_.resize(group_of(uint32_t(n - 1)) + 1);
    std::vector<uint32_t> destination(n, kNoSourceRow);
    std::vector<size_t> cells(groups_.size(), 0);
    for (uint32_t d = 0; d < n; ++d)
      if (sources[d] != kNoSourceRow && sources[d] != d) {
        destination[sources[d]] = d;
        moved_size_[d] = sizes[sources[d]];
        cells[group_of(d)] += moved_size_[d];
      }
    for (size_t g = 0; g < groups_.size(); ++g) groups_[g].slots.reserve(cells[g]);
    for (uint32_t from = 0; from < n; ++from) {
      const uint32_t d = destination[from];
      if (d == kNoSourceRow) continue;
      Group& group = groups_[group_of(d)];
      const RowPart& part = parts[from];
      // Kept by source, written in the order read: stored by destination,
      // every row would write at random and the stores would hold up the
      // copying.
      staged_at_[from] = {uint32_t(group.slots.size()), uint32_t(group.formulas.size())};
      if (!part.band) continue;
      const CellSlot* first = part.slots + part.begin;
      const CellSlot* last = part.slots + part.end;
      group.slots.insert(group.slots.end(), first, last);
      // The row's formulas follow one another in the band's list: one
      // search finds the first.
      const FormulaSlot* f = nullptr;
      for (const CellSlot* s = first; s != last; ++s) {
        if (!s->has_formula()) continue;
        if (f == nullptr) f = &part.band->formulas()[part.band->lower_formula(first_row + from, s->col())];
        group.formulas.push_back((f++)->formula);
      }
    }
  }

  // The staged slots of the row `d` rows into the block, which moves; read
  // like a part of a band, with no band behind it.
  RowPart part(uint32_t d, uint32_t size) {
    Group& group = groups_[group_of(d)];
    const uint32_t at = staged_at_[sources_[d]].slot;
    return {nullptr, group.slots.data(), at, at + size};
  }
  // Moved formulas are made here, in the order of the rows they go to, so
  // that they lie in memory as their cells do.
  void append_to(Band& band, uint32_t d, uint32_t size) {
    Group& group = groups_[group_of(d)];
    const StagedAt at = staged_at_[sources_[d]];
    CellSlot* slots = group.slots.data() + at.slot;
    FormulaPtr* formulas = group.formulas.data() + at.formula;
    if (move_) {
      const int64_t offset = int64_t(d) - int64_t(sources_[d]);
      FormulaPtr* f = formulas;
      for (const CellSlot* s = slots; s != slots + size; ++s)
        if (s->has_formula()) *f = (*move_)(*f, offset), ++f;
    }
    band.append_moved(first_row_ + d, slots, size, formulas);
  }
  // The staged slots of the row `d` rows into the block; none when it lies
  // past the block or takes nothing staged.
  std::span<const CellSlot> slots_of(uint32_t d) const {
    if (d >= sources_.size() || sources_[d] == kNoSourceRow || sources_[d] == d) return {};
    return {groups_[group_of(d)].slots.data() + staged_at_[sources_[d]].slot, moved_size_[d]};
  }
  // How many cells the row `d` rows into the block takes from its source,
  // read in the order of the rows built rather than at random by source.
  uint32_t moved_size(uint32_t d) const { return moved_size_[d]; }
  // Where the slots of the source row `from` were staged.
  const void* place_of(uint32_t from) const { return &staged_at_[from]; }
  // A group's bands are built: its storage goes.
  void done_with(uint32_t d) {
    Group& group = groups_[group_of(d)];
    group = Group{};
  }
  bool last_of_group(uint32_t d) const { return d + 1 == sources_.size() || group_of(d + 1) != group_of(d); }

 private:
  struct Group {
    std::vector<CellSlot> slots;
    std::vector<FormulaPtr> formulas;
  };
  // Groups follow the sheet's band boundaries, so a band never spans two.
  size_t group_of(uint32_t d) const { return ((first_row_ + d) >> kGroupShift) - (first_row_ >> kGroupShift); }

  uint32_t first_row_;
  std::span<const uint32_t> sources_;
  const FormulaMover* move_;
  std::vector<Group> groups_;
  struct StagedAt {
    uint32_t slot, formula;  // where the row's slots and formulas start in its destination's group
  };
  std::vector<StagedAt> staged_at_;  // by source row
  std::vector<uint32_t> moved_size_;  // by destination row
};

// True when the rows that move read their sources front to back, as when
// rows are dropped and the rest close up.
bool sources_ascend(std::span<const uint32_t> sources) {
  uint32_t last = 0;
  for (uint32_t i = 0; i < sources.size(); ++i) {
    if (sources[i] == kNoSourceRow || sources[i] == i) continue;
    if (sources[i] < last) return false;
    last = sources[i];
  }
  return true;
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
  // The parts' sizes, packed so that counting a band's cells reads the
  // sources at random from a table that stays in the cache.
  std::vector<uint32_t> sizes(parts.size());
  size_t span_cells = 0;
  for (size_t i = 0; i < parts.size(); ++i) span_cells += sizes[i] = parts[i].end - parts[i].begin;
  if (changed) changed->reserve(changed->size() + span_cells);
  std::optional<StagedRows> staged;
  if (!sources_ascend(sources)) staged.emplace(parts, sizes, sources, first_row, move);
  for (uint32_t b = band_of_row(first_row); b <= band_of_row(last_row); ++b) {
    const uint32_t band_first = b << kBandShift;
    const uint32_t lo = std::max(first_row, band_first);
    const uint32_t hi = std::min(last_row, band_first + kBandRows - 1);
    bool moves = false;
    for (uint32_t r = lo; r <= hi && !moves; ++r) moves = sources[r - first_row] != r - first_row;
    if (!moves) {
      if (changed)
        for (uint32_t r = lo; r <= hi; ++r) record_changes(r, parts[r - first_row], parts[r - first_row], *changed);
      if (staged && staged->last_of_group(hi - first_row)) staged->done_with(hi - first_row);
      continue;
    }

    // How many cells the band will hold.
    const Band* own = before.band(b);
    size_t cells = own ? own->cell_count() : 0;
    for (uint32_t r = lo; r <= hi; ++r) {
      const uint32_t src = sources[r - first_row];
      if (src == r - first_row) continue;
      cells -= sizes[r - first_row];
      if (src != kNoSourceRow) cells += staged ? staged->moved_size(r - first_row) : sizes[src];
    }

    Band fresh;
    fresh.reserve(cells, kBandRows);
    size_t oi = 0;  // the next of the own band's rows
    for (uint32_t k = 0; k < kBandRows; ++k) {
      const uint32_t r = band_first + k;
      const bool has_own = own && oi < own->row_count() && own->row_at(oi) == r;
      const bool in_block = r >= lo && r <= hi;
      if (staged && in_block) {
        // Staged slots are read in no order: those of a row ahead are
        // fetched now, and as building bands counts no references, the
        // fetches of many rows overlap. (Written here, not in a helper of its
        // own, which the compiler would drop as having no effect.)
        const std::span<const CellSlot> ahead = staged->slots_of(r - first_row + kStagedAhead);
        if (!ahead.empty()) {
          __builtin_prefetch(ahead.data());
          __builtin_prefetch(&ahead.back());
        }
        // Finding those slots reads where they were staged, which is kept by
        // source: that is fetched further ahead.
        const uint32_t further = r - first_row + 2 * kStagedAhead;
        if (further < sources.size() && sources[further] != kNoSourceRow)
          __builtin_prefetch(staged->place_of(sources[further]));
      }
      if (!in_block || sources[r - first_row] == r - first_row) {
        if (in_block && changed) record_changes(r, parts[r - first_row], parts[r - first_row], *changed);
        if (has_own) copy_row(fresh, r, *own, own->row_begin(oi), own->row_end(oi));
      } else {
        const uint32_t d = r - first_row;
        const RowPart& mine = parts[d];
        const uint32_t from = sources[d];
        const uint32_t size = from == kNoSourceRow ? 0 : staged ? staged->moved_size(d) : sizes[from];
        const RowPart src = from == kNoSourceRow ? RowPart{} : staged ? staged->part(d, size) : parts[from];
        if (changed) record_changes(r, mine, src, *changed);
        // A stored row of its own has its part found (empty when nothing
        // of it lies in the span): the cells either side of it stay.
        if (has_own) copy_row(fresh, r, *own, own->row_begin(oi), mine.begin);
        if (staged && size)
          staged->append_to(fresh, d, size);
        else if (src.band)
          fresh.append_copies(r, src.slots + src.begin, size, *src.band, first_row + from, move);
        if (has_own) copy_row(fresh, r, *own, mine.end, own->row_end(oi));
      }
      if (has_own) ++oi;
    }
    if (staged && staged->last_of_group(hi - first_row)) staged->done_with(hi - first_row);
    CellStoreAccess::len(store) += fresh.cell_count();
    CellStoreAccess::len(store) -= own ? own->cell_count() : 0;
    CellStoreAccess::replace_band(store, b, std::move(fresh));
  }
}

}  // namespace model
