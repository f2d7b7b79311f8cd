#pragma once

// One-dimensional root finding for goal seek: guarded secant steps until a
// sign change brackets the answer, then secant steps inside the bracket with
// bisection as the fallback.

#include <cstdint>

#include "formula/function_ref.h"
#include "model/cell_key.h"
#include "whatif/whatif_trial.h"

namespace whatif {

struct GoalSeekResult {
  double value = 0;
  double residual = 0;
  uint32_t iterations = 0;
  bool converged = false;
};

// `objective` gives the distance from the target at x (NaN when the set cell
// shows no number). The cap is the smaller of `max_iterations` and 10,000;
// a tolerance that is not positive and finite means 0.001.
GoalSeekResult goal_seek_search(double start, formula::FunctionRef<double(double)> objective,
                                uint32_t max_iterations, double tolerance);

// The set cell's number minus the target after one trial with x in the
// changing cell; NaN for anything but a number.
double goal_seek_objective(WhatIfScratch& scratch, model::CellKey changing, model::CellKey set, double target,
                           double x);

}  // namespace whatif
