// Scripts and the watch window.
//
// Script run: automate.runScript over 100,000 cell.set steps writing numbers
// down column A of a blank sheet (one undo step, 100,000 journal entries
// trimmed as they come).
// Watch refresh: formulas.watchWindow without parameters over 1,000 watched
// cells, half with a sheet prefix, on a sheet of 1,000 numbers and 1,000
// formulas.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/stores/watch_list.h"
#include "engine_must.h"
#include "model/sheet_cells.h"

namespace {

void BM_RunScriptOf100kCellSets(benchmark::State& state) {
  constexpr int kSteps = 100'000;
  nlohmann::json steps = nlohmann::json::array();
  for (int i = 0; i < kSteps; ++i) {
    steps.push_back({{"command", "cell.set"},
                     {"params", {{"cell", "A" + std::to_string(i + 1)}, {"input", std::to_string(i)}}}});
  }
  for (auto _ : state) {
    state.PauseTiming();
    engine::Engine engine = engine::engine_new();
    engine::create_blank_document(engine);
    must(engine::engine_execute(engine, "automate.newScript", {{"name", "fill"}, {"commands", steps}}),
         "automate.newScript");
    state.ResumeTiming();
    must(engine::engine_execute(engine, "automate.runScript", {{"name", "fill"}}), "automate.runScript");
  }
  state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_RunScriptOf100kCellSets)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WatchWindowRefreshOf1000(benchmark::State& state) {
  engine::Engine engine = engine::engine_new();
  engine::create_blank_document(engine);
  {
    auto wb = std::make_shared<model::Workbook>(*engine.documents[0].workbook);
    model::Sheet& sheet = model::make_sheet_mut(wb->sheets[0]);
    for (uint32_t r = 0; r < 1000; ++r) model::set_cell_value(sheet, r, 0, core::Value::number(r));
    std::vector<std::string> list;
    for (int i = 0; i < 1000; ++i) list.push_back((i % 2 ? "Sheet1!A" : "B") + std::to_string(i + 1));
    engine::write_watch_list(*wb, list);
    engine.documents[0].workbook = std::move(wb);
  }
  nlohmann::json formulas = nlohmann::json::array();
  for (int i = 0; i < 1000; ++i) formulas.push_back({"=A" + std::to_string(i + 1) + "*2"});
  must(engine::engine_execute(engine, "range.setValues", {{"range", "B1"}, {"values", formulas}}),
       "range.setValues");
  for (auto _ : state) {
    engine::CommandResult r =
        engine::engine_execute(engine, "formulas.watchWindow", nlohmann::json::object());
    must(r, "formulas.watchWindow");
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_WatchWindowRefreshOf1000)->Unit(benchmark::kMillisecond);

}  // namespace
