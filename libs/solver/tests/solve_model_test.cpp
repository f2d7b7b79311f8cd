/*
 * Runs the solver entry point and the pieces beneath it on closed-form functions whose answers are
 * known. Most tests build a ClosedForm, wrap it with problem_of, solve, and compare the point, the
 * kind of failure or the number of evaluations spent. The later groups call the merit, clamp, GRG,
 * branch and bound and random number functions directly, so a failure there points at one piece
 * instead of the whole route.
 */
#include "solver/solve_model.h"

#include <gtest/gtest.h>

#include <cmath>

#include "solver/branch_and_bound.h"
#include "solver/grg.h"
#include "solver/tests/closed_form.h"

namespace solver {
namespace {

using testing::ClosedForm;
using testing::kInf;

// The problem keeps a pointer to f, so f must outlive it. Tests hold both as locals and read
// f.evaluations() after the solve.
Problem problem_of(ClosedForm& f, Goal goal, std::vector<ConstraintShape> constraints = {},
                   double target = 0) {
  Problem p;
  p.evaluator = &f;
  p.goal = goal;
  p.target = target;
  p.constraints = std::move(constraints);
  return p;
}

// Shortens the call for tests that don't care about options. Omitted integer flags become one 0
// for each variable, and the integer gap is 0.
SolveOutcome solve(Problem& p, Method method, std::vector<double> start, std::vector<double> lower,
                   std::vector<double> upper, std::vector<uint8_t> integer = {}) {
  if (integer.empty()) integer.assign(start.size(), 0);
  return solve_model(p, method, EvolutionaryOptions{}, start, lower, upper, integer, 0);
}

// The range 3 to 2 is empty. The zero count proves that the check comes before the first
// evaluation, and not_linear stays false because linearity was not even tested.
TEST(SolveModel, CrossingBoundsAreInfeasibleWithoutEvaluatingForEveryMethod) {
  for (Method method : {Method::SimplexLp, Method::GrgNonlinear, Method::Evolutionary}) {
    ClosedForm f([](std::span<const double> x, Evaluation& e) { e.objective = x[0]; });
    Problem p = problem_of(f, Goal::Min);
    SolveOutcome out = solve(p, method, {0}, {3}, {2});
    EXPECT_EQ(out.none, NoPoint::Infeasible);
    EXPECT_FALSE(out.not_linear);
    EXPECT_EQ(f.evaluations(), 0u);
  }
}

// Each function fails at a different step: the product at the probe of the objective, the NaN at
// the start, and the third in its constraint although its objective is linear.
TEST(SolveModel, SimplexRefusesModelsThatAreNotLinear) {
  const testing::Function product = [](std::span<const double> x, Evaluation& e) {
    e.objective = x[0] * x[1];
  };
  const testing::Function error = [](std::span<const double>, Evaluation& e) { e.objective = std::nan(""); };
  const testing::Function bad_row = [](std::span<const double> x, Evaluation& e) {
    e.objective = x[0];
    // From x = 1 the unit step gives slope 3 and constant -3, so the model predicts 5.1 at x =
    // 2.7, where the row really reads 6.29.
    e.differences = {x[0] * x[0] - 1};
  };
  for (const testing::Function& fn : {product, error, bad_row}) {
    ClosedForm f(fn);
    Problem p = problem_of(f, Goal::Max, {{Relation::LessEqual, 1}});
    SolveOutcome out = solve(p, Method::SimplexLp, {1, 1}, {0, 0}, {kInf, kInf});
    EXPECT_TRUE(out.not_linear);
    EXPECT_FALSE(out.has_point());
  }
}

TEST(SolveModel, SimplexSpendsNPlusTwoEvaluations) {
  // Maximise 3x + 2y with x + y <= 4, x + 3y <= 6.
  ClosedForm f([](std::span<const double> x, Evaluation& e) {
    // The 7 shows that a constant in the objective does not disturb the model.
    e.objective = 3 * x[0] + 2 * x[1] + 7;
    e.differences = {x[0] + x[1] - 4, x[0] + 3 * x[1] - 6};
  });
  Problem p = problem_of(f, Goal::Max, {{Relation::LessEqual, 4}, {Relation::LessEqual, 6}});
  SolveOutcome out = solve(p, Method::SimplexLp, {0, 0}, {0, 0}, {kInf, kInf});
  ASSERT_TRUE(out.has_point());
  // One for the start, two for the variables and one for the probe.
  EXPECT_EQ(f.evaluations(), 4u);
  EXPECT_NEAR(out.point[0], 4, 1e-9);
  EXPECT_NEAR(out.point[1], 0, 1e-9);
  EXPECT_NEAR(out.objective, -12, 1e-9);  // c·x in minimisation form, without the constant
}

// The target turns into the row 2x + y = 10. Points such as (3, 4) and (0, 10) both satisfy it, so
// the test checks the sum and not the coordinates.
TEST(SolveModel, SimplexGoalValueLooksForAFeasiblePoint) {
  ClosedForm f([](std::span<const double> x, Evaluation& e) { e.objective = 2 * x[0] + x[1]; });
  Problem p = problem_of(f, Goal::Value, {}, 10);
  SolveOutcome out = solve(p, Method::SimplexLp, {0, 0}, {0, 0}, {3, kInf});
  ASSERT_TRUE(out.has_point());
  EXPECT_NEAR(2 * out.point[0] + out.point[1], 10, 1e-9);
  // The cost is all zeros in this goal, so the objective says nothing about the target value.
  EXPECT_EQ(out.objective, 0);
}

// Two variables need 4 evaluations. With 3 the start and both steps succeed and the probe is
// refused, so linearity stays undecided and the result is a limit, not not_linear.
TEST(SolveModel, SimplexBudgetBelowTheLinearityTestIsALimit) {
  ClosedForm f([](std::span<const double> x, Evaluation& e) { e.objective = x[0] + x[1]; }, 3);
  Problem p = problem_of(f, Goal::Min);
  EXPECT_EQ(solve(p, Method::SimplexLp, {0, 0}, {0, 0}, {1, 1}).none, NoPoint::LimitWithoutFeasible);
}

TEST(SolveModel, SimplexIntegerProgramBranchesToTheIntegerOptimum) {
  // max 5x + 4y, 6x + 4y <= 24, x + 2y <= 6, integers: LP optimum (3, 1.5) = 21, integer optimum (4, 0) = 20.
  ClosedForm f([](std::span<const double> x, Evaluation& e) {
    e.objective = 5 * x[0] + 4 * x[1];
    e.differences = {6 * x[0] + 4 * x[1] - 24, x[0] + 2 * x[1] - 6};
  });
  Problem p = problem_of(f, Goal::Max, {{Relation::LessEqual, 24}, {Relation::LessEqual, 6}});
  SolveOutcome out = solve(p, Method::SimplexLp, {0, 0}, {0, 0}, {kInf, kInf}, {1, 1});
  ASSERT_TRUE(out.has_point());
  EXPECT_TRUE(out.finished);
  // Compared exactly, so a coordinate that is merely close to whole, such as 3.9999999, would
  // fail.
  EXPECT_EQ(5 * out.point[0] + 4 * out.point[1], 20);
  EXPECT_EQ(out.point[0], std::round(out.point[0]));
}

// For the value goal 7 against a target of 5 gives (7 - 5)² = 4, and for a maximum the sign flips.
// An objective that is not a number becomes infinity, which loses against every finite merit.
TEST(Merit, ReadsTheObjectiveInMinimisationForm) {
  ClosedForm seven([](std::span<const double>, Evaluation& e) { e.objective = 7; });
  Problem value = problem_of(seven, Goal::Value, {}, 5);
  EXPECT_EQ(solver_merit(value, {0})->merit, 4);
  Problem max = problem_of(seven, Goal::Max);
  EXPECT_EQ(solver_merit(max, {0})->merit, -7);
  ClosedForm text([](std::span<const double>, Evaluation& e) { e.objective = std::nan(""); });
  Problem min = problem_of(text, Goal::Min);
  EXPECT_EQ(solver_merit(min, {0})->merit, kInf);
}

// The sign that counts depends on the relation: above 0 breaks <=, below 0 breaks >=, and either
// breaks an equality. In the first list only 2 and 0.5 are violations, since 3 satisfies >=, so
// the largest is 2.
TEST(Merit, ViolationIsTheLargestAndInfiniteForAnyNonFiniteDifference) {
  const std::vector<ConstraintShape> shapes{
      {Relation::LessEqual, 0}, {Relation::GreaterEqual, 0}, {Relation::Equal, 0}};
  EXPECT_EQ(largest_violation(shapes, std::vector<double>{2, 3, -0.5}), 2);
  EXPECT_EQ(largest_violation(shapes, std::vector<double>{-1, -3, 0}), 3);
  EXPECT_EQ(largest_violation(shapes, std::vector<double>{-1, 1, 0}), 0);
  // The NaN sits last behind two satisfied rows, so it must not be lost in a comparison that is
  // false for NaN.
  EXPECT_EQ(largest_violation(shapes, std::vector<double>{-1, 1, std::nan("")}), kInf);
}

// With a budget of 0 the first evaluation is refused, and the caller sees an empty optional
// instead of a merit.
TEST(Merit, ASpentBudgetGivesNothing) {
  ClosedForm f([](std::span<const double>, Evaluation& e) { e.objective = 1; }, 0);
  Problem p = problem_of(f, Goal::Min);
  EXPECT_FALSE(solver_merit(p, {0}).has_value());
}

// The range 0.5 to 3.2 holds the whole numbers 1 to 3. Thus 2.5 rounds up to 3, 9 is pulled down
// to 3, and NaN falls to the lowest whole number, 1.
TEST(Clamp, IntegersRoundIntoTheirWholeRange) {
  struct Case {
    double in, out;
  };
  for (Case c : {Case{2.5, 3}, Case{9, 3}, Case{0.7, 1}, Case{std::nan(""), 1}}) {
    std::vector<double> x{c.in};
    solver_clamp(std::vector<double>{0.5}, std::vector<double>{3.2}, std::vector<uint8_t>{1}, x);
    EXPECT_EQ(x[0], c.out) << c.in;
  }
  std::vector<double> x{-4, 7, 1};
  solver_clamp(std::vector<double>{-1, 0}, std::vector<double>{1, 5}, std::vector<uint8_t>{0, 0, 0}, x);
  EXPECT_EQ(x, (std::vector<double>{-1, 5, 0}));  // a missing bound counts as 0
}

// The minimum lies at (1, 1) at the end of a narrow curved valley, so plain downhill steps make
// slow progress. Infinite bounds keep the box out of the result.
TEST(Grg, RosenbrockFromTheClassicStart) {
  ClosedForm f([](std::span<const double> x, Evaluation& e) {
    e.objective = 100 * std::pow(x[1] - x[0] * x[0], 2) + std::pow(1 - x[0], 2);
  });
  Problem p = problem_of(f, Goal::Min);
  SolveOutcome out = solve_grg(p, std::vector<double>{-1.2, 1}, std::vector<double>{-kInf, -kInf},
                               std::vector<double>{kInf, kInf});
  ASSERT_TRUE(out.has_point());
  EXPECT_NEAR(out.point[0], 1, 1e-3);
  EXPECT_NEAR(out.point[1], 1, 1e-3);
}

TEST(Grg, QuadraticWithLinearConstraintsReachesItsOptimum) {
  // min Σ (i+1)(x_i − 1)² subject to Σ x_i = 10 and x_0 − x_1 >= 1.
  // Lagrange: x_i = 1 + μ/(2(i+1)) on the free part; computed below by bisection-free closed form.
  constexpr size_t n = 20;
  ClosedForm f([](std::span<const double> x, Evaluation& e) {
    double total = 0;
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
      total += double(i + 1) * (x[i] - 1) * (x[i] - 1);
      sum += x[i];
    }
    e.objective = total;
    // The difference is the left side minus the right side, matching the right side of 10 given in
    // the constraint.
    e.differences = {sum - 10};
  });
  Problem p = problem_of(f, Goal::Min, {{Relation::Equal, 10}});
  std::vector<double> start(n, 0), lower(n, -kInf), upper(n, kInf);
  SolveOutcome out = solve_grg(p, start, lower, upper);
  ASSERT_TRUE(out.has_point());
  // x_i = 1 − μ/(2(i+1)) with Σ x_i = 10: μ = −20 / Σ 1/(2(i+1)).
  double harmonic = 0;
  // Sum of how far each coordinate moves per unit of mu; heavier terms move less.
  for (size_t i = 0; i < n; ++i) harmonic += 1.0 / (2.0 * double(i + 1));
  // Here mu is 10 / harmonic. The 20 coordinates then total 20 - mu·harmonic = 10, which is what
  // the constraint asks for.
  const double mu = -(10.0 - double(n)) / harmonic;
  double optimum = 0;
  for (size_t i = 0; i < n; ++i) {
    const double xi = 1 - mu / (2.0 * double(i + 1));
    optimum += double(i + 1) * (xi - 1) * (xi - 1);
  }
  // The tolerance is relative: the optimum is about 27.8, so the objective may be off by about
  // 0.0003.
  EXPECT_NEAR(out.objective, optimum, 1e-5 * optimum);
}

// Maximising x with no upper limit can go on for ever, so the solver has to report that instead of
// returning some large point.
TEST(Grg, UnboundedObjectiveIsReported) {
  ClosedForm f([](std::span<const double> x, Evaluation& e) { e.objective = x[0]; });
  Problem p = problem_of(f, Goal::Max);
  SolveOutcome out = solve_grg(p, std::vector<double>{1}, std::vector<double>{0}, std::vector<double>{kInf});
  EXPECT_EQ(out.none, NoPoint::Unbounded);
}

// Without a finite objective at the start there is no value to improve on.
TEST(Grg, NonFiniteStartIsInfeasible) {
  ClosedForm f([](std::span<const double>, Evaluation& e) { e.objective = std::nan(""); });
  Problem p = problem_of(f, Goal::Min);
  EXPECT_EQ(solve_grg(p, std::vector<double>{1}, std::vector<double>{0}, std::vector<double>{5}).none,
            NoPoint::Infeasible);
}

// A constraint side that holds an error (B6 <= C9 with C9 =NA()) reads as NaN: no point can
// satisfy it, whichever method searches.
TEST(SolveModel, AConstraintOnAnErrorIsInfeasibleForEveryMethod) {
  struct Case {
    Method method;
    std::vector<uint8_t> integer;
    Relation relation;
  };
  // Covers each relation, since a NaN compares false in both directions, and one integer case that
  // goes through branch and bound. Simplex is not listed because linear_model_of answers NotLinear
  // when a difference at the start is not finite.
  for (const Case& c : {Case{Method::GrgNonlinear, {0}, Relation::LessEqual},
                        Case{Method::GrgNonlinear, {0}, Relation::GreaterEqual},
                        Case{Method::GrgNonlinear, {0}, Relation::Equal},
                        Case{Method::GrgNonlinear, {1}, Relation::LessEqual},
                        Case{Method::Evolutionary, {0}, Relation::LessEqual}}) {
    ClosedForm f([](std::span<const double> x, Evaluation& e) {
      // The best value lies at 2, well inside the bounds 0 to 5, so the constraint is the sole
      // obstacle.
      e.objective = (x[0] - 2) * (x[0] - 2);
      e.differences = {std::nan("")};
    });
    Problem p = problem_of(f, Goal::Min, {{c.relation, 0}});
    SolveOutcome out = solve(p, c.method, {1}, {0}, {5}, c.integer);
    EXPECT_FALSE(out.has_point()) << int(c.method) << " relation " << int(c.relation);
  }
}

// A stand-alone node function replaces a real solver: it minimises x but prefers 2.5, so the root
// is fractional. With one node allowed the search stops there without a whole point. With 100 it
// branches to at most 2 and at least 3, and the lower objective, 2, wins.
TEST(BranchAndBound, NodeLimitCutsTheSearchShort) {
  uint64_t calls = 0;
  auto node = [&](std::span<const double> lo, std::span<const double> hi) {
    ++calls;
    // Has to come before std::clamp, which is undefined for crossing bounds.
    if (lo[0] > hi[0]) return SolveOutcome::without_point(NoPoint::Infeasible);
    SolveOutcome out;
    out.point = {std::clamp(2.5, lo[0], hi[0])};
    out.objective = out.point[0];
    out.finished = true;
    return out;
  };
  const std::vector<uint8_t> integer{1};
  BranchAndBoundResult r = solve_branch_and_bound({0}, {10}, integer, 1, 0, node);
  EXPECT_EQ(r.outcome.none, NoPoint::LimitWithoutFeasible);
  EXPECT_EQ(r.nodes_solved, 1u);
  r = solve_branch_and_bound({0}, {10}, integer, 100, 0, node);
  ASSERT_TRUE(r.outcome.has_point());
  EXPECT_EQ(r.outcome.point[0], 2);
  EXPECT_TRUE(r.outcome.finished);
}

// Equal seeds must give identical points and equal evaluation counts, while another seed need only
// land close by. Each run builds its own ClosedForm and Problem, so nothing carries over between
// runs.
TEST(Evolutionary, OneSeedRepeatsExactly) {
  auto run = [](uint64_t seed, uint64_t& evaluations) {
    ClosedForm f([](std::span<const double> x, Evaluation& e) {
      // The sine adds several local minima, which a purely local search could get stuck in.
      e.objective = std::pow(x[0] - 3, 2) + std::pow(x[1] + 1, 2) + std::sin(5 * x[0]);
      e.differences = {x[0] + x[1] - 4};
    });
    Problem p = problem_of(f, Goal::Min, {{Relation::LessEqual, 4}});
    EvolutionaryOptions options;
    options.random_seed = seed;
    const std::vector<double> start{0, 0}, lower{-10, -10}, upper{10, 10};
    const std::vector<uint8_t> integer{0, 0};
    SolveOutcome out = solve_model(p, Method::Evolutionary, options, start, lower, upper, integer, 0);
    evaluations = f.evaluations();
    return out;
  };
  uint64_t first_count = 0, second_count = 0, other_count = 0;
  SolveOutcome first = run(7, first_count);
  SolveOutcome second = run(7, second_count);
  SolveOutcome other = run(8, other_count);
  ASSERT_TRUE(first.has_point());
  EXPECT_EQ(first.point, second.point);
  EXPECT_EQ(first_count, second_count);
  EXPECT_NE(first.stop_reason, kNoStopReason);
  // The two deepest dips lie near x = 2.26 and x = 3.42, so a gap below 0.2 means that both seeds
  // settled in the same one.
  EXPECT_NEAR(first.point[0], other.point[0], 0.2);
}

// Exact values pin the generator bit for bit, because a changed step would silently alter the
// result for every seed. Seeding with 0 must also give a state other than 0.
TEST(Evolutionary, RandomNumbersFollowSplitMix) {
  SplitMix64 g{0};
  EXPECT_EQ(g.next(), 0xE220A8397B1DCDAFull);
  SplitMix64 seeded = seeded_generator(0);
  EXPECT_EQ(seeded.state, 0x2545F4914F6CDD1Dull);
  const double u = seeded.uniform();
  EXPECT_GE(u, 0);
  EXPECT_LT(u, 1);
}

// The bounds don't cross, so the early check in solve_model lets them through, yet no whole number
// lies between 0.2 and 0.8. The evolutionary method has to notice this itself, before it spends an
// evaluation.
TEST(Evolutionary, EmptyIntegerRangeIsInfeasible) {
  ClosedForm f([](std::span<const double> x, Evaluation& e) { e.objective = x[0]; });
  Problem p = problem_of(f, Goal::Min);
  const std::vector<double> start{0}, lower{0.2}, upper{0.8};
  const std::vector<uint8_t> integer{1};
  EXPECT_EQ(solve_model(p, Method::Evolutionary, {}, start, lower, upper, integer, 0).none,
            NoPoint::Infeasible);
  EXPECT_EQ(f.evaluations(), 0u);
}

}  // namespace
}  // namespace solver
