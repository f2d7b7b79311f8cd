// Row geometry on a large sheet: 1,000,000 rows that each carry a setting
// (as a loaded file gives), every seventh one resized and every eleventh
// hidden. Reports row_top and row_at_offset lookups per second, and the
// first lookup after a change (which rebuilds the offset sums).
#include <benchmark/benchmark.h>

#include "model/sheet_geometry.h"

namespace {

model::Sheet big_sheet() {
  model::Sheet s = model::sheet_new("S");
  auto& rows = s.rows.mut();
  for (uint32_t r = 0; r < 1'000'000; ++r) {
    model::LineInfo& info = rows.entry(r);
    if (r % 7 == 0) info.size = 31.5f;
    if (r % 11 == 0) info.hidden = true;
  }
  return s;
}

void BM_RowTop(benchmark::State& state) {
  static const model::Sheet s = big_sheet();
  uint32_t r = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(model::row_top(s, r));
    r = (r + 104729) % 1'000'000;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RowTop);

void BM_RowAtOffset(benchmark::State& state) {
  static const model::Sheet s = big_sheet();
  const double height = model::row_top(s, 1'000'000);
  double x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(model::row_at_offset(s, x));
    x += 7919.5;
    if (x > height) x -= height;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RowAtOffset);

void BM_ResizeOneRowThenLookUp(benchmark::State& state) {
  model::Sheet s = big_sheet();
  uint32_t r = 0;
  for (auto _ : state) {
    s.rows.mut().entry(r).size = float(20 + r % 5);
    benchmark::DoNotOptimize(model::row_top(s, 999'999));
    r = (r + 104729) % 1'000'000;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ResizeOneRowThenLookUp)->Unit(benchmark::kMillisecond);

}  // namespace
