// Fill engine: the body of a fill-handle drag and of Fill Series, run on a
// working copy as the edit transaction runs them (recalculation excluded).
//
// AutoFill: a two-number source (1, 2) in A1:A2 extended as a series to
// 10,000 and 1,000,000 rows, and the same source copied; a text series
// ("Item 1") to 100,000 rows.
// Fill Series: a linear step down A1:A{n} for 10,000 and 1,000,000 rows.
// Series values alone: series_value for 1,000,000 multipliers of a linear
// plan and of a counted-text plan.
#include <benchmark/benchmark.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "core/value.h"
#include "engine/cmd/edit/fill_range.h"
#include "engine/cmd/edit/fill_series.h"
#include "engine/edit_context.h"
#include "fill/series.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace {

model::Workbook seeded(std::initializer_list<core::Value> column) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  uint32_t row = 0;
  for (const core::Value& v : column) model::sheet_set_cell(sheet, row++, 0, model::Cell{v, nullptr, 0});
  return wb;
}

void run_fill(benchmark::State& state, const model::Workbook& published, uint32_t rows, engine::FillMode mode,
              uint32_t source_rows) {
  for (auto _ : state) {
    engine::Selection sel;
    engine::EditContext ctx{published, {}, {}, sel};
    auto r = engine::fill_range(ctx, 0, core::RangeRef{{0, 0}, {source_rows - 1, 0}},
                                core::RangeRef{{0, 0}, {rows - 1, 0}}, mode);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * rows);
  state.counters["rows"] = rows;
}

void BM_AutoFillNumbers(benchmark::State& state) {
  const model::Workbook wb = seeded({core::Value::number(1), core::Value::number(2)});
  run_fill(state, wb, uint32_t(state.range(0)), engine::FillMode::SeriesFill, 2);
}
BENCHMARK(BM_AutoFillNumbers)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_AutoFillCopy(benchmark::State& state) {
  const model::Workbook wb = seeded({core::Value::number(1), core::Value::number(2)});
  run_fill(state, wb, uint32_t(state.range(0)), engine::FillMode::CopyFill, 2);
}
BENCHMARK(BM_AutoFillCopy)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_AutoFillCountedText(benchmark::State& state) {
  const model::Workbook wb = seeded({core::Value::text("Item 1")});
  run_fill(state, wb, uint32_t(state.range(0)), engine::FillMode::SeriesFill, 1);
}
BENCHMARK(BM_AutoFillCountedText)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_FillSeriesLinear(benchmark::State& state) {
  const model::Workbook wb = seeded({core::Value::number(1)});
  const uint32_t rows = uint32_t(state.range(0));
  for (auto _ : state) {
    engine::Selection sel;
    engine::EditContext ctx{wb, {}, {}, sel};
    engine::FillSeriesRequest request;
    request.range = core::RangeRef{{0, 0}, {rows - 1, 0}};
    request.step = 0.5;
    benchmark::DoNotOptimize(engine::fill_series(ctx, request));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * rows);
}
BENCHMARK(BM_FillSeriesLinear)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_SeriesValue(benchmark::State& state, fill::SeriesPlan plan) {
  constexpr uint64_t kCount = 1'000'000;
  for (auto _ : state) {
    for (uint64_t m = 1; m <= kCount; ++m)
      benchmark::DoNotOptimize(
          fill::series_value(plan, fill::FillDirection::Forward, m, core::DateSystem::D1900));
  }
  state.SetItemsProcessed(int64_t(state.iterations() * kCount));
}
BENCHMARK_CAPTURE(BM_SeriesValue, linear, fill::SeriesPlan(fill::LinearSeries{2, 1, 1}))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SeriesValue, counted_text,
                  fill::SeriesPlan(fill::TextNumberSeries{"Item ", "", 1, 1, 1, 1}))
    ->Unit(benchmark::kMillisecond);

}  // namespace
