/*
 * Checks that an edit range includes the border cells of its rectangles, that lying in one of
 * several is enough, and that a range without rectangles contains nothing.
 */
#include <gtest/gtest.h>

#include "model/protection.h"

namespace {

TEST(EditRange, ContainsIsInclusive) {
  model::EditRange r;
  r.ranges = {core::RangeRef{{1, 1}, {2, 2}}};  // B2:C3
  struct Case {
    uint32_t row, col;
    bool inside;
  } cases[] = {{1, 1, true},  {2, 2, true},  {1, 2, true}, {3, 1, false},
               {0, 1, false}, {1, 0, false}, {2, 3, false}};
  for (const auto& c : cases)
    EXPECT_EQ(model::edit_range_contains(r, c.row, c.col), c.inside) << c.row << "," << c.col;

  // A lone cell, A11, well apart from the first rectangle.
  r.ranges.push_back(core::RangeRef{{10, 0}, {10, 0}});
  EXPECT_TRUE(model::edit_range_contains(r, 10, 0));
  EXPECT_FALSE(model::edit_range_contains(model::EditRange{}, 0, 0));
}

}  // namespace
