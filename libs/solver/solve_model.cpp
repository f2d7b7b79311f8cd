/*
 * Routes one solve to simplex, GRG or the evolutionary search, with branch and bound wrapped
 * around the first two when a variable is flagged integer. Crossing bounds are turned away before
 * an evaluation is spent. For simplex, linear_model_of measures slopes and constants with unit
 * steps, tests them at one further point and hands over cost, rows and a work budget. That one
 * model, with its falling work count, then serves the whole branch and bound run.
 */
#include "solver/solve_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "solver/branch_and_bound.h"
#include "solver/grg.h"

namespace solver {
namespace {

// Comparing b with max / a catches an overflow before it can wrap. Zero is tested first because it
// would be the divisor.
uint64_t saturating_product(uint64_t a, uint64_t b) {
  if (a != 0 && b > std::numeric_limits<uint64_t>::max() / a) return std::numeric_limits<uint64_t>::max();
  return a * b;
}

// The allowance grows with the size of the terms, so rounding in large cancelling sums is
// tolerated: probe 1000 with scale 1000 allows about 0.002. The finite check is needed because an
// infinite probe would make both sides infinite and pass.
bool linear_within(double probe, double predicted, double scale) {
  return std::isfinite(probe) && std::abs(probe - predicted) <= (std::abs(probe) + 1 + scale) * 1e-6;
}

}  // namespace

// For 2 variables and 2 rows the product is 13 × 7 = 91, so the floor of 2'000'000'000 applies;
// the product takes over only for large models.
uint64_t simplex_work_budget(size_t variables, size_t rows) {
  const uint64_t n = variables;
  const uint64_t m = rows;
  return std::max<uint64_t>(saturating_product(4 * n + 2 * m + 1, m + 2 * n + 1), 2'000'000'000ull);
}

LinearityTest linear_model_of(Problem& problem, std::span<const double> start) {
  LinearityTest test;
  const size_t n = start.size();
  const size_t m = problem.constraints.size();
  Evaluation base;
  if (!problem.evaluator->evaluate(start, base)) {
    test.result = LinearityTest::Result::OutOfEvaluations;
    return test;
  }
  // The result still holds its initial NotLinear, which the plain returns from here on rely on.
  if (!std::isfinite(base.objective)) return test;
  for (double d : base.differences)
    if (!std::isfinite(d)) return test;

  std::vector<double> g(n, 0.0);
  std::vector<std::vector<double>> a(m, std::vector<double>(n, 0.0));
  std::vector<double> point(start.begin(), start.end());
  Evaluation moved;
  for (size_t j = 0; j < n; ++j) {
    point[j] = start[j] + 1.0;
    if (!problem.evaluator->evaluate(point, moved)) {
      test.result = LinearityTest::Result::OutOfEvaluations;
      return test;
    }
    // Restored so that the next column differs from the start in one coordinate only.
    point[j] = start[j];
    g[j] = moved.objective - base.objective;
    const size_t rows = std::min({moved.differences.size(), base.differences.size(), m});
    for (size_t i = 0; i < rows; ++i) a[i][j] = moved.differences[i] - base.differences[i];
  }
  // Moves the constant from the start to the origin: 3x + 2y + 7 read at (1, 1) is 12, and taking
  // off 3 and 2 leaves 7.
  double c0 = base.objective;
  for (size_t j = 0; j < n; ++j) c0 -= g[j] * start[j];
  std::vector<double> b(m, 0.0);
  for (size_t i = 0; i < m; ++i) {
    b[i] = i < base.differences.size() ? base.differences[i] : 0.0;
    for (size_t j = 0; j < n; ++j) b[i] -= a[i][j] * start[j];
  }

  for (size_t j = 0; j < n; ++j) {
    // Steps of 1.7, -0.8, 2.3, -0.6 and so on, taken together, expose cross terms and curvature
    // that single unit steps fit exactly. For x·y from (1, 1) the model predicts 1.9 at (2.7,
    // 0.2), while the probe reads 0.54.
    const double delta = j % 2 == 0 ? 1.7 + 0.3 * double(j % 5) : -0.6 - 0.2 * double(j % 3);
    point[j] = start[j] + delta;
  }
  Evaluation probe;
  if (!problem.evaluator->evaluate(point, probe)) {
    test.result = LinearityTest::Result::OutOfEvaluations;
    return test;
  }
  double predicted = c0;
  double scale = 0;
  for (size_t j = 0; j < n; ++j) {
    predicted += g[j] * point[j];
    scale += std::abs(g[j] * point[j]);
  }
  if (!linear_within(probe.objective, predicted, scale)) return test;
  for (size_t i = 0; i < m; ++i) {
    // A missing difference becomes NaN, which linear_within rejects.
    const double dp =
        i < probe.differences.size() ? probe.differences[i] : std::numeric_limits<double>::quiet_NaN();
    double row_predicted = b[i];
    double row_scale = 0;
    for (size_t j = 0; j < n; ++j) {
      row_predicted += a[i][j] * point[j];
      row_scale += std::abs(a[i][j] * point[j]);
    }
    if (!linear_within(dp, row_predicted, row_scale)) return test;
  }

  LinearModel& model = test.model;
  model.rows.reserve(m + 1);
  // A row reads a·x + b against 0, so b crosses over with its sign changed: x + y - 4 <= 0 is
  // stored as x + y <= 4.
  for (size_t i = 0; i < m; ++i)
    model.rows.push_back({std::move(a[i]), problem.constraints[i].relation, -b[i]});
  switch (problem.goal) {
    case Goal::Value:
      // With zero cost every feasible point is equally good, so reaching the target is left
      // entirely to this equality.
      model.rows.push_back({g, Relation::Equal, problem.target - c0});
      model.cost.assign(n, 0.0);
      break;
    case Goal::Min:
      model.cost = g;
      break;
    case Goal::Max:
      model.cost = g;
      for (double& c : model.cost) c = -c;
      break;
  }
  // Computed after the switch so that the extra row of Goal::Value is counted.
  model.work = simplex_work_budget(n, model.rows.size());
  test.result = LinearityTest::Result::Linear;
  return test;
}

SolveOutcome solve_model(Problem& problem, Method method, const EvolutionaryOptions& options,
                         std::span<const double> start, std::span<const double> lower,
                         std::span<const double> upper, std::span<const uint8_t> integer,
                         double integer_gap) {
  const bool has_integers = std::any_of(integer.begin(), integer.end(), [](uint8_t f) { return f == 1; });
  const size_t common = std::min(lower.size(), upper.size());
  for (size_t j = 0; j < common; ++j)
    if (lower[j] > upper[j]) return SolveOutcome::without_point(NoPoint::Infeasible);
  const std::vector<double> root_lower(lower.begin(), lower.end());
  const std::vector<double> root_upper(upper.begin(), upper.end());

  switch (method) {
    case Method::SimplexLp: {
      LinearityTest test = linear_model_of(problem, start);
      if (test.result == LinearityTest::Result::OutOfEvaluations)
        return SolveOutcome::without_point(NoPoint::LimitWithoutFeasible);
      if (test.result == LinearityTest::Result::NotLinear) {
        // The flag tells this case apart from a linear model that has no feasible point.
        SolveOutcome out = SolveOutcome::without_point(NoPoint::Infeasible);
        out.not_linear = true;
        return out;
      }
      LinearModel& model = test.model;
      if (!has_integers) return solve_simplex(model, lower, upper);
      // The lambda holds the model by reference, so all nodes draw on the same remaining work.
      return solve_branch_and_bound(root_lower, root_upper, integer, 10'000, integer_gap,
                                    [&](std::span<const double> lo, std::span<const double> hi) {
                                      return solve_simplex(model, lo, hi);
                                    })
          .outcome;
    }
    case Method::GrgNonlinear: {
      if (!has_integers) return solve_grg(problem, start, lower, upper);
      const std::vector<double> run_start(start.begin(), start.end());
      return solve_branch_and_bound(
                 root_lower, root_upper, integer, 200, integer_gap,
                 [&](std::span<const double> lo, std::span<const double> hi) {
                   const size_t both = std::min(lo.size(), hi.size());
                   // A branch may leave an empty range, and std::clamp below is undefined when the
                   // low bound exceeds the high one.
                   for (size_t j = 0; j < both; ++j)
                     if (lo[j] > hi[j]) return SolveOutcome::without_point(NoPoint::Infeasible);
                   // Each node starts afresh from the run's start, moved into the node's own box.
                   std::vector<double> node_start = run_start;
                   const size_t covered = std::min({node_start.size(), lo.size(), hi.size()});
                   for (size_t j = 0; j < covered; ++j)
                     node_start[j] = std::clamp(node_start[j], lo[j], hi[j]);
                   return solve_grg(problem, node_start, lo, hi);
                 })
          .outcome;
    }
    case Method::Evolutionary:
      return solve_evolutionary(problem, options, start, lower, upper, integer);
  }
  return SolveOutcome::without_point(NoPoint::Infeasible);
}

}  // namespace solver
