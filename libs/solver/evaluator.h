#pragma once

// How the Solver methods look at a model: an evaluator that gives the
// objective and the constraint differences at a point within a budget, and
// the scoring and clamping every method shares.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "solver/solve_types.h"

namespace solver {

struct Evaluation {
  double objective = 0;
  std::vector<double> differences;  // lhs − rhs, one per constraint
};

// Evaluates the model at a point; each call uses one unit of its budget and
// gives nothing once the budget is spent.
class Evaluator {
 public:
  virtual ~Evaluator() = default;
  virtual bool evaluate(std::span<const double> point, Evaluation& out) = 0;
  virtual bool budget_spent() const = 0;
};

// What the methods know of each constraint besides its difference.
struct ConstraintShape {
  Relation relation = Relation::LessEqual;
  double rhs_value = 0;  // the right side when it is a number, else 0
};

struct Problem {
  Evaluator* evaluator = nullptr;
  std::vector<ConstraintShape> constraints;
  Goal goal = Goal::Max;
  double target = 0;
};

// The objective in minimisation form: −f, f or (f − target)²; not made finite.
double minimisation_form(Goal goal, double target, double objective);

struct ScoredPoint {
  std::vector<double> point;
  double merit = 0;      // +∞ when not finite
  double violation = 0;  // largest constraint violation, +∞ when any difference is not finite
};

std::optional<ScoredPoint> solver_merit(Problem& problem, std::vector<double> point);

// Largest violation of the differences (NaN passed over; +∞ when any
// difference is not finite).
double largest_violation(std::span<const ConstraintShape> constraints, std::span<const double> differences);

// Forces a point into its bounds (a missing bound counts as 0); integer
// coordinates are rounded, halves away from zero.
void solver_clamp(std::span<const double> lower, std::span<const double> upper,
                  std::span<const uint8_t> integer, std::span<double> point);

}  // namespace solver
