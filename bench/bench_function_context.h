#pragma once

// A function context for benchmarks that call the function library directly:
// no workbook behind it, a fixed clock and a fixed random number.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/value.h"
#include "functions/function_context.h"
#include "functions/registry.h"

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

// Calls the function `name` with `args` once per iteration; one item per
// row of state.range(0).
inline void run_function(benchmark::State& state, const char* name, std::vector<functions::FunctionArg> args) {
  const functions::FunctionSpec* spec = functions::find_function(name);
  BenchFunctionContext context;
  for (auto _ : state) {
    core::Value r = functions::invoke_checked(*spec, args, context);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
