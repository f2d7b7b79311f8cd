/*
 * Pins how zero-based rows and columns become A1 text: rows 2 to 9 of column 1 give B3:B10, and
 * one row gives B5, not B5:B5.
 */
#include <gtest/gtest.h>

#include "formula/autosum.h"

namespace formula {
namespace {

TEST(AutoSum, AutoSumFormulas) {
  const uint32_t columns[] = {1, 3};
  std::vector<AutoSumFormula> sums = autosum_formulas("SUM", 10, 9, 2, columns);
  ASSERT_EQ(sums.size(), 2u);
  EXPECT_EQ(sums[0].formula, "=SUM(B3:B10)");
  EXPECT_EQ(sums[0].target, (core::CellRef{10, 1}));
  EXPECT_EQ(sums[1].formula, "=SUM(D3:D10)");
  EXPECT_EQ(autosum_formulas("AVERAGE", 5, 4, 4, std::span(columns, 1))[0].formula, "=AVERAGE(B5)");
}

}  // namespace
}  // namespace formula
