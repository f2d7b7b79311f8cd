#pragma once

// Dense two-phase simplex over bounded variables. Its effort is counted in
// tableau cell updates against a work budget shared by every call of one
// Solver run, so a branch and bound search cannot exceed it in total.

#include <cstdint>
#include <span>
#include <vector>

#include "solver/solve_types.h"

namespace solver {

struct LinearRow {
  std::vector<double> coefficients;  // a missing coefficient counts as 0
  Relation relation = Relation::LessEqual;
  double rhs = 0;
  friend bool operator==(const LinearRow&, const LinearRow&) = default;
};

struct LinearModel {
  std::vector<double> cost;
  std::vector<LinearRow> rows;
  uint64_t work = 0;  // remaining tableau cell updates
};

// Rows with a negative right side negated (<= and >= swapped), so every
// right side is zero or more.
std::vector<LinearRow> simplex_normalize_rows(std::vector<LinearRow> rows);

// Minimises cost·x over the rows and the bounds (a bound past the end of its
// list is missing; NaN counts as missing). The outcome's objective is cost·x.
SolveOutcome solve_simplex(LinearModel& model, std::span<const double> lower, std::span<const double> upper);

enum class IterateResult : uint8_t { Optimal = 0, Unbounded = 1, WorkSpent = 2 };

// Pivots until no allowed column improves the cost row: the most negative
// reduced cost first, the first eligible column once more than 50 degenerate
// pivots came in a row.
IterateResult simplex_iterate(std::vector<std::vector<double>>& rows, std::vector<size_t>& basis,
                              std::vector<double>& cost_row, std::span<const uint8_t> allowed,
                              uint64_t& work);

// Pivots on (row, col); a zero pivot element changes nothing.
void simplex_pivot(std::vector<std::vector<double>>& rows, std::vector<double>& cost_row, size_t row,
                   size_t col);

}  // namespace solver
