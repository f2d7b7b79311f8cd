/*
 * Tests an index of row intervals that answers which entries meet a range of rows. New entries
 * wait in a small overflow list, and removed items stay in the sorted part as marked tombstones.
 * Compaction merges both into a fresh sorted array once either grows past its limit, so each test
 * controls when it runs. Queries must give the right answer before and after a compaction.
 */
#include "calc/interval_index.h"

#include <gtest/gtest.h>

#include "index_test_util.h"

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace {

using calc::ColumnEntry;
using calc::ColumnIntervals;

// All three numbers identify an entry: two intervals over the same rows with different dependent
// rows are separate entries.
ColumnEntry entry(uint32_t first, uint32_t last, uint32_t dependent_row) {
  return ColumnEntry{first, last, dependent_row};
}

// Keeps the order in which entries are visited, which some tests compare. Both lo and hi belong to
// the queried range.
std::vector<ColumnEntry> query(const ColumnIntervals& x, uint32_t lo, uint32_t hi) {
  std::vector<ColumnEntry> out;
  calc::interval_query(x, lo, hi, [&](const ColumnEntry& e) { out.push_back(e); });
  return out;
}

// An index whose `n` entries all sit in the sorted part.
ColumnIntervals sorted_index(uint32_t n) {
  ColumnIntervals x;
  for (uint32_t i = 0; i < n; ++i) calc::interval_insert(x, entry(i, i + 5, i));
  // Only more than 32 waiting entries are moved, so for n up to 32 they all remain in the
  // overflow.
  calc::interval_compact(x);
  return x;
}

TEST(IntervalIndex, AnIndexBuiltFromFewEntriesKeepsThemInTheOverflow) {
  for (uint32_t n : {1u, 32u}) {
    ColumnIntervals x = sorted_index(n);
    EXPECT_TRUE(x.items.empty()) << n;
    EXPECT_EQ(x.overflow.size(), n);
  }
  ColumnIntervals x = sorted_index(33);
  EXPECT_EQ(x.items.size(), 33u);
  EXPECT_TRUE(x.overflow.empty());
  EXPECT_EQ(x.removed, calc::LargeVector<uint8_t>(33, 0));
}

TEST(IntervalIndex, MaxEndTreeHoldsTheLargestLastRowBelowEachSlot) {
  ColumnIntervals x;
  // With the row number added, the first five entries end at rows 9, 4, 42, 10 and 16, and the
  // rest end where they start. The first block's maximum, 42, thus comes from its third item and
  // exceeds every later end.
  const std::vector<uint32_t> last_rows = {9, 3, 40, 7, 12};
  for (uint32_t i = 0; i < 40; ++i) {
    calc::interval_insert(x, entry(i, i < last_rows.size() ? last_rows[i] + i : i, i));
  }
  calc::interval_compact(x);
  ASSERT_EQ(x.items.size(), 40u);
  // The five blocks round up to 8 leaves, kept in slots 8 to 15 with the root in slot 1. Leaves 5
  // to 7 cover no items and hold 0.
  ASSERT_EQ(x.max_end.size(), 16u);  // five blocks of eight items: 8 leaves
  for (size_t leaf = 0; leaf < 8; ++leaf) {
    uint32_t want = 0;
    for (size_t i = leaf * 8; i < std::min<size_t>(leaf * 8 + 8, 40); ++i) want = std::max(want, x.items[i].last_row);
    EXPECT_EQ(x.max_end[8 + leaf], want) << leaf;
  }
  for (size_t k = 1; k < 8; ++k) EXPECT_EQ(x.max_end[k], std::max(x.max_end[2 * k], x.max_end[2 * k + 1]));
}

TEST(IntervalIndex, OverflowRebuildsPastThirtyTwoInsertions) {
  struct Case {
    uint32_t inserted;
    bool rebuilt;
  };
  for (const Case& c : {Case{32, false}, Case{33, true}}) {
    ColumnIntervals x = sorted_index(100);
    for (uint32_t i = 0; i < c.inserted; ++i) calc::interval_insert(x, entry(1000 + i, 2000, i));
    EXPECT_EQ(calc::interval_compact(x), c.rebuilt) << c.inserted;
    EXPECT_EQ(x.items.size(), c.rebuilt ? 100u + c.inserted : 100u);
    EXPECT_EQ(x.overflow.size(), c.rebuilt ? 0u : c.inserted);
  }
}

TEST(IntervalIndex, TombstonesRebuildPastTheLargerOfThirtyTwoAndHalfTheItems) {
  struct Case {
    uint32_t items;
    uint32_t removed;
    bool rebuilt;
  };
  // A rebuild needs more tombstones than both 32 and half the items. Of 60 items, half is 30, so
  // 32 decides and the 33rd removal triggers it; of 100, half is 50, so the 51st does.
  const Case cases[] = {{100, 50, false}, {100, 51, true}, {60, 32, false}, {60, 33, true},
                        {66, 33, false},  {66, 34, true},  {65, 33, true}};
  for (const Case& c : cases) {
    ColumnIntervals x = sorted_index(c.items);
    for (uint32_t i = 0; i < c.removed; ++i) calc::interval_remove(x, entry(i, i + 5, i));
    EXPECT_EQ(x.removed_count, c.removed);
    EXPECT_EQ(calc::interval_compact(x), c.rebuilt) << c.items << " " << c.removed;
    if (c.rebuilt) {
      EXPECT_EQ(x.items.size(), c.items - c.removed);
      EXPECT_EQ(x.removed_count, 0u);
      // The removals took the lowest rows, so the first survivor is the entry numbered by the
      // removal count.
      EXPECT_EQ(x.items.front(), entry(c.removed, c.removed + 5, c.removed));
    }
  }
}

TEST(IntervalIndex, InsertingARemovedItemRevivesItInsteadOfDuplicating) {
  ColumnIntervals x = sorted_index(40);
  calc::interval_remove(x, entry(7, 12, 7));
  calc::interval_remove(x, entry(7, 12, 7));  // twice counts once
  EXPECT_EQ(x.removed_count, 1u);
  EXPECT_EQ(query(x, 7, 7).size(), 5u);  // items 2..7 meet row 7; item 7 is removed
  calc::interval_insert(x, entry(7, 12, 7));
  EXPECT_EQ(x.removed_count, 0u);
  EXPECT_TRUE(x.overflow.empty());
  // The entry is live again, so inserting it once more must add nothing.
  calc::interval_insert(x, entry(7, 12, 7));
  EXPECT_TRUE(x.overflow.empty());
  EXPECT_EQ(x.items.size(), 40u);
}

TEST(IntervalIndex, RemovingAnEntryThatIsNowhereChangesNothing) {
  ColumnIntervals x = sorted_index(40);
  calc::interval_insert(x, entry(500, 600, 1));
  const ColumnIntervals before = x;
  calc::interval_remove(x, entry(500, 600, 2));
  // Item 3 is (3, 8, 3); sharing its first row isn't enough to mark it removed.
  calc::interval_remove(x, entry(3, 9, 4));
  EXPECT_EQ(x, before);
  calc::interval_remove(x, entry(500, 600, 1));
  EXPECT_TRUE(x.overflow.empty());
}

TEST(IntervalIndex, QueryVisitsOverflowFirstThenItemsInOrderAndSkipsTombstones) {
  ColumnIntervals x = sorted_index(40);  // entries [i, i+5]
  calc::interval_insert(x, entry(0, 100, 900));
  calc::interval_insert(x, entry(10, 10, 901));
  calc::interval_remove(x, entry(9, 14, 9));
  // Items 5 to 11 touch rows 10 to 11, item 5 by its last row and item 11 by its first; item 9 is
  // left out as a tombstone.
  const std::vector<ColumnEntry> got = query(x, 10, 11);
  const std::vector<ColumnEntry> want = {entry(0, 100, 900), entry(10, 10, 901), entry(5, 10, 5),
                                         entry(6, 11, 6),    entry(7, 12, 7),    entry(8, 13, 8),
                                         entry(10, 15, 10),  entry(11, 16, 11)};
  EXPECT_EQ(got, want);
  EXPECT_EQ(query(x, 60, 70).size(), 1u);  // only the long overflow entry
}

TEST(IntervalIndex, QueriesAgreeWithAScanThroughRandomEdits) {
  calc_test::Random rng(12345);
  ColumnIntervals x;
  // The reference model. A set keeps a repeated entry once, just as the index must.
  std::set<ColumnEntry> live;
  auto random_entry = [&] {
    const uint32_t a = rng.below(300), len = rng.below(3) == 0 ? rng.below(200) : rng.below(8);
    return entry(a, a + len, rng.below(50));
  };
  for (int step = 0; step < 4000; ++step) {
    const unsigned op = rng.below(10);
    if (op < 5) {
      const ColumnEntry e = random_entry();
      calc::interval_insert(x, e);
      live.insert(e);
    } else if (op < 9 && !live.empty()) {
      auto it = live.begin();
      std::advance(it, rng.below(uint32_t(live.size())));
      // The index must read the entry before the erase below invalidates the iterator.
      calc::interval_remove(x, *it);
      live.erase(it);
    } else {
      calc::interval_compact(x);
    }
    if (step % 50 == 0) {
      // Entries end at row 498 at the latest (299 + 199), so some queries lie beyond them all and
      // must come back empty.
      const uint32_t lo = rng.below(520);
      const uint32_t hi = lo + (rng.below(4) == 0 ? rng.below(100) : 0);
      std::vector<ColumnEntry> got = query(x, lo, hi);
      // A query reports the overflow before the items, while the set runs in sorted order, so the
      // result is sorted before comparing.
      std::sort(got.begin(), got.end());
      std::vector<ColumnEntry> want;
      for (const ColumnEntry& e : live) {
        if (e.first_row <= hi && e.last_row >= lo) want.push_back(e);
      }
      ASSERT_EQ(got, want) << "step " << step << " [" << lo << ", " << hi << "]";
    }
  }
}

TEST(IntervalIndex, AssignMatchesInsertingAndCompacting) {
  for (uint32_t n : {0u, 5u, 32u, 33u, 200u}) {
    calc::LargeVector<ColumnEntry> entries;
    for (uint32_t i = 0; i < n; ++i) entries.push_back(entry(i / 3, i / 3 + i % 7, i));
    std::sort(entries.begin(), entries.end());
    ColumnIntervals one_by_one;
    for (const ColumnEntry& e : entries) calc::interval_insert(one_by_one, e);
    calc::interval_compact(one_by_one);
    ColumnIntervals assigned;
    calc::interval_assign(assigned, entries);
    // Compares the whole structure, so a bulk assignment of 32 entries or fewer must also leave
    // them in the overflow.
    EXPECT_EQ(assigned, one_by_one) << n;
  }
}

}  // namespace
