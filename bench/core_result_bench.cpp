// Cost of returning values through Result<T> on a hot path.
#include <benchmark/benchmark.h>

#include "core/result.h"

static core::Result<int> half_if_even(int n) {
  if (n & 1) return core::fail("odd");
  return n / 2;
}

static void BM_ResultSuccessPath(benchmark::State& state) {
  int n = 0;
  for (auto _ : state) {
    auto r = half_if_even(n += 2);
    benchmark::DoNotOptimize(*r);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ResultSuccessPath);
