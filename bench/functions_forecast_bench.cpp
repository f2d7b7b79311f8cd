// FORECAST.ETS of 100 targets (one call with an array of targets, lifted to
// one fit per target) on a series of state.range(0) points with a weekly
// pattern, noise and a trend; the season length is detected each time.
#include <benchmark/benchmark.h>

#include "bench_function_context.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/value.h"
#include "functions/registry.h"

namespace {

core::Value column(std::vector<core::Value> cells, uint64_t rows, uint64_t cols) {
  return core::Value::array(core::array_new(rows, cols, std::move(cells)).value());
}

void BM_ForecastEts100Targets(benchmark::State& state) {
  const int64_t points = state.range(0);
  std::vector<core::Value> values, timeline, targets;
  uint64_t seed = 2463534242ull;
  for (int64_t t = 0; t < points; ++t) {
    seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
    double noise = double(seed % 1000) / 1000.0;
    values.push_back(core::Value::number(100 + 0.01 * double(t) + 5 * std::sin(double(t) * 2 * M_PI / 7) + noise));
    timeline.push_back(core::Value::number(double(t)));
  }
  for (int i = 0; i < 100; ++i) targets.push_back(core::Value::number(double(points + i)));
  std::vector<functions::FunctionArg> args = {
      {column(targets, 1, 100), false},
      {column(values, uint64_t(points), 1), true},
      {column(timeline, uint64_t(points), 1), true},
  };
  const functions::FunctionSpec* spec = functions::find_function("FORECAST.ETS");
  BenchFunctionContext context;
  for (auto _ : state) {
    core::Value result = functions::invoke_checked(*spec, args, context);
    if (!result.is_array()) state.SkipWithError("no array result");
    benchmark::DoNotOptimize(result);
  }
  state.counters["points"] = double(points);
  state.counters["targets"] = 100;
}

BENCHMARK(BM_ForecastEts100Targets)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace
