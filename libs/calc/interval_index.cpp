/*
 * Finds the entries that meet a row span without looking at every one. Inserts and removals touch
 * only the overflow set or a tombstone byte, so the sorted items and their tree stay usable until
 * compaction merges the live entries into new items and rebuilds the tree. A query reads the
 * overflow first, then cuts the items to a prefix by first row and lets the tree skip blocks that
 * end too early. The same templates serve both entry types through the functions at the end.
 */
#include "calc/interval_index.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace calc {

namespace {

// An entry sits in items or in overflow, not in both. Inserting one that is already live changes
// nothing, so removed_count stays exact.
template <typename Entry>
void insert_entry(IntervalIndex<Entry>& x, const Entry& entry) {
  auto it = std::lower_bound(x.items.begin(), x.items.end(), entry);
  if (it != x.items.end() && *it == entry) {
    uint8_t& tomb = x.removed[size_t(it - x.items.begin())];
    if (tomb != 0) {
      tomb = 0;
      --x.removed_count;
    }
    return;
  }
  x.overflow.insert(entry);
}

// The item keeps its position and max_end is left alone: the tree may then overstate a block's
// last row, which can cost a wasted scan but hides no live entry. Removing an absent entry does
// nothing.
template <typename Entry>
void remove_entry(IntervalIndex<Entry>& x, const Entry& entry) {
  auto it = std::lower_bound(x.items.begin(), x.items.end(), entry);
  if (it != x.items.end() && *it == entry) {
    uint8_t& tomb = x.removed[size_t(it - x.items.begin())];
    if (tomb == 0) {
      tomb = 1;
      ++x.removed_count;
    }
    return;
  }
  x.overflow.erase(entry);
}

// With 20 items there are 3 blocks, so n is 4 and the leaves are slots 4 to 7, slot 7 staying 0.
// Parents are filled from n - 1 down because each needs both children finished. With at most one
// block, slot 1 is root and leaf at once.
template <typename Entry>
void build_max_end(IntervalIndex<Entry>& x) {
  const size_t blocks = (x.items.size() + kIntervalLeafItems - 1) / kIntervalLeafItems;
  const size_t n = std::bit_ceil(std::max<size_t>(blocks, 1));
  x.max_end.assign(2 * n, 0);
  for (size_t i = 0; i < x.items.size(); ++i) {
    uint32_t& leaf = x.max_end[n + i / kIntervalLeafItems];
    leaf = std::max(leaf, x.items[i].last_row);
  }
  for (size_t k = n - 1; k >= 1; --k) x.max_end[k] = std::max(x.max_end[2 * k], x.max_end[2 * k + 1]);
}

template <typename Entry>
void set_items(IntervalIndex<Entry>& x, LargeVector<Entry> items) {
  x.items = std::move(items);
  x.removed.assign(x.items.size(), 0);
  x.removed_count = 0;
  build_max_end(x);
}

template <typename Entry>
bool compact(IntervalIndex<Entry>& x) {
  const size_t items = x.items.size();
  const size_t removed = x.removed_count;
  // Below 66 items the limit is 32 tombstones, from there on half the items: 100 items are rebuilt
  // once 51 are removed.
  const size_t removed_limit =
      items < 2 * (kMinRemovedBeforeRebuild + 1) ? kMinRemovedBeforeRebuild : items / 2;
  if (x.overflow.size() <= kMaxOverflow && removed <= removed_limit) return false;

  // Live items and the overflow are each sorted and never share an entry;
  // merging them keeps the order without a full sort.
  LargeVector<Entry> live;
  live.reserve(items - removed + x.overflow.size());
  auto overflow_it = x.overflow.begin();
  for (size_t i = 0; i < items; ++i) {
    if (x.removed[i] != 0) continue;
    while (overflow_it != x.overflow.end() && *overflow_it < x.items[i]) live.push_back(*overflow_it++);
    live.push_back(x.items[i]);
  }
  live.insert(live.end(), overflow_it, x.overflow.end());
  live.erase(std::unique(live.begin(), live.end()), live.end());
  x.overflow.clear();
  set_items(x, std::move(live));
  return true;
}

// Up to 32 entries stay in the overflow, leaving items and max_end empty, a state that query tests
// for.
template <typename Entry>
void assign(IntervalIndex<Entry>& x, LargeVector<Entry> sorted) {
  x = IntervalIndex<Entry>{};
  if (sorted.size() <= kMaxOverflow) {
    x.overflow.insert(sorted.begin(), sorted.end());
    return;
  }
  set_items(x, std::move(sorted));
}

template <typename Entry, typename Visit>
void descend(const IntervalIndex<Entry>& x, size_t d, uint32_t lo, size_t k, size_t a, size_t b,
             Visit& visit) {
  // Walks down the tree; only the right child loops, so the call depth stays
  // within the tree's height.
  for (;;) {
    // Node k covers the blocks [a, b); d is in items.
    if (a * kIntervalLeafItems >= d || k >= x.max_end.size()) return;
    if (x.max_end[k] < lo) return;
    if (b - a < 2) {
      const size_t end = std::min({(a + 1) * kIntervalLeafItems, d, x.items.size(), x.removed.size()});
      for (size_t i = a * kIntervalLeafItems; i < end; ++i) {
        if (x.removed[i] == 0 && x.items[i].last_row >= lo) visit(x.items[i]);
      }
      return;
    }
    const size_t m = a + (b - a) / 2;
    // Taking the left half before the right keeps the visits in entry order.
    descend(x, d, lo, 2 * k, a, m, visit);
    // The right half starts at or past d, so none of its items has a first row within the query.
    if (m * kIntervalLeafItems >= d) return;
    k = 2 * k + 1;
    a = m;
  }
}

template <typename Entry, typename Visit>
void query(const IntervalIndex<Entry>& x, uint32_t lo, uint32_t hi, Visit& visit) {
  for (const Entry& e : x.overflow) {
    if (e.first_row > hi) break;  // entry order starts with first_row
    if (e.last_row >= lo) visit(e);
  }
  const auto end = std::partition_point(x.items.begin(), x.items.end(),
                                        [hi](const Entry& e) { return e.first_row <= hi; });
  // The first d items start no later than hi, so only their last rows remain to be tested against
  // lo, which is what the tree speeds up.
  const size_t d = size_t(end - x.items.begin());
  if (d == 0 || x.max_end.size() < 2) return;
  descend(x, d, lo, 1, 0, x.max_end.size() / 2, visit);
}

}  // namespace

