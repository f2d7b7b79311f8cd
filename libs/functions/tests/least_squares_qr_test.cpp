/*
 * Checks a least-squares solver on small matrices whose answers can be worked out by hand. One
 * test compares coefficients and inverse Gram values within 1e-15, and the other checks which
 * columns are kept when some depend on earlier ones.
 */
#include <gtest/gtest.h>

#include <vector>

#include "functions/statistics/least_squares_qr.h"

namespace least_squares_qr_test {

using functions::LeastSquaresQr;
using Real = LeastSquaresQr::Real;

// X = [1 0; 0 1; 1 1]: XᵀX = [2 1; 1 2], whose inverse is [2 −1; −1 2] / 3.
const std::vector<Real> kColumns = {1, 0, 1, 0, 1, 1};

TEST(LeastSquaresQr, SolvesAndInvertsTheGram) {
  // The columns are stored one after another, so with 3 rows and 2 columns they are (1, 0, 1) and
  // (0, 1, 1).
  const LeastSquaresQr qr(kColumns, 3, 2);
  ASSERT_EQ(qr.rank(), 2u);
  const std::vector<Real> y = {1, 2, 3};
  // An exact fit: 1 * (1, 0, 1) + 2 * (0, 1, 1) = (1, 2, 3).
  const std::vector<Real> b = qr.solve(y);
  EXPECT_NEAR(static_cast<double>(b[0]), 1, 1e-15);
  EXPECT_NEAR(static_cast<double>(b[1]), 2, 1e-15);
  // Not a fit through the data: the least-squares point of y = (1, 0, 0).
  const std::vector<Real> off = {1, 0, 0};
  // Here Xᵀy is (1, 0), which picks the first column of the inverse, (2, −1) / 3.
  const std::vector<Real> c = qr.solve(off);
  EXPECT_NEAR(static_cast<double>(c[0]), 2.0 / 3, 1e-15);
  EXPECT_NEAR(static_cast<double>(c[1]), -1.0 / 3, 1e-15);
  const std::vector<Real> diagonal = qr.inverse_gram_diagonal();
  EXPECT_NEAR(static_cast<double>(diagonal[0]), 2.0 / 3, 1e-15);
  EXPECT_NEAR(static_cast<double>(diagonal[1]), 2.0 / 3, 1e-15);
  const std::vector<Real> x = {1, 1};
  // The form sums all four entries of the inverse: (2 − 1 − 1 + 2) / 3.
  EXPECT_NEAR(static_cast<double>(qr.inverse_gram_form(x)), 2.0 / 3, 1e-15);
}

// Which columns are kept: a column is dropped only when it repeats the kept
// columns before it up to its own rounding, whatever its scale.
TEST(LeastSquaresQr, DropsOnlyRepeatedColumns) {
  struct Case {
    std::vector<Real> columns;
    size_t n, k;
    std::vector<bool> kept;
    const char* note;
  } cases[] = {
      {{1, 0, 1, 0, 1, 1, 1, 1, 2}, 3, 3, {true, true, false}, "the sum of the first two"},
      {{1, 0, 1, 2, 0, 2, 0, 1, 1}, 3, 3, {true, false, true}, "twice the first, between two kept"},
      {{0, 0, 0, 1, 2, 3}, 3, 2, {false, true}, "a column of zeros"},
      {{1, 0, 1, 0, 1e-12L, 1e-12L}, 3, 2, {true, true}, "tiny but independent"},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9}, 2, 3, {true, true, false}, "more columns than rows"},
  };
  for (const Case& c : cases) {
    const LeastSquaresQr qr(c.columns, c.n, c.k);
    size_t rank = 0;
    for (size_t j = 0; j < c.k; ++j) {
      EXPECT_EQ(qr.kept(j), c.kept[j]) << c.note << ", column " << j;
      rank += c.kept[j] ? 1 : 0;
    }
    EXPECT_EQ(qr.rank(), rank) << c.note;
    const std::vector<Real> y(c.n, 1);
    // Solving must also work when the rank is below k.
    const std::vector<Real> b = qr.solve(y);
    for (size_t j = 0; j < c.k; ++j) {
      if (!c.kept[j]) EXPECT_EQ(b[j], 0) << c.note << ": a dropped column's coefficient is 0";
    }
  }
}

}  // namespace least_squares_qr_test
