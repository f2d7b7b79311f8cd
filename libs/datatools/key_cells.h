#pragma once

// The stored cells of a block's key columns, read in as few walks as the
// columns allow: a sort or duplicate removal reads every key cell of up to a
// million rows, and each walk streams the rows' cells through the cache.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <span>

#include "core/cell_ref.h"
#include "model/cell_walk.h"

namespace datatools {

// Calls `visit(key, cursor)` for every stored cell of rows first..last in
// each key column (`columns[key]`, in any order, repeats allowed). Columns
// lying close together are read in one walk across them; others one walk
// each. Within one key, rows come in ascending order.
template <typename Visit>
void for_each_key_cell(const model::CellStore& cells, uint32_t first, uint32_t last,
                       std::span<const uint32_t> columns, Visit&& visit) {
  if (columns.empty()) return;
  // Beyond this many columns between them, the cells in between cost more
  // to pass over than a walk of their own.
  constexpr uint32_t kOneWalkSpan = 16;
  const auto [lo, hi] = std::minmax_element(columns.begin(), columns.end());
  if (*hi - *lo < kOneWalkSpan && columns.size() <= 64) {
    // Per column of the walk, the keys reading it, as bits.
    std::array<uint64_t, kOneWalkSpan> keys_at{};
    for (size_t key = 0; key < columns.size(); ++key) keys_at[columns[key] - *lo] |= uint64_t(1) << key;
    for (model::CellCursor c(cells, core::RangeRef{{first, *lo}, {last, *hi}}); !c.done(); c.advance())
      for (uint64_t keys = keys_at[c.col() - *lo]; keys != 0; keys &= keys - 1)
        visit(size_t(std::countr_zero(keys)), c);
    return;
  }
  for (size_t key = 0; key < columns.size(); ++key)
    for (model::CellCursor c(cells, core::RangeRef{{first, columns[key]}, {last, columns[key]}}); !c.done();
         c.advance())
      visit(key, c);
}

}  // namespace datatools
