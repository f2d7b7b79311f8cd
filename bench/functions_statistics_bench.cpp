// Statistical worksheet functions over a column of state.range(0) numbers:
// MODE (sorting, not pairwise comparison), FREQUENCY against 100 bins,
// PERCENTRANK, and LINEST with the statistics block over state.range(0)
// observations of state.range(1) variables.
#include <benchmark/benchmark.h>

#include "bench_function_context.h"

#include <cstdint>
#include <vector>

#include "core/value.h"
#include "functions/registry.h"

namespace {

// One xorshift step: it advances the caller's x and returns a whole number from 0 to 99,999. A
// state of 7 becomes 7,575,888,327 and yields 88,327. A zero state would stay zero, so seeds must
// be nonzero.
double next(uint64_t& x) {
  x ^= x << 13, x ^= x >> 7, x ^= x << 17;
  return static_cast<double>(x % 100000);
}

// The seed is a copy, so equal arguments give equal cells in every run. LINEST uses two seeds
// because with one variable a shared seed would make both columns identical.
core::Value column(int64_t rows, int64_t cols, uint64_t seed) {
  std::vector<core::Value> cells;
  cells.reserve(size_t(rows * cols));
  for (int64_t i = 0; i < rows * cols; ++i) cells.push_back(core::Value::number(next(seed)));
  return core::Value::array(core::array_new(uint64_t(rows), uint64_t(cols), std::move(cells)).value());
}

void BM_Mode(benchmark::State& state) { run_function(state, "MODE.SNGL", {{column(state.range(0), 1, 7), true}}); }

void BM_Frequency(benchmark::State& state) {
  run_function(state, "FREQUENCY", {{column(state.range(0), 1, 7), true}, {column(100, 1, 11), true}});
}

// Cells are whole numbers, so 50000.5 matches none of them and a rank inside the data has to be
// interpolated.
void BM_PercentRank(benchmark::State& state) {
  run_function(state, "PERCENTRANK.INC",
      {{column(state.range(0), 1, 7), true}, {core::Value::number(50000.5), false}});
}

void BM_Linest(benchmark::State& state) {
  int64_t n = state.range(0), k = state.range(1);
  run_function(state, "LINEST",
      {{column(n, 1, 7), true},
       {column(n, k, 11), true},
       {core::Value::boolean(true), false},
       {core::Value::boolean(true), false}});
}

BENCHMARK(BM_Mode)->Arg(1000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_Frequency)->Arg(1000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_PercentRank)->Arg(1000)->Arg(100000)->Arg(1000000);
// Each pair keeps more observations than coefficients: 1,000 rows against 256 variables and an
// intercept leave 743 degrees of freedom.
BENCHMARK(BM_Linest)->Args({1000, 1})->Args({1000, 8})->Args({100000, 8})->Args({1000, 256});

}  // namespace
