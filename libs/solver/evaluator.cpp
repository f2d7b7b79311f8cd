/*
 * Scores model points for the search methods. solver_merit evaluates a point, turns the objective
 * into a value to minimise and reduces the constraint differences to one violation figure, so
 * callers compare two numbers. solver_clamp is separate and changes a point in place, so it has to
 * run before scoring.
 */
#include "solver/evaluator.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace solver {

double minimisation_form(Goal goal, double target, double objective) {
  switch (goal) {
    case Goal::Max:
      return -objective;
    case Goal::Min:
      return objective;
    case Goal::Value:
      return (objective - target) * (objective - target);
  }
  return objective;
}

double largest_violation(std::span<const ConstraintShape> constraints, std::span<const double> differences) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  double largest = 0;
  bool any_not_finite = false;
  const size_t count = std::min(constraints.size(), differences.size());
  for (size_t i = 0; i < count; ++i) {
    double d = differences[i];
    if (constraints[i].relation == Relation::GreaterEqual) d = -d;
    // The comparison below skips NaN, and max turns minus infinity into 0, so this flag is what
    // makes such a point count as infinitely violated.
    if (!std::isfinite(d)) any_not_finite = true;
    const double violation = constraints[i].relation == Relation::Equal ? std::abs(d) : std::max(d, 0.0);
    if (violation > largest) largest = violation;
  }
  if (any_not_finite || !std::isfinite(largest)) return kInf;
  return largest;
}

std::optional<ScoredPoint> solver_merit(Problem& problem, std::vector<double> point) {
  Evaluation eval;
  if (!problem.evaluator->evaluate(point, eval)) return std::nullopt;
  ScoredPoint scored;
  scored.point = std::move(point);
  scored.merit = minimisation_form(problem.goal, problem.target, eval.objective);
  if (!std::isfinite(scored.merit)) scored.merit = std::numeric_limits<double>::infinity();
  scored.violation = largest_violation(problem.constraints, eval.differences);
  return scored;
}

void solver_clamp(std::span<const double> lower, std::span<const double> upper,
                  std::span<const uint8_t> integer, std::span<double> point) {
  for (size_t i = 0; i < point.size(); ++i) {
    const double lo = i < lower.size() ? lower[i] : 0.0;
    const double hi = i < upper.size() ? upper[i] : 0.0;
    double& x = point[i];
    x = std::isfinite(x) ? std::min(std::max(x, lo), hi) : lo;
    // Rounding can step past a fractional bound, hence the second clamp: 2.6 within [0.4, 2.6]
    // rounds to 3 and comes back to 2. If the bounds hold no whole number, floor(hi) wins and lies
    // below lo.
    if (i < integer.size() && integer[i] == 1)
      x = std::min(std::max(std::round(x), std::ceil(lo)), std::floor(hi));
  }
}

}  // namespace solver
