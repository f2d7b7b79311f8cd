// Maths and aggregate functions whose cost grows with their input, called
// through the registry as the engine calls them:
// - MMULT of two n-by-n matrices, MDETERM and MINVERSE of an n-by-n matrix
//   (state.range(0) = n);
// - AVERAGE, MAX and COUNTA over one referenced column of state.range(0)
//   cells, every tenth a text label;
// - SIN lifted over a column of state.range(0) numbers.
#include <benchmark/benchmark.h>

#include "bench_function_context.h"

#include <cstdint>
#include <vector>

#include "core/value.h"
#include "functions/registry.h"

namespace {

using core::Value;
using functions::FunctionArg;

Value block(uint64_t rows, uint64_t cols, bool with_labels) {
  std::vector<Value> cells;
  cells.reserve(rows * cols);
  uint64_t x = 0x9e3779b97f4a7c15ull;
  for (uint64_t i = 0; i < rows * cols; ++i) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    if (with_labels && i % 10 == 9) {
      cells.push_back(Value::text("label"));
    } else {
      cells.push_back(Value::number(double(x % 1000) / 100.0 - 5.0));
    }
  }
  return Value::array(core::array_new(rows, cols, std::move(cells)).value());
}

void run(benchmark::State& state, const char* name, std::vector<FunctionArg> args, int64_t items) {
  const functions::FunctionSpec* spec = functions::find_function(name);
  BenchFunctionContext context(45000);
  for (auto _ : state) {
    Value r = functions::invoke_checked(*spec, args, context);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations() * items);
}

void BM_Mmult(benchmark::State& state) {
  const uint64_t n = uint64_t(state.range(0));
  run(state, "MMULT", {{block(n, n, false), false}, {block(n, n, false), false}}, int64_t(n * n * n));
}
void BM_Mdeterm(benchmark::State& state) {
  const uint64_t n = uint64_t(state.range(0));
  run(state, "MDETERM", {{block(n, n, false), false}}, int64_t(n * n * n));
}
void BM_Minverse(benchmark::State& state) {
  const uint64_t n = uint64_t(state.range(0));
  run(state, "MINVERSE", {{block(n, n, false), false}}, int64_t(n * n * n));
}
void BM_Average(benchmark::State& state) {
  run(state, "AVERAGE", {{block(uint64_t(state.range(0)), 1, true), true}}, state.range(0));
}
void BM_Max(benchmark::State& state) {
  run(state, "MAX", {{block(uint64_t(state.range(0)), 1, true), true}}, state.range(0));
}
void BM_Counta(benchmark::State& state) {
  run(state, "COUNTA", {{block(uint64_t(state.range(0)), 1, true), true}}, state.range(0));
}
void BM_SinLifted(benchmark::State& state) {
  run(state, "SIN", {{block(uint64_t(state.range(0)), 1, false), false}}, state.range(0));
}

BENCHMARK(BM_Mmult)->Arg(10)->Arg(100)->Arg(300);
BENCHMARK(BM_Mdeterm)->Arg(10)->Arg(100)->Arg(500);
BENCHMARK(BM_Minverse)->Arg(10)->Arg(100)->Arg(500);
BENCHMARK(BM_Average)->Arg(1000)->Arg(1000000);
BENCHMARK(BM_Max)->Arg(1000)->Arg(1000000);
BENCHMARK(BM_Counta)->Arg(1000)->Arg(1000000);
BENCHMARK(BM_SinLifted)->Arg(1000)->Arg(100000);

}  // namespace
