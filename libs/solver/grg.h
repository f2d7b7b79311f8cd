#pragma once

// Bound-constrained gradient search on an augmented Lagrangian: projected
// steepest descent with an Armijo line search and Barzilai–Borwein steps,
// derivatives by central differences.

#include <optional>
#include <span>
#include <vector>

#include "solver/evaluator.h"

namespace solver {

SolveOutcome solve_grg(Problem& problem, std::span<const double> start, std::span<const double> lower,
                       std::span<const double> upper);

// Gradient of the augmented Lagrangian at x; nothing once the budget is spent.
std::optional<std::vector<double>> grg_gradient(Problem& problem, std::span<const double> x,
                                                std::span<const double> multipliers, double penalty,
                                                std::span<const double> lower, std::span<const double> upper);

}  // namespace solver
