// The merge commands through command execution (edit transaction and undo
// recording included).
//
// Input: a sheet holding 100,000 merged areas A{r}:B{r} (rows 1 to 100,000)
// with a number in A{r}. BM_MergeManyRanges: one home.mergeCells over
// 100,000 two-cell ranges C{r}:D{r}, each beside an existing area (the index
// must answer each range without reading every area). BM_UnmergeWholeSheet:
// home.unmergeCells over A:XFD. Each run is undone, untimed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_must.h"
#include "model/sheet_cells.h"

namespace {

constexpr uint32_t kAreas = 100'000;

engine::Engine engine_with_merges() {
  engine::Engine engine = engine::engine_new();
  engine::create_blank_document(engine);
  engine::Document& doc = engine.documents[0];
  auto wb = std::make_shared<model::Workbook>(*doc.workbook);
  model::Sheet& sheet = model::make_sheet_mut(wb->sheets[0]);
  sheet.merges.reserve(kAreas);
  for (uint32_t r = 0; r < kAreas; ++r) {
    model::sheet_set_cell(sheet, r, 0, model::Cell{core::Value::number(r), nullptr, 0});
    sheet.merges.push_back(core::RangeRef{{r, 0}, {r, 1}});
  }
  doc.workbook = std::move(wb);
  calc::rebuild_dependency_index(doc.calc, *doc.workbook);
  return engine;
}

void run(benchmark::State& state, const char* command, const nlohmann::json& params) {
  engine::Engine engine = engine_with_merges();
  for (auto _ : state) {
    must(engine::engine_execute(engine, command, params), command);
    state.PauseTiming();
    state.counters["areas_after"] = double(engine.documents[0].workbook->sheets[0]->merges.size());
    must(engine::engine_execute(engine, "edit.undo", nlohmann::json::object()), "edit.undo");
    state.ResumeTiming();
  }
}

void BM_MergeManyRanges(benchmark::State& state) {
  std::string ranges;
  for (uint32_t r = 1; r <= kAreas; ++r) {
    if (!ranges.empty()) ranges += ',';
    ranges += "C" + std::to_string(r) + ":D" + std::to_string(r);
  }
  run(state, "home.mergeCells", {{"range", ranges}});
}

void BM_UnmergeWholeSheet(benchmark::State& state) { run(state, "home.unmergeCells", {{"range", "A:XFD"}}); }

}  // namespace

BENCHMARK(BM_MergeManyRanges)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UnmergeWholeSheet)->Unit(benchmark::kMillisecond)->Iterations(3);
