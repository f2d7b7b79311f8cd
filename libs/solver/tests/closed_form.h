/*
 * Counts calls against a fixed budget, so a test can read how many evaluations a solver spent or
 * make it run out at a chosen call.
 */
#pragma once

// An evaluator over a closed-form function, with an evaluation budget.

#include <functional>
#include <limits>

#include "solver/evaluator.h"

namespace solver::testing {

using Function = std::function<void(std::span<const double> x, Evaluation& out)>;

class ClosedForm : public Evaluator {
 public:
  explicit ClosedForm(Function f, uint64_t budget = 200'000) : f_(std::move(f)), budget_(budget) {}
  bool evaluate(std::span<const double> point, Evaluation& out) override {
    // Refused calls are not counted and leave out untouched.
    if (evaluations_ >= budget_) return false;
    ++evaluations_;
    // Callers reuse one Evaluation, and a function without constraints would otherwise leave old
    // differences in it.
    out.differences.clear();
    f_(point, out);
    return true;
  }
  bool budget_spent() const override { return evaluations_ >= budget_; }
  uint64_t evaluations() const { return evaluations_; }

 private:
  Function f_;
  uint64_t budget_;
  uint64_t evaluations_ = 0;
};

inline constexpr double kInf = std::numeric_limits<double>::infinity();

}  // namespace solver::testing
