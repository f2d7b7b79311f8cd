// Workbook copy-on-write: the cost of an edit transaction's copy.
//
// Copy a workbook of 10 sheets, each holding N numeric cells (N/10 rows x 10
// columns, N = 10,000 / 100,000 / 1,000,000), then write one cell of one
// sheet through make_sheet_mut. The time should not grow with N.
#include <benchmark/benchmark.h>

#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace {

model::Workbook build(uint32_t cells_per_sheet) {
  model::Workbook wb;
  for (int i = 0; i < 10; ++i) {
    model::Sheet s = model::sheet_new("Sheet" + std::to_string(i + 1));
    for (uint32_t r = 0; r < cells_per_sheet / 10; ++r)
      for (uint32_t c = 0; c < 10; ++c)
        model::sheet_set_cell(s, r, c, model::Cell{core::Value::number(r), nullptr, 0});
    wb.sheets.emplace_back(std::move(s));
  }
  return wb;
}

void BM_CopyWorkbookAndWriteOneCell(benchmark::State& state) {
  const uint32_t cells = uint32_t(state.range(0));
  const model::Workbook published = build(cells);
  const uint32_t rows = cells / 10;
  uint32_t r = 0;
  for (auto _ : state) {
    model::Workbook copy = published;
    model::Sheet* sheet = model::sheet_mut(copy, 3);
    model::set_cell_value(*sheet, r, 4, core::Value::number(-1));
    benchmark::DoNotOptimize(sheet);
    r = (r + 7919) % rows;
  }
  state.counters["cells/sheet"] = double(cells);
}
BENCHMARK(BM_CopyWorkbookAndWriteOneCell)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMicrosecond);

void BM_CopyWorkbookOnly(benchmark::State& state) {
  const model::Workbook published = build(uint32_t(state.range(0)));
  for (auto _ : state) {
    model::Workbook copy = published;
    benchmark::DoNotOptimize(copy.sheets.data());
  }
}
BENCHMARK(BM_CopyWorkbookOnly)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

}  // namespace
