#pragma once

// A function context for benchmarks that call the function library directly:
// no workbook behind it, a fixed clock and a fixed random number.

#include <cstdint>

#include "core/value.h"
#include "functions/function_context.h"

class BenchFunctionContext : public functions::FunctionContext {
 public:
  explicit BenchFunctionContext(double now = 0) : now_(now) {}
  bool date1904() const override { return false; }
  double now() override { return now_; }
  double next_random() override { return 0.5; }
  functions::CriterionAnswer eval_criterion_cell(int64_t, int64_t, const core::Array&, uint64_t) override {
    return functions::CriterionAnswer::NoFormula;
  }

 private:
  double now_;
};
