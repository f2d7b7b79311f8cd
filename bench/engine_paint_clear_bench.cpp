// Format painting and clearing through command execution (edit transaction
// and undo recording included).
//
// Input: a sheet with numbers in A1:B500000 (1,000,000 cells) and a picked
// 2 by 2 block of formatted cells in D1:E2. BM_PaintCells: edit.formatPainter
// applying the pick to A1:D500000 (2,000,000 cells, the largest apply
// allowed). BM_ClearContents: edit.clearContents of A1:B500000. Each run is
// undone, untimed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_must.h"
#include "model/sheet_cells.h"

namespace {

constexpr uint32_t kRows = 500'000;

engine::Engine engine_with_numbers() {
  engine::Engine engine = engine::engine_new();
  engine::create_blank_document(engine);
  engine::Document& doc = engine.documents[0];
  auto wb = std::make_shared<model::Workbook>(*doc.workbook);
  model::Sheet& sheet = model::make_sheet_mut(wb->sheets[0]);
  for (uint32_t r = 0; r < kRows; ++r) {
    for (uint32_t c = 0; c < 2; ++c)
      model::sheet_set_cell(sheet, r, c, model::Cell{core::Value::number(r + c), nullptr, 0});
  }
  doc.workbook = std::move(wb);
  calc::rebuild_dependency_index(doc.calc, *doc.workbook);
  const char* formats[] = {"0.0", "0%", "#,##0", "0.00E+00"};
  const char* cells[] = {"D1", "E1", "D2", "E2"};
  for (int i = 0; i < 4; ++i)
    must(engine::engine_execute(engine, "cell.set",
                                {{"cell", cells[i]}, {"input", "1"}, {"format", formats[i]}}),
         "cell.set");
  return engine;
}

void BM_PaintCells(benchmark::State& state) {
  engine::Engine engine = engine_with_numbers();
  must(engine::engine_execute(engine, "selection.set", {{"range", "D1:E2"}}), "selection.set");
  must(engine::engine_execute(engine, "edit.formatPainter", {{"sticky", true}}), "pick");
  const nlohmann::json apply = {{"apply", "A1:D500000"}};
  for (auto _ : state) {
    must(engine::engine_execute(engine, "edit.formatPainter", apply), "apply");
    state.PauseTiming();
    must(engine::engine_execute(engine, "edit.undo", nlohmann::json::object()), "edit.undo");
    state.ResumeTiming();
  }
}

void BM_ClearContents(benchmark::State& state) {
  engine::Engine engine = engine_with_numbers();
  const nlohmann::json params = {{"range", "A1:B500000"}};
  for (auto _ : state) {
    must(engine::engine_execute(engine, "edit.clearContents", params), "edit.clearContents");
    state.PauseTiming();
    must(engine::engine_execute(engine, "edit.undo", nlohmann::json::object()), "edit.undo");
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_PaintCells)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ClearContents)->Unit(benchmark::kMillisecond)->Iterations(3);
