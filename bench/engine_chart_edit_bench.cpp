// The chart edit commands and the recent-functions listing on inputs that grow.
//
// Recently used functions: a journal of 1,000 and 10,000 cell.set entries that
// all call the same function, so the walk reads and parses every entry.
// Data binding: chart.selectData rebinding a chart to 1,000 and 100,000 rows by
// 10 columns (up to a million cells), one edit transaction each time. Series
// hold references, so with a header row and an empty corner cell the cost
// should not grow with the rows.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/cmd/inspect/workbook_listings.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/journal.h"
#include "model/chart.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace {

void BM_RecentlyUsedFunctions(benchmark::State& state) {
  const int64_t entries = state.range(0);
  engine::Journal journal;
  for (int64_t i = 0; i < entries; ++i)
    journal.append("cell.set", {{"cell", "B" + std::to_string(i + 1)},
                                {"input", "=SUM(A1:A" + std::to_string(i + 1) + ")*2"}});
  for (auto _ : state) benchmark::DoNotOptimize(engine::recently_used_functions(journal));
  state.SetItemsProcessed(int64_t(state.iterations()) * entries);
}
BENCHMARK(BM_RecentlyUsedFunctions)->Arg(1000)->Arg(10000);

void BM_ChartSelectData(benchmark::State& state) {
  const uint32_t rows = uint32_t(state.range(0));
  model::Sheet sheet = model::sheet_new("Sales");
  for (uint32_t c = 1; c < 10; ++c)
    model::sheet_set_cell(sheet, 0, c, model::Cell{core::Value::text("Q" + std::to_string(c)), nullptr, 0});
  for (uint32_t r = 1; r < rows; ++r) {
    model::sheet_set_cell(sheet, r, 0, model::Cell{core::Value::text("Row" + std::to_string(r)), nullptr, 0});
    for (uint32_t c = 1; c < 10; ++c)
      model::sheet_set_cell(sheet, r, c, model::Cell{core::Value::number(r * 10.0 + c), nullptr, 0});
  }
  model::Chart chart;
  chart.id = 1;
  sheet.charts.push_back(chart);
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.clear();
  wb.sheets.emplace_back(std::move(sheet));
  engine::Engine engine = engine::engine_new();
  engine::add_document(engine, engine::document_new(std::move(wb), std::nullopt, "Book1"));
  const nlohmann::json params{{"range", "A1:J" + std::to_string(rows)}, {"categories", "A2:A3"}};
  engine::CommandResult first = engine::engine_execute(engine, "chart.selectData", params);
  if (!first) {
    state.SkipWithError(engine::engine_error_display(first.error()).c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(engine::engine_execute(engine, "chart.selectData", params));
}
BENCHMARK(BM_ChartSelectData)->Arg(1000)->Arg(100000);

}  // namespace
