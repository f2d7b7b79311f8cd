#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "functions/financial/rate_root.h"

namespace financial_rate_root_test {

using functions::find_rate_root;

TEST(RateRoot, NewtonFromTheGuess) {
  int calls = 0;
  auto f = [&](double r) {
    ++calls;
    return r * r - 0.0625;  // roots at -0.25 and 0.25
  };
  auto root = find_rate_root(f, 0.2);
  ASSERT_TRUE(root.ok());
  EXPECT_NEAR(root.value(), 0.25, 1e-14);
  EXPECT_LT(calls, 40);
  auto other = find_rate_root(f, -0.3);
  ASSERT_TRUE(other.ok());
  EXPECT_NEAR(other.value(), -0.25, 1e-14);
}

// Newton on a cube root moves twice as far from the root at every step, from
// every start; the grid pair (0.2, 0.5) brackets it and 200 halvings find it.
TEST(RateRoot, BisectionWhenEveryStartFails) {
  auto f = [](double r) { return std::cbrt(r - 0.3); };
  auto root = find_rate_root(f, 0.1);
  ASSERT_TRUE(root.ok());
  EXPECT_NEAR(root.value(), 0.3, 1e-15);
}

TEST(RateRoot, NoSignChangeIsAFailure) {
  auto f = [](double r) { return 1 + r * r; };
  EXPECT_FALSE(find_rate_root(f, 0.1).ok());
}

// An objective that is not a number at the guess still lets a start be
// accepted: its size counts as the cap of the tolerance scale. The root lies
// beyond the grid, so only an accepted Newton start can find it.
TEST(RateRoot, UndefinedObjectiveAtTheGuess) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  auto f = [&](double r) { return r == -1 ? nan : r - 2000; };
  auto root = find_rate_root(f, -1);
  ASSERT_TRUE(root.ok());
  EXPECT_NEAR(root.value(), 2000, 1e-9);
}

// A Newton step to -1 or below is pulled back above -1.
TEST(RateRoot, NeverReturnsMinusOneOrBelow) {
  auto f = [](double r) { return r + 1.5; };
  auto root = find_rate_root(f, 0.1);
  EXPECT_TRUE(!root.ok() || root.value() > -1);
}

}  // namespace financial_rate_root_test
