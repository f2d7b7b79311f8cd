/*
 * Checks that rows with a negative right side are multiplied by -1, which reverses an inequality,
 * while a zero right side leaves its row unchanged.
 */
#include <gtest/gtest.h>

#include "whatif/simplex_rows.h"

namespace whatif {
namespace {

TEST(SimplexRows, SimplexRowsGetNonNegativeRightHandSides) {
  std::vector<ConstraintRow> rows = simplex_normalize_rows({
      {{2, 3}, Relation::GreaterEqual, -6},
      {{1, -1}, Relation::LessEqual, -1},
      {{1, 1}, Relation::Equal, -2},
      {{4, 5}, Relation::LessEqual, 0},
  });
  // 2x + 3y >= -6 becomes -2x - 3y <= 6.
  EXPECT_EQ(rows[0], (ConstraintRow{{-2, -3}, Relation::LessEqual, 6}));
  EXPECT_EQ(rows[1], (ConstraintRow{{-1, 1}, Relation::GreaterEqual, 1}));
  EXPECT_EQ(rows[2], (ConstraintRow{{-1, -1}, Relation::Equal, 2}));
  EXPECT_EQ(rows[3], (ConstraintRow{{4, 5}, Relation::LessEqual, 0}));
}

}  // namespace
}  // namespace whatif
