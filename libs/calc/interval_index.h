#pragma once

// IntervalIndex: finds every entry whose row span meets a queried row span.
//
// Entries live either in a sorted part, searched through an implicit binary
// tree of the largest last row below each node, or in a small ordered
// overflow set that takes new entries between compactions, so that an edit
// never re-sorts a large index. Removal from the sorted part is a tombstone;
// compaction re-sorts only when the overflow or the tombstones grow past
// their limits.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "calc/eval_types.h"
#include "calc/large_alloc.h"
#include "formula/function_ref.h"

namespace calc {

// One column of a precedent rectangle at most 64 columns wide.
struct ColumnEntry {
  uint32_t first_row = 0;
  uint32_t last_row = 0;
  uint32_t dependent = 0;  // the formula id of the cell that reads the span

  friend constexpr bool operator==(const ColumnEntry&, const ColumnEntry&) = default;
  friend constexpr std::strong_ordering operator<=>(const ColumnEntry&, const ColumnEntry&) = default;
};

// A precedent rectangle 65 columns wide or wider, kept whole. Its interval is
// the row span; the queries test the columns.
struct AreaEntry {
  uint32_t first_row = 0;
  uint32_t last_row = 0;
  uint32_t first_col = 0;
  uint32_t last_col = 0;
  uint32_t dependent = 0;  // formula id

  friend constexpr bool operator==(const AreaEntry&, const AreaEntry&) = default;
  friend constexpr std::strong_ordering operator<=>(const AreaEntry&, const AreaEntry&) = default;
};

template <typename Entry>
struct IntervalIndex {
  // The sorted part as of the last compaction: entry order, no duplicates.
  LargeVector<Entry> items;
  // One byte per item: 1 when the item has been removed since.
  LargeVector<uint8_t> removed;
  // Implicit tree over blocks of kIntervalLeafItems items, 2n slots for n
  // the smallest power of two not below the block count (at least 1): slot
  // n + i holds the largest last row of block i, slot k the larger of slots
  // 2k and 2k + 1, slot 0 unused. Blocks rather than single items keep the
  // tree an eighth of the size; a query scans the few items of a block.
  LargeVector<uint32_t> max_end;
  size_t removed_count = 0;
  // Entries added since the last compaction that are not among `items`.
  std::set<Entry> overflow;

  friend bool operator==(const IntervalIndex&, const IntervalIndex&) = default;
};

inline constexpr size_t kIntervalLeafItems = 8;

using ColumnIntervals = IntervalIndex<ColumnEntry>;
using AreaIntervals = IntervalIndex<AreaEntry>;

// Compaction re-sorts when the overflow holds more entries than this...
inline constexpr size_t kMaxOverflow = 32;
// ...or when more items than max(this, half the items) are tombstones.
inline constexpr size_t kMinRemovedBeforeRebuild = 32;

// Revives an equal tombstoned item, or adds the entry to the overflow.
void interval_insert(ColumnIntervals& index, const ColumnEntry& entry);
void interval_insert(AreaIntervals& index, const AreaEntry& entry);

// Tombstones an equal item, else drops the entry from the overflow.
void interval_remove(ColumnIntervals& index, const ColumnEntry& entry);
void interval_remove(AreaIntervals& index, const AreaEntry& entry);

// Re-sorts the index when its overflow or tombstones are past their limits.
// True when it did.
bool interval_compact(ColumnIntervals& index);
bool interval_compact(AreaIntervals& index);

// Whether the index holds no live entry (and may be dropped).
template <typename Entry>
bool interval_is_empty(const IntervalIndex<Entry>& index) {
  return index.items.size() == index.removed_count && index.overflow.empty();
}

// Fills an empty index from entries sorted in entry order without
// duplicates, leaving it as inserting them one by one and compacting would.
void interval_assign(ColumnIntervals& index, LargeVector<ColumnEntry> sorted_entries);
void interval_assign(AreaIntervals& index, LargeVector<AreaEntry> sorted_entries);

// Calls `visit` for every live entry with first_row <= hi and last_row >= lo:
// overflow entries in entry order first, then sorted items in order.
void interval_query(const ColumnIntervals& index, uint32_t lo, uint32_t hi,
                    formula::FunctionRef<void(const ColumnEntry&)> visit);
void interval_query(const AreaIntervals& index, uint32_t lo, uint32_t hi,
                    formula::FunctionRef<void(const AreaEntry&)> visit);

}  // namespace calc
