/*
 * Runs the goal search on plain C++ functions instead of a workbook, so iteration counts and end
 * points can be checked directly. Each function returns the distance from the goal, and the search
 * tries to bring it to zero. The cases cover convergence, a capped step, an exhausted iteration
 * budget and inputs that give NaN.
 */
#include "whatif/goal_seek.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace whatif {
namespace {

TEST(GoalSeekSearch, LinearRootFromZeroTakesTwoIterations) {
  auto f = [](double x) { return 2 * x - 3; };
  const GoalSeekResult r = goal_seek_search(0, f, 100, 0.001);
  EXPECT_TRUE(r.converged);
  EXPECT_EQ(r.iterations, 2u);
  EXPECT_NEAR(r.value, 1.5, 1e-9);
}

TEST(GoalSeekSearch, FarRootCutsTheFirstSecantStepToItsLimit) {
  std::vector<double> xs;
  auto f = [&](double x) {
    xs.push_back(x);
    return x - 1000;
  };
  const GoalSeekResult r = goal_seek_search(0, f, 100, 0.001);
  ASSERT_GE(xs.size(), 3u);
  EXPECT_EQ(xs[0], 0);
  EXPECT_EQ(xs[1], 0.01);
  // The secant through 0 and 0.01 points straight at 1000, yet the third trial moves only 2, from
  // 0.01 to 2.01.
  EXPECT_DOUBLE_EQ(xs[2], 2.01);
  EXPECT_TRUE(r.converged);
  EXPECT_NEAR(r.value, 1000, 0.001);
  EXPECT_GT(r.iterations, 2u);
}

TEST(GoalSeekSearch, EndingsByBudgetAndTarget) {
  struct Case {
    const char* name;
    double start;
    uint32_t max_iterations;
    double tolerance;
    uint32_t iterations;
    bool converged;
  };
  auto square = [](double x) { return x * x + 1; };  // never reaches 0
  const Case cases[] = {
      {"unreachable", 3, 100, 0.001, 100, false},
      {"one iteration allowed", 3, 1, 0.001, 1, false},
      {"no iterations allowed", 3, 0, 0.001, 1, false},
      {"non-positive tolerance means 0.001", 3, 100, 0, 100, false},
      {"capped at ten thousand", 3, 50'000, 0.001, 10'000, false},
  };
  for (const Case& c : cases) {
    const GoalSeekResult r = goal_seek_search(c.start, square, c.max_iterations, c.tolerance);
    EXPECT_EQ(r.iterations, c.iterations) << c.name;
    EXPECT_EQ(r.converged, c.converged) << c.name;
  }
  const GoalSeekResult near_zero = goal_seek_search(3, square, 100, 0.001);
  // With no root to find, the result is still a close point: x * x + 1 is smallest at 0.
  EXPECT_NEAR(near_zero.value, 0, 0.05);

  // The start already gives -0.0005, inside the tolerance of 0.001, so it is returned unchanged.
  const GoalSeekResult already = goal_seek_search(
      4, [](double x) { return x - 4.0005; }, 100, 0.001);
  EXPECT_EQ(already.iterations, 0u);
  EXPECT_TRUE(already.converged);
  EXPECT_EQ(already.value, 4);
}

TEST(GoalSeekSearch, BacksOffFromPointsWithoutANumber) {
  // Errors (NaN) for x above 5; the root is at 4.
  auto f = [](double x) { return x > 5 ? std::nan("") : x - 4; };
  const GoalSeekResult r = goal_seek_search(4.5, f, 100, 1e-9);
  EXPECT_TRUE(r.converged);
  EXPECT_NEAR(r.value, 4, 1e-9);
  // The start itself gives NaN here, so only a finite result is required, not convergence.
  const GoalSeekResult from_error = goal_seek_search(8, f, 100, 1e-6);
  EXPECT_TRUE(std::isfinite(from_error.value));
}

}  // namespace
}  // namespace whatif
