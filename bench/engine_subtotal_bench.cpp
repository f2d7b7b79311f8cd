// data.subtotal through the command layer (one edit, recalculation
// included): a list of n rows in n / 10 groups with two formula columns.
// Sizes 1,000, 10,000 and 100,000 rows; each group adds a whole row to the
// sheet, and all of them go in with one insertion.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace {

model::Workbook grouped_list(uint32_t rows) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  model::set_cell_value(sheet, 0, 0, core::Value::text("Group"));
  model::set_cell_value(sheet, 0, 1, core::Value::text("Amount"));
  model::set_cell_value(sheet, 0, 2, core::Value::text("Count"));
  for (uint32_t r = 1; r <= rows; ++r) {
    model::set_cell_value(sheet, r, 0, core::Value::text("G" + std::to_string((r - 1) / 10)));
    model::set_cell_value(sheet, r, 1, core::Value::number(r));
    model::set_cell_value(sheet, r, 2, core::Value::number(1));
  }
  return wb;
}

void BM_Subtotal(benchmark::State& state) {
  const uint32_t rows = uint32_t(state.range(0));
  const model::Workbook list = grouped_list(rows);
  const nlohmann::json params = {{"range", "A1:C" + std::to_string(rows + 1)}, {"columns", {"B", "C"}}};
  for (auto _ : state) {
    state.PauseTiming();
    engine::Engine e = engine::engine_new();
    engine::add_document(e, engine::document_new(list, std::nullopt, "Book1"));
    state.ResumeTiming();
    auto r = engine::engine_execute(e, "data.subtotal", params);
    benchmark::DoNotOptimize(r);
  }
  state.counters["rows"] = rows;
  state.counters["groups"] = rows / 10;
}
BENCHMARK(BM_Subtotal)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
