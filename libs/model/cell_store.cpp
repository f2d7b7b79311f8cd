/*
 * Finds, writes and removes cells in a two-level tree of shared groups and bands. A row picks its
 * band, the band index picks a group and a bit in it, and the group's `present` mask lets walks
 * jump over gaps. Lookups go through const pointers and copy nothing, while writes unshare the
 * group first and the band second. Setting, removing and taking cells keep the stored count in
 * step, and removal drops bands left empty, which the bounds computation relies on.
 */
#include "model/cell_store.h"

#include <algorithm>
#include <bit>

#include "model/cell_store_access.h"

namespace model {

// ---- CellStore ------------------------------------------------------------

size_t CellStore::band_count_for_testing() const {
  size_t n = 0;
  for (const auto& g : groups_)
    if (g) n += size_t(std::popcount(g->present));
  return n;
}

const Band* CellStore::band(uint32_t index) const {
  // Row 5000 lies in band 78, which is bit 14 of group 1.
  const uint32_t g = index >> kGroupShift;
  if (g >= groups_.size() || !groups_[g]) return nullptr;
  return groups_[g]->bands[index & (kGroupBands - 1)].get();
}

uint32_t CellStore::next_band(uint32_t from) const {
  for (uint32_t g = from >> kGroupShift; g < groups_.size(); ++g) {
    if (!groups_[g]) continue;
    uint64_t mask = groups_[g]->present;
    // Only the starting group is cut: from band 70, group 1 loses bits 0 to 5, and later groups
    // are searched whole.
    if (g == from >> kGroupShift) mask &= ~uint64_t(0) << (from & (kGroupBands - 1));
    if (mask) return (g << kGroupShift) | uint32_t(std::countr_zero(mask));
  }
  return kNoBand;
}

uint32_t CellStore::prev_band(uint32_t from) const {
  if (groups_.empty()) return kNoBand;
  // Clamped so that UINT32_MAX can mean the end; a clamped start no longer matches the group of
  // `from` and is searched whole.
  uint32_t g = std::min<uint32_t>(from >> kGroupShift, uint32_t(groups_.size() - 1));
  for (;; --g) {
    if (groups_[g]) {
      uint64_t mask = groups_[g]->present;
      if (g == from >> kGroupShift) {
        const uint32_t bit = from & (kGroupBands - 1);
        // Bit 63 keeps the whole mask, since shifting a 64-bit value by 64 is undefined.
        if (bit < 63) mask &= (uint64_t(1) << (bit + 1)) - 1;
      }
      if (mask) return (g << kGroupShift) | uint32_t(63 - std::countl_zero(mask));
    }
    if (g == 0) return kNoBand;
  }
}

bool CellStore::shares_band_for_testing(const CellStore& other, uint32_t index) const {
  return band(index) == other.band(index);
}

// Returns a band the store holds alone, unsharing its group and then the band itself. With
// `create` false an absent band gives null, and the mask is read before mut() so that a miss
// copies no shared group. With it true the missing group and band are made, and the caller must
// put a cell in or an empty band stays behind.
Band* CellStoreAccess::band_for_write(CellStore& s, uint32_t index, bool create) {
  const uint32_t g = index >> kGroupShift;
  const uint32_t b = index & (kGroupBands - 1);
  if (g >= s.groups_.size()) {
    if (!create) return nullptr;
    s.groups_.resize(g + 1);
  }
  Cow<Group>& group_slot = s.groups_[g];
  if (!group_slot) {
    if (!create) return nullptr;
    group_slot = Cow<Group>::make();
  } else if (!create && !(group_slot->present & (uint64_t(1) << b))) {
    return nullptr;
  }
  Group& group = group_slot.mut();
  Cow<Band>& band_slot = group.bands[b];
  if (!band_slot) {
    band_slot = new_band();
    group.present |= uint64_t(1) << b;
    // A sheet filled in row order makes each band about as large as the one
    // above it, with as many formulas: sizing the new band like that one
    // saves every regrowth.
    if (index > 0) {
      if (const Band* above = s.band(index - 1)) {
        Band& fresh = band_make_mut(band_slot);
        fresh.reserve(above->cell_count(), above->row_count(), above->formula_count());
        return &fresh;
      }
    }
  }
  return &band_make_mut(band_slot);
}

// Returns the number of cells added and leaves len_ untouched.
size_t CellStoreAccess::merge_into_band(CellStore& s, uint32_t index, std::span<TakenCell> cells) {
  const uint32_t g = index >> kGroupShift;
  const uint32_t b = index & (kGroupBands - 1);
  if (g < s.groups_.size() && s.groups_[g] && (s.groups_[g]->present & (uint64_t(1) << b))) {
    // mut() has to come before use_count(): a band in a shared group can have that group as its
    // single holder, and only copying the group adds the second.
    Cow<Band>& slot = s.groups_[g].mut().bands[b];
    if (slot.use_count() > 1) {
      Band merged;
      const size_t added = merged.merge_copy_of(*slot, cells);
      slot.set(std::move(merged));
      return added;
    }
  }
  return band_for_write(s, index, true)->merge(cells);
}

// The band must exist, since its group and slot are used unchecked. A shared band is left alone:
// what remains is built into a new one while the taken cells go to `out`.
void CellStoreAccess::take_from_band(CellStore& s, uint32_t index, const core::RangeRef& rect,
                                     std::vector<TakenCell>& out) {
  const uint32_t g = index >> kGroupShift;
  const uint32_t b = index & (kGroupBands - 1);
  Cow<Band>& slot = s.groups_[g].mut().bands[b];
  if (slot.use_count() > 1) {
    Band rest;
    rest.take_rect_copy_of(*slot, rect.start.row, rect.end.row, rect.start.col, rect.end.col, out);
    slot.set(std::move(rest));
    return;
  }
  band_make_mut(slot).take_rect(rect.start.row, rect.end.row, rect.start.col, rect.end.col, out);
}

void CellStoreAccess::replace_band(CellStore& s, uint32_t index, Band&& band) {
  const uint32_t g = index >> kGroupShift;
  const uint32_t b = index & (kGroupBands - 1);
  // Putting an empty band where there is no group would change nothing, so no group is made for
  // it.
  if (band.empty() && (g >= s.groups_.size() || !s.groups_[g])) return;
  if (g >= s.groups_.size()) s.groups_.resize(g + 1);
  if (!s.groups_[g]) s.groups_[g] = Cow<Group>::make();
  Group& group = s.groups_[g].mut();
  group.bands[b].set(std::move(band));
  group.present |= uint64_t(1) << b;
  // An empty band was stored like any other just above; this clears its slot and bit again.
  drop_if_empty(s, index);
}

void CellStoreAccess::drop_if_empty(CellStore& s, uint32_t index) {
  const uint32_t g = index >> kGroupShift;
  const uint32_t b = index & (kGroupBands - 1);
  if (g >= s.groups_.size() || !s.groups_[g]) return;
  const Cow<Band>& band = s.groups_[g]->bands[b];
  if (!band || !band->empty()) return;
  // From here on the slot is reached through `group`, as mut() may have moved the store to a copy
  // and left `band` referring to the old group.
  Group& group = s.groups_[g].mut();
  group.bands[b].reset();
  group.present &= ~(uint64_t(1) << b);
  // Empty groups at the end are popped, so the last entry left holds a band, while a gap in the
  // middle stays as an empty slot.
  if (group.present == 0) {
    s.groups_[g].reset();
    while (!s.groups_.empty() && !s.groups_.back()) s.groups_.pop_back();
  }
}

// ---- Views ------------------------------------------------------------------

const Formula* CellMut::formula() const {
  const CellSlot& s = band_->slots()[slot_];
  if (!s.has_formula()) return nullptr;
  // Formulas are kept apart from the slots and found by row and column.
  return band_->formula_at(row_, s.col())->get();
}

FormulaPtr CellMut::formula_ptr() const {
  const CellSlot& s = band_->slots()[slot_];
  if (!s.has_formula()) return nullptr;
  return *band_->formula_at(row_, s.col());
}

CellView CellMut::view() const {
  const CellSlot& s = band_->slots()[slot_];
  return CellView(&s, s.has_formula() ? band_->formula_at(row_, s.col()) : nullptr);
}

// ---- Lookups --------------------------------------------------------------

CellView find_cell(const CellStore& store, uint32_t row, uint32_t col) {
  const Band* band = store.band(band_of_row(row));
  if (!band) return {};
  const size_t slot = band->find_slot(row, col);
  if (slot == SIZE_MAX) return {};
  const CellSlot& s = band->slots()[slot];
  return CellView(&s, s.has_formula() ? band->formula_at(row, col) : nullptr);
}

bool cell_has_content(const CellStore& store, uint32_t row, uint32_t col) {
  CellView c = find_cell(store, row, col);
  return c && c.has_content();
}

// ---- Copy on write ----------------------------------------------------------

Band& band_make_mut(Cow<Band>& slot) { return slot.mut(); }

Cow<Band> new_band() { return Cow<Band>::make(); }

CellMut cell_mut(CellStore& store, uint32_t row, uint32_t col) {
  const Band* shared = store.band(band_of_row(row));
  // Tested on the band as it is, because asking for a writable one would already copy it.
  if (!shared || shared->find_slot(row, col) == SIZE_MAX) return {};
  Band* band = CellStoreAccess::band_for_write(store, band_of_row(row), false);
  return CellMut(band, row, band->find_slot(row, col));
}

CellMut cell_mut_at(CellStore& store, uint32_t row, size_t slot) {
  Band* band = CellStoreAccess::band_for_write(store, band_of_row(row), false);
  return band != nullptr ? CellMut(band, row, slot) : CellMut();
}

// ---- Writes ---------------------------------------------------------------

bool cell_store_set(CellStore& store, uint32_t row, uint32_t col, Cell cell) {
  if (row > core::kLastRow || col > core::kLastCol) return false;
  if (cell_is_empty(cell)) {
    remove_cell(store, row, col);
    return true;
  }
  Band* band = CellStoreAccess::band_for_write(store, band_of_row(row), true);
  // set() reports whether the position was new; a replaced cell must not count twice.
  if (band->set(row, col, std::move(cell))) ++CellStoreAccess::len(store);
  return true;
}

std::optional<Cell> remove_cell(CellStore& store, uint32_t row, uint32_t col) {
  const Band* shared = store.band(band_of_row(row));
  if (!shared || shared->find_slot(row, col) == SIZE_MAX) return std::nullopt;
  Band* band = CellStoreAccess::band_for_write(store, band_of_row(row), false);
  const size_t ri = band->find_row(row);
  Cell out = band->remove_at(ri, band->find_slot(row, col));
  --CellStoreAccess::len(store);
  // Comes last, because it may free what `band` points to.
  CellStoreAccess::drop_if_empty(store, band_of_row(row));
  return out;
}

std::vector<TakenCell> take_cells_in_range(CellStore& store, const core::RangeRef& rect) {
  std::vector<TakenCell> taken;
  if (rect.start.row > rect.end.row || rect.start.col > rect.end.col) return taken;
  const uint32_t last_band = band_of_row(rect.end.row);
  // Counted first: a large take then fills one allocation instead of
  // growing through every doubling.
  std::vector<std::pair<uint32_t, size_t>> bands;
  size_t total = 0;
  for (uint32_t b = store.next_band(band_of_row(rect.start.row)); b != kNoBand && b <= last_band;
       b = store.next_band(b + 1)) {
    const Band* band = store.band(b);
    size_t count = 0;
    for (size_t i = band->lower_row(rect.start.row); i < band->row_count() && band->row_at(i) <= rect.end.row;
         ++i) {
      auto slots = band->row_slots(i);
      // Slots are sorted by column, so two binary searches count a row's hits: columns 2, 5 and 9
      // with span 3 to 9 give 2.
      auto from = std::lower_bound(slots.begin(), slots.end(), rect.start.col,
                                   [](const CellSlot& s, uint32_t c) { return s.col() < c; });
      auto to = std::upper_bound(from, slots.end(), rect.end.col,
                                 [](uint32_t c, const CellSlot& s) { return c < s.col(); });
      count += size_t(to - from);
    }
    // Bands with nothing inside the rectangle stay untouched (and shared).
    if (count == 0) continue;
    bands.emplace_back(b, count);
    total += count;
  }
  taken.reserve(total);
  // Goes through the recorded indexes in ascending order, which keeps `taken` row-major across
  // bands.
  for (const auto& [b, count] : bands) {
    CellStoreAccess::take_from_band(store, b, rect, taken);
    CellStoreAccess::len(store) -= count;
    CellStoreAccess::drop_if_empty(store, b);
  }
  return taken;
}

std::optional<core::RangeRef> cells_bounds(const CellStore& store) {
  const uint32_t first = store.next_band(0);
  if (first == kNoBand) return std::nullopt;
  const uint32_t last = store.prev_band(UINT32_MAX);
  core::RangeRef r;
  // Reading the first row unchecked relies on no empty band being stored.
  r.start.row = store.band(first)->row_at(0);
  const Band* lb = store.band(last);
  r.end.row = lb->row_at(lb->row_count() - 1);
  // Starts inverted so that the first row visited replaces both ends; rows spanning columns 3 to 7
  // and 5 to 9 give 3 to 9.
  r.start.col = UINT32_MAX;
  r.end.col = 0;
  for (uint32_t b = first; b != kNoBand; b = store.next_band(b + 1)) {
    const Band* band = store.band(b);
    for (size_t i = 0; i < band->row_count(); ++i) {
      auto slots = band->row_slots(i);
      r.start.col = std::min(r.start.col, slots.front().col());
      r.end.col = std::max(r.end.col, slots.back().col());
    }
    if (b == last) break;
  }
  return r;
}

}  // namespace model
