/*
 * Minimises over points whose marked variables are whole, by depth-first search over boxes of
 * variable bounds. The caller's solve_node solves each box without the whole-number demand; a
 * fractional result splits the box in two, and a whole one becomes the incumbent that later boxes
 * must beat. The outcome counts as finished only if no limit cut the search or one of its nodes
 * short.
 */
#include "solver/branch_and_bound.h"

#include <cmath>
#include <optional>

namespace solver {
namespace {

struct Node {
  std::vector<double> lower;
  std::vector<double> upper;
};

// The integer variable furthest from a whole number (the later one on ties),
// or none when the point is integer-feasible.
std::optional<size_t> branching_variable(std::span<const double> x, std::span<const uint8_t> integer) {
  std::optional<size_t> pick;
  // Values within 1e-6 of a whole number count as whole, so solver rounding noise does not cause
  // branching.
  double largest = 1e-6;
  for (size_t j = 0; j < x.size() && j < integer.size(); ++j) {
    if (integer[j] != 1) continue;
    const double distance = std::abs(x[j] - std::round(x[j]));
    if (distance > 1e-6 && distance >= largest) {
      largest = distance;
      pick = j;
    }
  }
  return pick;
}

}  // namespace

BranchAndBoundResult solve_branch_and_bound(std::vector<double> lower, std::vector<double> upper,
                                            std::span<const uint8_t> integer, uint64_t node_limit, double gap,
                                            const NodeSolver& solve_node) {
  BranchAndBoundResult result;
  std::vector<Node> stack;
  stack.push_back({std::move(lower), std::move(upper)});
  std::optional<SolveOutcome> incumbent;
  bool unfinished = false;
  bool cut_short = false;
  bool root = true;
  while (!stack.empty()) {
    Node node = std::move(stack.back());
    stack.pop_back();
    // Tested only with a node in hand: a search whose stack empties exactly at the limit still
    // counts as complete.
    if (result.nodes_solved == node_limit) {
      cut_short = true;
      break;
    }
    SolveOutcome solved = solve_node(node.lower, node.upper);
    ++result.nodes_solved;
    const bool was_root = root;
    root = false;
    // Tighter bounds cannot make an empty box feasible, so the whole subtree goes.
    if (solved.none == NoPoint::Infeasible) continue;
    if (solved.none == NoPoint::Unbounded) {
      if (was_root) {
        result.outcome = SolveOutcome::without_point(NoPoint::Unbounded);
        return result;
      }
      continue;
    }
    // Without a point there is nothing to branch on or compare, so the search stops with the
    // incumbent found so far.
    if (solved.none == NoPoint::LimitWithoutFeasible) {
      cut_short = true;
      break;
    }
    if (!solved.finished) unfinished = true;
    const double z = solved.objective;
    if (incumbent) {
      const double best = incumbent->objective;
      // A node must beat the incumbent by the relative gap plus a small margin for rounding. With
      // best 100 and gap 0.01, an objective of 99 is dropped and 98 goes on.
      if (z >= best - std::max(std::abs(best), 1e-12) * gap - (std::abs(best) + 1) * 1e-9) continue;
    }
    const std::optional<size_t> j = branching_variable(solved.point, integer);
    if (!j) {
      // Removes the remaining error of up to 1e-6, so callers get exact whole numbers.
      for (size_t k = 0; k < solved.point.size() && k < integer.size(); ++k)
        if (integer[k] == 1) solved.point[k] = std::round(solved.point[k]);
      incumbent = std::move(solved);
      continue;
    }
    const double y = solved.point[*j];
    Node down = node;
    Node up = std::move(node);
    // For y = 2.3 one child gets upper bound 2 and the other lower bound 3, which excludes y from
    // both but no whole value.
    if (*j < down.upper.size()) down.upper[*j] = std::min(down.upper[*j], std::floor(y));
    if (*j < up.lower.size()) up.lower[*j] = std::max(up.lower[*j], std::ceil(y));
    // The child pushed last is solved first, so the search dives towards the nearer whole number:
    // 2.3 tries the box up to 2 first.
    if (y - std::floor(y) < 0.5) {
      stack.push_back(std::move(up));
      stack.push_back(std::move(down));
    } else {
      stack.push_back(std::move(down));
      stack.push_back(std::move(up));
    }
  }
  if (incumbent) {
    result.outcome = std::move(*incumbent);
    result.outcome.finished = !cut_short && !unfinished;
  } else {
    // Infeasible is reported only after a search that no limit cut short.
    result.outcome = SolveOutcome::without_point(cut_short || unfinished ? NoPoint::LimitWithoutFeasible
                                                                         : NoPoint::Infeasible);
  }
  return result;
}

}  // namespace solver
