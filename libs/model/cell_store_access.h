#pragma once

// Internal to the cell store's own sources: direct access to its groups.

#include <span>

#include "model/cell_store.h"

namespace model {

struct CellStoreAccess {
  using Group = CellStore::Group;
  static constexpr uint32_t kGroupShift = CellStore::kGroupShift;
  static constexpr uint32_t kGroupBands = CellStore::kGroupBands;

  static const std::vector<Cow<Group>>& groups(const CellStore& s) { return s.groups_; }
  static size_t& len(CellStore& s) { return s.len_; }

  // The band at `index` made private, created when `create` is set; null
  // when absent and not created.
  static Band* band_for_write(CellStore& s, uint32_t index, bool create);
  // Merges cells sorted row-major with unique positions, all inside the
  // band at `index`, creating the band when absent. A band still shared with
  // another store is read where it is instead of being copied and then
  // merged. Returns the number of new positions.
  static size_t merge_into_band(CellStore& s, uint32_t index, std::span<TakenCell> cells);
  // Moves the band's cells inside the rectangle to `out` in row-major
  // order; a band still shared with another store is read where it is.
  static void take_from_band(CellStore& s, uint32_t index, const core::RangeRef& rect,
                             std::vector<TakenCell>& out);
  // Puts `band` in place of the band at `index` (none when it is empty),
  // leaving the band it replaces to its other holders.
  static void replace_band(CellStore& s, uint32_t index, Band&& band);
  // Drops the band at `index` when it holds no cell.
  static void drop_if_empty(CellStore& s, uint32_t index);
};

}  // namespace model
