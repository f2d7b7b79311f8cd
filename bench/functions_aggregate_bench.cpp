// The SUBTOTAL/AGGREGATE core over state.range(0) values: numbers with every
// tenth value a text, as a column of cells would give them. SUM is the
// linear pass; MEDIAN, MODE.SNGL and LARGE add the order statistics.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/value.h"
#include "functions/statistics/aggregate_core.h"

namespace {

std::vector<core::Value> column_values(int64_t n) {
  std::vector<core::Value> values;
  values.reserve(size_t(n));
  uint64_t x = 0x9e3779b97f4a7c15ull;
  for (int64_t i = 0; i < n; ++i) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    if (i % 10 == 9) {
      values.push_back(core::Value::text("label"));
    } else {
      values.push_back(core::Value::number(double(x % 100000)));
    }
  }
  return values;
}

void run(benchmark::State& state, uint32_t f, bool with_k) {
  std::vector<core::Value> values = column_values(state.range(0));
  core::Value k = core::Value::number(3);
  for (auto _ : state) {
    core::Value r =
        with_k ? functions::aggregate_result(f, values, k) : functions::subtotal_result(f, values);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SubtotalSum(benchmark::State& state) { run(state, 9, false); }
void BM_SubtotalMedian(benchmark::State& state) { run(state, 12, false); }
void BM_SubtotalMode(benchmark::State& state) { run(state, 13, false); }
void BM_AggregateLarge(benchmark::State& state) { run(state, 14, true); }

BENCHMARK(BM_SubtotalSum)->Arg(1000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_SubtotalMedian)->Arg(1000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_SubtotalMode)->Arg(1000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_AggregateLarge)->Arg(1000)->Arg(100000)->Arg(1000000);

}  // namespace
