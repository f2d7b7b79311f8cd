// Charts made from a rectangle of cells, on rectangles that grow.
//
// Series layout: chart_series_from_range over a sheet with a header row, a
// header column and numbers, 100 and 100,000 rows by 10 columns (by columns),
// and 10 rows by 1,000 columns (by rows).
// Recommendations: insert.chartRecommendations over 1,000 and 100,000 rows
// by 10 columns, which reads every value cell once.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/cmd/insert/chart_source.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace {

model::Sheet data_sheet(uint32_t rows, uint32_t cols) {
  model::Sheet sheet = model::sheet_new("Sales");
  for (uint32_t c = 1; c < cols; ++c)
    model::sheet_set_cell(sheet, 0, c, model::Cell{core::Value::text("Q" + std::to_string(c)), nullptr, 0});
  for (uint32_t r = 1; r < rows; ++r) {
    model::sheet_set_cell(sheet, r, 0, model::Cell{core::Value::text("Row" + std::to_string(r)), nullptr, 0});
    for (uint32_t c = 1; c < cols; ++c)
      model::sheet_set_cell(sheet, r, c, model::Cell{core::Value::number(r * 10.0 + c), nullptr, 0});
  }
  return sheet;
}

void BM_ChartSeriesFromRange(benchmark::State& state) {
  const uint32_t rows = uint32_t(state.range(0));
  const uint32_t cols = uint32_t(state.range(1));
  const model::Sheet sheet = data_sheet(rows, cols);
  const core::RangeRef range{{0, 0}, {rows - 1, cols - 1}};
  const bool by_rows = cols > rows + 1;
  for (auto _ : state) benchmark::DoNotOptimize(engine::chart_series_from_range(sheet, range, by_rows));
  state.SetItemsProcessed(int64_t(state.iterations()) * rows * cols);
}
BENCHMARK(BM_ChartSeriesFromRange)->Args({100, 10})->Args({100000, 10})->Args({10, 1000});

void BM_ChartRecommendations(benchmark::State& state) {
  const uint32_t rows = uint32_t(state.range(0));
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.clear();
  wb.sheets.emplace_back(data_sheet(rows, 10));
  engine::Engine engine = engine::engine_new();
  engine::add_document(engine, engine::document_new(std::move(wb), std::nullopt, "Book1"));
  const nlohmann::json params{{"range", "A1:J" + std::to_string(rows)}};
  for (auto _ : state)
    benchmark::DoNotOptimize(engine::engine_execute(engine, "insert.chartRecommendations", params));
  state.SetItemsProcessed(int64_t(state.iterations()) * rows * 10);
}
BENCHMARK(BM_ChartRecommendations)->Arg(1000)->Arg(100000);

}  // namespace
