#pragma once

// Depth-first branch and bound over integer variables, with a node solver
// for the relaxations (the simplex or the GRG search).

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "solver/solve_types.h"

namespace solver {

using NodeSolver = std::function<SolveOutcome(std::span<const double> lower, std::span<const double> upper)>;

struct BranchAndBoundResult {
  SolveOutcome outcome;
  uint64_t nodes_solved = 0;
};

// `gap` is the relative integer optimality tolerance (0 to 1).
BranchAndBoundResult solve_branch_and_bound(std::vector<double> lower, std::vector<double> upper,
                                            std::span<const uint8_t> integer, uint64_t node_limit, double gap,
                                            const NodeSolver& solve_node);

}  // namespace solver
