/*
 * Checks the simplex layer from the outside in: row normalisation, whole solves against outcomes
 * known by hand, then single iterations and pivots on small tableaus. The table of cases runs
 * through one parameterised test that supplies ample work, while separate tests set the work count
 * themselves to see when a solve gives up. Tableau rows keep the right side in their last column.
 */
#include "solver/simplex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "solver/tests/closed_form.h"

namespace solver {
namespace {

using testing::kInf;
// Large enough that no small model here runs out of work.
constexpr uint64_t kPlenty = 2'000'000'000;

// Covers each relation with a negative right side, plus a right side of 0, which must stay as it
// is because it already meets the rule of zero or more.
TEST(SimplexRows, NegativeRightSidesAreNegatedWithTheirRelation) {
  std::vector<LinearRow> rows = simplex_normalize_rows({
      {{2, 3}, Relation::GreaterEqual, -6},
      {{1, -1}, Relation::LessEqual, -1},
      {{1, 1}, Relation::Equal, -2},
      {{4, 5}, Relation::LessEqual, 0},
  });
  EXPECT_EQ(rows[0], (LinearRow{{-2, -3}, Relation::LessEqual, 6}));
  EXPECT_EQ(rows[1], (LinearRow{{-1, 1}, Relation::GreaterEqual, 1}));
  EXPECT_EQ(rows[2], (LinearRow{{-1, -1}, Relation::Equal, 2}));
  EXPECT_EQ(rows[3], (LinearRow{{4, 5}, Relation::LessEqual, 0}));
}

// One model with its bounds and expected outcome. The objective and point matter only when none is
// NoPoint::None; an empty point leaves the solution unchecked, as in "phase one", where each split
// of x + y = 2 costs the same.
struct SimplexCase {
  const char* name;
  LinearModel model;
  std::vector<double> lower;
  std::vector<double> upper;
  NoPoint none;
  double objective;
  std::vector<double> point;  // checked when not empty
};

class SimplexCases : public ::testing::TestWithParam<SimplexCase> {};

TEST_P(SimplexCases, SolvesToTheKnownOutcome) {
  // A copy is needed because the parameter is const and solve_simplex draws down the model's work.
  SimplexCase c = GetParam();
  // The cases leave work at its initial 0, which would stop the solve before its first pivot.
  c.model.work = kPlenty;
  SolveOutcome out = solve_simplex(c.model, c.lower, c.upper);
  ASSERT_EQ(out.none, c.none) << c.name;
  // Unbounded and infeasible cases end here, since they have no point or objective to compare.
  if (!out.has_point()) return;
  EXPECT_TRUE(out.finished);
  EXPECT_NEAR(out.objective, c.objective, 1e-9) << c.name;
  for (size_t j = 0; j < c.point.size(); ++j)
    EXPECT_NEAR(out.point[j], c.point[j], 1e-9) << c.name << " x" << j;
}

// Each case isolates one kind of bound, relation or failure. In "boxed with offset" x is capped at
// 3, x + y <= 4 then leaves y = 1, and the cost is -3·3 - 2·1 = -11.
INSTANTIATE_TEST_SUITE_P(
    Models, SimplexCases,
    ::testing::Values(SimplexCase{"phase one",
                                  {{1, 1}, {{{1, 1}, Relation::GreaterEqual, 2}}},
                                  {0, 0},
                                  {kInf, kInf},
                                  NoPoint::None,
                                  2,
                                  {}},
                      SimplexCase{"unbounded", {{-1}, {}}, {0}, {kInf}, NoPoint::Unbounded, 0, {}},
                      SimplexCase{"conflicting rows",
                                  {{1}, {{{1}, Relation::LessEqual, 1}, {{1}, Relation::GreaterEqual, 2}}},
                                  {0},
                                  {kInf},
                                  NoPoint::Infeasible,
                                  0,
                                  {}},
                      SimplexCase{"negative right side",
                                  {{1}, {{{-1}, Relation::LessEqual, -3}}},
                                  {0},
                                  {kInf},
                                  NoPoint::None,
                                  3,
                                  {3}},
                      SimplexCase{"upper bound only", {{-1}, {}}, {-kInf}, {5}, NoPoint::None, -5, {5}},
                      SimplexCase{"free variable",
                                  {{1}, {{{1}, Relation::GreaterEqual, -7}}},
                                  {-kInf},
                                  {kInf},
                                  NoPoint::None,
                                  -7,
                                  {-7}},
                      SimplexCase{"fixed variable", {{1}, {}}, {4}, {4}, NoPoint::None, 4, {4}},
                      SimplexCase{"crossing bounds", {{1}, {}}, {2}, {1}, NoPoint::Infeasible, 0, {}},
                      SimplexCase{
                          "boxed with offset",
                          {{-3, -2}, {{{1, 1}, Relation::LessEqual, 4}, {{1, 3}, Relation::LessEqual, 6}}},
                          {1, 0},
                          {3, kInf},
                          NoPoint::None,
                          -11,
                          {3, 1}},
                      SimplexCase{"equality",
                                  {{2, 3}, {{{1, 1}, Relation::Equal, 10}}},
                                  {0, 0},
                                  {kInf, kInf},
                                  NoPoint::None,
                                  20,
                                  {10, 0}},
                      // A classic model that cycles under the most-negative rule alone.
                      SimplexCase{"cycling",
                                  {{-0.75, 20, -0.5, 6},
                                   {{{0.25, -8, -1, 9}, Relation::LessEqual, 0},
                                    {{0.5, -12, -0.5, 3}, Relation::LessEqual, 0},
                                    {{0, 0, 1, 0}, Relation::LessEqual, 1}}},
                                  {0, 0, 0, 0},
                                  {kInf, kInf, kInf, kInf},
                                  NoPoint::None,
                                  -1.25,
                                  {1, 0, 1, 0}}),
    [](const ::testing::TestParamInfo<SimplexCase>& info) {
      // GoogleTest accepts only letters, digits and underscores in parameter names, so the spaces
      // of the readable names are replaced.
      std::string name = info.param.name;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

// Minimises y alone under x + y >= 2 with x free. Since x costs nothing it can carry the whole
// row, so y ends at 0 and x must be at least 2; its exact value is left open.
TEST(Simplex, FreeVariableAtZeroKeepsBothColumnsAtZero) {
  LinearModel model{{0, 1}, {{{1, 1}, Relation::GreaterEqual, 2}}, kPlenty};
  SolveOutcome out = solve_simplex(model, std::vector<double>{-kInf, 0}, std::vector<double>{kInf, kInf});
  ASSERT_TRUE(out.has_point());
  EXPECT_NEAR(out.objective, 0, 1e-12);
  EXPECT_GE(out.point[0], 2 - 1e-9);
}

// Even the smallest tableau for one row, a variable and a right side beside the cost row, needs 4
// updates for a pivot, so 3 cannot pay for one. The work count must come back unspent.
TEST(Simplex, WorkBelowOnePivotStopsWithoutPivoting) {
  LinearModel model{{1}, {{{1}, Relation::LessEqual, 5}}, 3};
  SolveOutcome out = solve_simplex(model, std::vector<double>{0}, std::vector<double>{kInf});
  EXPECT_EQ(out.none, NoPoint::LimitWithoutFeasible);
  EXPECT_EQ(model.work, 3u);
}

// Measures what one solve costs, then repeats the same solve with one update less. Simplex makes
// the same pivots each time, so the second run must fall short just before it can finish.
TEST(Simplex, WorkIsDrawnDownAndShared) {
  LinearModel model{{-1, -1}, {{{1, 2}, Relation::LessEqual, 4}, {{3, 1}, Relation::LessEqual, 6}}, kPlenty};
  const std::vector<double> lower{0, 0}, upper{kInf, kInf};
  ASSERT_TRUE(solve_simplex(model, lower, upper).has_point());
  const uint64_t spent = kPlenty - model.work;
  EXPECT_GT(spent, 0u);
  model.work = spent - 1;  // one call's worth, less one update
  EXPECT_EQ(solve_simplex(model, lower, upper).none, NoPoint::LimitWithoutFeasible);
}

TEST(SimplexIterate, RatioTiesGoToTheSmallerBasicColumn) {
  // Column 0 enters; both rows give ratio 1, the second row's basic column is smaller.
  std::vector<std::vector<double>> rows{{1, 0, 1, 1}, {1, 1, 0, 1}};
  std::vector<size_t> basis{2, 1};
  std::vector<double> cost{-1, 0, 0, 0};
  // With column 0 as the only candidate, a single pivot is made and the tie-break alone decides
  // the final basis.
  std::vector<uint8_t> allowed{1, 0, 0, 0};
  uint64_t work = kPlenty;
  EXPECT_EQ(simplex_iterate(rows, basis, cost, allowed, work), IterateResult::Optimal);
  // Column 0 replaces column 1 in the second row. The cost row becomes {0, 1, 0, 1}, which ends
  // the iteration as optimal.
  EXPECT_EQ(basis[1], 0u);
  EXPECT_EQ(basis[0], 2u);
}

// The reduced costs are already 0, so Optimal would be a fair answer; the test fixes that the work
// check comes before the optimality check.
TEST(SimplexIterate, WorkBelowOnePivotReturnsAtOnceEvenWhenOptimal) {
  std::vector<std::vector<double>> rows{{1, 1}};
  std::vector<size_t> basis{0};
  std::vector<double> cost{0, 0};
  std::vector<uint8_t> allowed{1, 0};
  uint64_t work = 3;  // a pivot costs (1 + 1) × 2
  EXPECT_EQ(simplex_iterate(rows, basis, cost, allowed, work), IterateResult::WorkSpent);
  EXPECT_EQ(work, 3u);
}

TEST(SimplexPivot, ZeroPivotLeavesTheTableauAlone) {
  std::vector<std::vector<double>> rows{{0, 2, 3}, {4, 5, 6}};
  std::vector<double> cost{1, 1, 0};
  // Kept because simplex_pivot changes the tableau in place.
  const auto before = rows;
  simplex_pivot(rows, cost, 0, 0);
  EXPECT_EQ(rows, before);
  // Row 1 is divided by 4. Row 0 has 0 in the pivot column and stays as it is, while the cost row
  // loses one whole pivot row: {1 - 1, 1 - 1.25, 0 - 1.5}.
  simplex_pivot(rows, cost, 1, 0);
  EXPECT_EQ(rows[1], (std::vector<double>{1, 1.25, 1.5}));
  EXPECT_EQ(rows[0], (std::vector<double>{0, 2, 3}));
  EXPECT_EQ(cost, (std::vector<double>{0, -0.25, -1.5}));
}

}  // namespace
}  // namespace solver
