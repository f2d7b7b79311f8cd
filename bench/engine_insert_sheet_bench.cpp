// Inserting sheets into a workbook that already has many.
//
// Input: a workbook of N empty sheets named Sheet1 to Sheet{N} (N = 1,000
// and 4,000). Measured: one home.insertSheet through command execution,
// with the default name, which is the first free "Sheet{n}"; the inserted
// sheet is taken out again outside the timing. The cost per insert should
// grow in proportion to N: four times the sheets, about four times the time.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_must.h"
#include "model/workbook.h"

namespace {

model::Workbook numbered_sheets(size_t count) {
  model::Workbook wb;
  for (size_t i = 1; i <= count; ++i) wb.sheets.emplace_back(model::sheet_new("Sheet" + std::to_string(i)));
  return wb;
}

void BM_InsertSheet(benchmark::State& state) {
  engine::Engine e = engine::engine_new();
  engine::add_document(e,
                       engine::document_new(numbered_sheets(size_t(state.range(0))), std::nullopt, "Bench"));
  const engine::WorkbookPtr start = e.documents[0].workbook;
  const auto selections = e.documents[0].sheet_selections;
  for (auto _ : state) {
    must(engine::engine_execute(e, "home.insertSheet", nlohmann::json::object()), "home.insertSheet");
    state.PauseTiming();
    e.documents[0].workbook = start;
    e.documents[0].sheet_selections = selections;
    e.documents[0].undo.clear();
    state.ResumeTiming();
  }
  state.counters["sheets"] = double(state.range(0));
}
BENCHMARK(BM_InsertSheet)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

}  // namespace
