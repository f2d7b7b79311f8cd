// A rectangle walked one cell at a time.

#include <gtest/gtest.h>

#include <vector>

#include "core/range_cell_walk.h"

namespace {

TEST(RangeCellsNext, WalksRowByRow) {
  struct Case {
    uint32_t top, left, bottom, right;
    std::vector<core::CellRef> cells;
  };
  const Case cases[] = {
      {1, 1, 2, 2, {{1, 1}, {1, 2}, {2, 1}, {2, 2}}},  // B2:C3
      {4, 3, 4, 3, {{4, 3}}},
      {2, 1, 1, 1, {}},  // start row after end row
      {1, 2, 1, 1, {}},  // start column after end column
      {4294967295u, 0, 4294967295u, 1, {{4294967295u, 0}, {4294967295u, 1}}},
  };
  for (const Case& c : cases) {
    core::RangeCellWalk walk = core::range_cells(c.top, c.left, c.bottom, c.right);
    std::vector<core::CellRef> got;
    while (auto cell = core::range_cells_next(walk)) {
      got.push_back(*cell);
      ASSERT_LT(got.size(), 10u);
    }
    EXPECT_EQ(got, c.cells);
    EXPECT_EQ(core::range_cells_next(walk), std::nullopt);
  }
}

}  // namespace
