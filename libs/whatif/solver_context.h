#pragma once

// The Solver's view of a sheet: each evaluation writes a point into the
// variable cells of a scratch copy and reads the objective and the
// constraint cells back, within an evaluation budget.

#include <cstdint>
#include <optional>
#include <vector>

#include "model/cell_key.h"
#include "solver/evaluator.h"
#include "whatif/solver_model.h"
#include "whatif/whatif_trial.h"

namespace whatif {

class SheetEvaluator : public solver::Evaluator {
 public:
  SheetEvaluator(WhatIfScratch scratch, const SolverModel& model,
                 std::vector<SolverCellConstraint> constraints, uint64_t budget);

  bool evaluate(std::span<const double> point, solver::Evaluation& out) override;
  bool budget_spent() const override { return evaluations_ >= budget_; }

  uint64_t evaluations() const { return evaluations_; }
  void raise_budget(uint64_t extra) { budget_ = budget_ > UINT64_MAX - extra ? UINT64_MAX : budget_ + extra; }
  void set_budget(uint64_t budget) { budget_ = budget; }
  // Counts from 0 again with a new budget, for another solve on the same scratch.
  void restart(uint64_t budget) {
    evaluations_ = 0;
    budget_ = budget;
  }
  // When set, the objective is that variable's value at the point.
  void set_objective_variable(std::optional<size_t> index) { objective_variable_ = index; }

  const std::vector<SolverCellConstraint>& constraints() const { return constraints_; }
  WhatIfScratch& scratch() { return scratch_; }

 private:
  WhatIfScratch scratch_;
  size_t sheet_;
  std::vector<core::CellRef> variables_;
  std::vector<SolverCellConstraint> constraints_;
  std::vector<model::CellKey> outputs_;
  std::vector<TrialInput> inputs_;
  std::optional<size_t> objective_variable_;
  uint64_t evaluations_ = 0;
  uint64_t budget_;
};

// A cell value as the Solver reads it: numbers as they are, TRUE 1, FALSE
// and empty 0, anything else NaN.
double solver_cell_number(const core::Value& value);

// The methods' view of the constraints.
std::vector<solver::ConstraintShape> constraint_shapes(const std::vector<SolverCellConstraint>& constraints);

}  // namespace whatif
