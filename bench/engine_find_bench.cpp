// Find and replace through the engine.
//
// Find: edit.find with `all` over 1,000,000 stored cells (100,000 rows by 10
// columns: texts "Item <n>" and numbers, alternately); the plain text hits 6
// cells and the wildcard 100, so the figure is the scan, not the result.
// Case is ignored; looking in formulas (edit texts) and in values
// (formatted display texts). Counter: cells per second.
// Replace: edit.replace over 100,000 matching text cells (100,000 rows by 1
// column), case ignored, alternating "cat" to "dog" and back; one
// transaction each with recalculation and publication. Counter: cells per
// second.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace {

constexpr uint32_t kFindRows = 100'000;
constexpr uint32_t kFindCols = 10;
constexpr uint32_t kReplaceRows = 100'000;

engine::Engine engine_with(model::Workbook wb) {
  engine::Engine e = engine::engine_new();
  engine::add_document(e, engine::document_new(std::move(wb), std::nullopt, "Bench"));
  return e;
}

engine::Engine find_engine() {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  for (uint32_t r = 0; r < kFindRows; ++r) {
    for (uint32_t c = 0; c < kFindCols; ++c) {
      const uint64_t n = uint64_t(r) * kFindCols + c;
      core::Value value = (c % 2 == 0) ? core::Value::text("Item " + std::to_string(n))
                                       : core::Value::number(double(n) + 0.25);
      model::sheet_set_cell(sheet, r, c, model::Cell{std::move(value), nullptr, 0});
    }
  }
  return engine_with(std::move(wb));
}

void BM_FindAll(benchmark::State& state) {
  static engine::Engine e = find_engine();
  const bool wildcard = state.range(0) != 0;
  const bool values = state.range(1) != 0;
  nlohmann::json params{{"what", wildcard ? "ITEM 12?4?0" : "item 12340"}, {"all", true}};
  if (values) params["lookIn"] = "values";
  size_t hits = 0;
  for (auto _ : state) {
    engine::CommandResult r = engine::engine_execute(e, "edit.find", params);
    if (!r.ok()) state.SkipWithError("find failed");
    hits = r.ok() ? r.value().at("count").get<size_t>() : 0;
    benchmark::DoNotOptimize(hits);
  }
  const double cells = double(kFindRows) * kFindCols;
  state.counters["cells"] = cells;
  state.counters["hits"] = double(hits);
  state.counters["cells_per_s"] = benchmark::Counter(cells, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FindAll)
    ->ArgNames({"wildcard", "values"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

void BM_ReplaceAll(benchmark::State& state) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  for (uint32_t r = 0; r < kReplaceRows; ++r)
    model::sheet_set_cell(sheet, r, 0,
                          model::Cell{core::Value::text("Cat number " + std::to_string(r)), nullptr, 0});
  engine::Engine e = engine_with(std::move(wb));
  bool to_dog = true;
  uint64_t replaced = 0;
  for (auto _ : state) {
    nlohmann::json params{{"what", to_dog ? "cat" : "dog"}, {"with", to_dog ? "dog" : "cat"}};
    engine::CommandResult r = engine::engine_execute(e, "edit.replace", params);
    if (!r.ok()) state.SkipWithError("replace failed");
    replaced = r.ok() ? r.value().at("replaced").get<uint64_t>() : 0;
    to_dog = !to_dog;
  }
  state.counters["replaced"] = double(replaced);
  state.counters["cells_per_s"] =
      benchmark::Counter(double(kReplaceRows), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
