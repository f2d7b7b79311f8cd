/*
 * Turns a trial point into numbers the Solver can work with, by recalculating a scratch copy of
 * the sheet. The constructor fixes the order of the output cells, and evaluate walks the returned
 * values in that same order, so the two have to change together. An evaluation that passes the
 * budget check counts against it, and a restart or a raised budget lets more through.
 */
#include "whatif/solver_context.h"

#include <cmath>
#include <limits>

namespace whatif {

double solver_cell_number(const core::Value& value) {
  if (value.is_number()) return value.as_number();
  if (value.is_bool()) return value.as_bool() ? 1.0 : 0.0;
  if (value.is_empty()) return 0.0;
  return std::numeric_limits<double>::quiet_NaN();
}

std::vector<solver::ConstraintShape> constraint_shapes(const std::vector<SolverCellConstraint>& constraints) {
  std::vector<solver::ConstraintShape> shapes;
  shapes.reserve(constraints.size());
  for (const SolverCellConstraint& c : constraints)
    shapes.push_back({c.relation, c.rhs_is_cell ? 0.0 : c.rhs_value});
  return shapes;
}

SheetEvaluator::SheetEvaluator(WhatIfScratch scratch, const SolverModel& model,
                               std::vector<SolverCellConstraint> constraints, uint64_t budget)
    : scratch_(std::move(scratch)),
      sheet_(model.sheet),
      variables_(model.variables),
      constraints_(std::move(constraints)),
      budget_(budget) {
  outputs_.push_back({sheet_, model.objective.row, model.objective.col});
  for (const SolverCellConstraint& c : constraints_) {
    outputs_.push_back({sheet_, c.lhs.row, c.lhs.col});
    if (c.rhs_is_cell) outputs_.push_back({sheet_, c.rhs_cell.row, c.rhs_cell.col});
  }
}

bool SheetEvaluator::evaluate(std::span<const double> point, solver::Evaluation& out) {
  // Refuses before touching `out` or the count, so with a budget of 1 a second call gives false
  // and leaves the earlier result in place.
  if (evaluations_ >= budget_) return false;
  ++evaluations_;
  inputs_.clear();
  for (size_t i = 0; i < point.size() && i < variables_.size(); ++i) {
    const double x = point[i];
    // -0 compares equal to 0 and goes in as plain 0.
    core::Value value =
        std::isfinite(x) ? core::Value::number(x == 0 ? 0.0 : x) : core::Value::error(core::CellError::Num);
    inputs_.push_back({{sheet_, variables_[i].row, variables_[i].col}, std::move(value)});
  }
  const std::vector<core::Value> values = evaluate_with_inputs(scratch_, inputs_, outputs_);
  size_t next = 0;
  // Read even when a variable stands in as the objective, so that `next` moves on to the first
  // constraint value.
  const double objective = solver_cell_number(values[next++]);
  if (objective_variable_) {
    out.objective = *objective_variable_ < point.size() ? point[*objective_variable_]
                                                        : std::numeric_limits<double>::quiet_NaN();
  } else {
    out.objective = objective;
  }
  out.differences.clear();
  out.differences.reserve(constraints_.size());
  for (const SolverCellConstraint& c : constraints_) {
    const double left = solver_cell_number(values[next++]);
    // `next` moves here just when the constructor listed a right-side cell too.
    const double right = c.rhs_is_cell ? solver_cell_number(values[next++]) : c.rhs_value;
    out.differences.push_back(left - right);
  }
  return true;
}

}  // namespace whatif
