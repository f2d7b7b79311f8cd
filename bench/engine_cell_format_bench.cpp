// Row, column, border and cell-style commands through the command layer, at
// their limits. Sizes:
//   borders_all_2m: home.borders "all" on A1:B1000000 (2,000,000 positions,
//     the most one range may hold) of a blank sheet;
//   borders_bottom_column: home.borders "bottom" on the whole column B
//     (1,048,576 positions, one cell changed);
//   row_height_all_rows: home.rowHeight on rows 1:1048576 of a sheet that
//     already has 1,000 row entries spread over it;
//   autofit_columns_100k: home.autofitColumnWidth on A:D of a sheet with
//     100,000 rows of short texts in A:D (400,000 cells);
//   cell_style_400k: home.cellStyle "Heading 1" on A1:D100000 of that sheet.
// Each run starts from a new engine; the time covers the whole command
// (transaction, checks, publishing and the undo entry).
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace {

engine::Engine engine_with(model::Workbook wb) {
  engine::Engine e = engine::engine_new();
  engine::add_document(e, engine::document_new(std::move(wb), std::nullopt, "Book1"));
  return e;
}

model::Workbook text_rows(uint32_t rows) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  for (uint32_t r = 0; r < rows; ++r)
    for (uint32_t c = 0; c < 4; ++c)
      model::cell_store_set(
          sheet.cells, r, c,
          model::Cell{core::Value::text("item " + std::to_string(r % 977 * (c + 1))), nullptr, 0});
  return wb;
}

void run_command(benchmark::State& state, const model::Workbook& wb, const char* id,
                 const nlohmann::json& params) {
  for (auto _ : state) {
    state.PauseTiming();
    engine::Engine e = engine_with(wb);
    state.ResumeTiming();
    auto r = engine::engine_execute(e, id, params);
    if (!r.ok()) state.SkipWithError(engine::engine_error_display(r.error()).c_str());
    benchmark::DoNotOptimize(e.documents[0].workbook);
    state.PauseTiming();
    e = engine::engine_new();  // the old engine is freed outside the timing
    state.ResumeTiming();
  }
}

void BM_borders_all_2m(benchmark::State& state) {
  run_command(state, model::new_workbook_model(), "home.borders",
              {{"range", "A1:B1000000"}, {"preset", "all"}});
}

void BM_borders_bottom_column(benchmark::State& state) {
  run_command(state, model::new_workbook_model(), "home.borders", {{"range", "B:B"}, {"preset", "bottom"}});
}

void BM_row_height_all_rows(benchmark::State& state) {
  model::Workbook wb = model::new_workbook_model();
  model::LineMap& rows = model::make_sheet_mut(wb.sheets[0]).rows.mut();
  for (uint32_t r = 0; r < 1'048'576; r += 1'049) rows.entry(r).style = 1;
  run_command(state, wb, "home.rowHeight", {{"rows", "1:1048576"}, {"height", 30}});
}

void BM_autofit_columns_100k(benchmark::State& state) {
  run_command(state, text_rows(100'000), "home.autofitColumnWidth", {{"cols", "A:D"}});
}

void BM_cell_style_400k(benchmark::State& state) {
  run_command(state, text_rows(100'000), "home.cellStyle", {{"range", "A1:D100000"}, {"name", "Heading 1"}});
}

BENCHMARK(BM_borders_all_2m)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_borders_bottom_column)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_row_height_all_rows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_autofit_columns_100k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_cell_style_400k)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
