// Distribution functions lifted element by element over an array of
// state.range(0) x values (1,000,000 by default): NORM.DIST and T.DIST, each
// cumulative and as a density. Items per second count evaluated elements.
#include <benchmark/benchmark.h>

#include "bench_function_context.h"

#include <cstdint>
#include <vector>

#include "core/value.h"
#include "functions/registry.h"

namespace {

// x values spread over [-6, 6).
core::Value xs(int64_t count) {
  std::vector<core::Value> cells;
  cells.reserve(size_t(count));
  uint64_t s = 88172645463325252ull;
  for (int64_t i = 0; i < count; ++i) {
    s ^= s << 13, s ^= s >> 7, s ^= s << 17;
    cells.push_back(core::Value::number(static_cast<double>(s % 1200000) / 100000.0 - 6));
  }
  return core::Value::array(core::array_new(uint64_t(count), 1, std::move(cells)).value());
}

core::Value number(double x) { return core::Value::number(x); }

void BM_NormDistCumulative(benchmark::State& state) {
  run_function(state, "NORM.DIST",
      {{xs(state.range(0)), true}, {number(0.5), false}, {number(1.5), false}, {core::Value::boolean(true), false}});
}

void BM_NormDistDensity(benchmark::State& state) {
  run_function(state, "NORM.DIST",
      {{xs(state.range(0)), true}, {number(0.5), false}, {number(1.5), false}, {core::Value::boolean(false), false}});
}

void BM_TDistCumulative(benchmark::State& state) {
  run_function(state, "T.DIST", {{xs(state.range(0)), true}, {number(7), false}, {core::Value::boolean(true), false}});
}

void BM_TDistDensity(benchmark::State& state) {
  run_function(state, "T.DIST", {{xs(state.range(0)), true}, {number(7), false}, {core::Value::boolean(false), false}});
}

BENCHMARK(BM_NormDistCumulative)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NormDistDensity)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TDistCumulative)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TDistDensity)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