void interval_insert(ColumnIntervals& index, const ColumnEntry& entry) { insert_entry(index, entry); }
void interval_insert(AreaIntervals& index, const AreaEntry& entry) { insert_entry(index, entry); }
void interval_remove(ColumnIntervals& index, const ColumnEntry& entry) { remove_entry(index, entry); }
void interval_remove(AreaIntervals& index, const AreaEntry& entry) { remove_entry(index, entry); }
bool interval_compact(ColumnIntervals& index) { return compact(index); }
bool interval_compact(AreaIntervals& index) { return compact(index); }

void interval_assign(ColumnIntervals& index, LargeVector<ColumnEntry> sorted_entries) {
  assign(index, std::move(sorted_entries));
}
void interval_assign(AreaIntervals& index, LargeVector<AreaEntry> sorted_entries) {
  assign(index, std::move(sorted_entries));
}

void interval_query(const ColumnIntervals& index, uint32_t lo, uint32_t hi,
                    formula::FunctionRef<void(const ColumnEntry&)> visit) {
  query(index, lo, hi, visit);
}
void interval_query(const AreaIntervals& index, uint32_t lo, uint32_t hi,
                    formula::FunctionRef<void(const AreaEntry&)> visit) {
  query(index, lo, hi, visit);
}

}  // namespace calc
