/*
 * Pins down the types that carry cell addresses: the order and hash of CellKey, the geometry of
 * RefArea and the growth, copying and equality of RefList. The brace initialisers rely on field
 * order, which is sheet, row, column for a key and first row, first column, last row, last column,
 * sheet for an area.
 */
#include "calc/eval_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace {

using calc::CellKey;
using calc::RefArea;
using calc::RefList;

TEST(CellKey, OrdersBySheetThenRowThenColumn) {
  std::vector<CellKey> keys = {{1, 0, 0}, {0, 5, 0}, {0, 2, 9}, {0, 2, 3}, {2, 0, 1}, {0, 0, 16383}};
  std::sort(keys.begin(), keys.end());
  const std::vector<CellKey> want = {{0, 0, 16383}, {0, 2, 3}, {0, 2, 9}, {0, 5, 0}, {1, 0, 0}, {2, 0, 1}};
  EXPECT_EQ(keys, want);
}

TEST(CellKey, HashSeparatesNeighbouringCells) {
  std::unordered_set<size_t> hashes;
  calc::CellKeyHash h;
  for (uint64_t s = 0; s < 3; ++s)
    for (uint32_t r = 0; r < 100; ++r)
      for (uint32_t c = 0; c < 30; ++c) hashes.insert(h(CellKey{s, r, c}));
  // All 9000 keys must hash differently; a single collision fails the test.
  EXPECT_EQ(hashes.size(), 3u * 100 * 30);
}

TEST(RefList, HoldsOneAreaInlineAndKeepsOrderWhenGrowing) {
  RefList list;
  EXPECT_TRUE(list.empty());
  const RefArea a = RefArea::cell(0, 1, 2), b{0, 0, 3, 3, 1}, c = RefArea::cell(2, 9, 9);
  list.push_back(a);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.front(), a);
  list.push_back(b);
  list.push_back(c);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], a);
  EXPECT_EQ(list[1], b);
  EXPECT_EQ(list[2], c);
  RefList copy = list;
  EXPECT_EQ(copy, list);
  RefList other(a);
  other.append(list);
  // Appending keeps duplicates: a is there twice, so c lands at index 3.
  EXPECT_EQ(other.size(), 4u);
  EXPECT_EQ(other[3], c);
  EXPECT_FALSE(other == list);
}

TEST(RefArea, Geometry) {
  const RefArea r{2, 1, 4, 3, 7};
  // Both bounds are inclusive, so rows 2 to 4 count as 3.
  EXPECT_EQ(r.rows(), 3u);
  EXPECT_EQ(r.cols(), 3u);
  EXPECT_EQ(r.cell_count(), 9u);
  EXPECT_FALSE(r.is_single_cell());
  EXPECT_EQ(RefArea::from_range(7, r.range()), r);
  const RefArea whole{0, 0, core::kLastRow, core::kLastCol, 0};
  // The cast makes the multiplication 64 bits wide.
  EXPECT_EQ(whole.cell_count(), uint64_t(core::kMaxRows) * core::kMaxCols);
}

}  // namespace
