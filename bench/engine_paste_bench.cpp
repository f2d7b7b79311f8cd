// Copy and paste through command execution (edit transaction, recalculation
// and undo recording included).
//
// Input: a block of 100,000 rows by 10 columns (1,000,000 cells) in A1:J100000
// of one sheet, copied once. "numbers" holds a number in every cell;
// "formulas" holds numbers in A:I and =A{r}+I{r} in column J (100,000
// formulas that move with the paste).
// BM_PasteBlock: edit.pasteSpecial of the whole block at L1 (undone, untimed,
// after each run). BM_UndoPaste: edit.undo of that paste (the paste itself
// untimed). BM_CopyBlock: edit.copy of the block (its tab-separated text).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_must.h"
#include "model/formula_tree.h"
#include "model/sheet_cells.h"

namespace {

constexpr uint32_t kRows = 100'000;
constexpr uint32_t kCols = 10;

engine::Engine engine_with_block(bool formulas) {
  engine::Engine engine = engine::engine_new();
  engine::create_blank_document(engine);
  engine::Document& doc = engine.documents[0];
  auto wb = std::make_shared<model::Workbook>(*doc.workbook);
  model::Sheet& sheet = model::make_sheet_mut(wb->sheets[0]);
  for (uint32_t r = 0; r < kRows; ++r) {
    for (uint32_t c = 0; c < kCols; ++c) {
      if (formulas && c == kCols - 1) {
        std::string text = "A" + std::to_string(r + 1) + "+I" + std::to_string(r + 1);
        auto f = model::make_formula(model::formula_from_text(text));
        model::sheet_set_cell(sheet, r, c, model::Cell{core::Value(), f, 0});
      } else {
        model::sheet_set_cell(sheet, r, c, model::Cell{core::Value::number(r * 10.0 + c), nullptr, 0});
      }
    }
  }
  doc.workbook = std::move(wb);
  calc::rebuild_dependency_index(doc.calc, *doc.workbook);
  return engine;
}

const nlohmann::json kPaste = {{"at", "L1"}};

void BM_PasteBlock(benchmark::State& state) {
  engine::Engine engine = engine_with_block(state.range(0) != 0);
  must(engine::engine_execute(engine, "edit.copy", {{"range", "A1:J100000"}}), "copy");
  for (auto _ : state) {
    must(engine::engine_execute(engine, "edit.pasteSpecial", kPaste), "paste");
    state.PauseTiming();
    must(engine::engine_execute(engine, "edit.undo", nlohmann::json::object()), "undo");
    state.ResumeTiming();
  }
  state.counters["cells"] = double(kRows) * kCols;
  state.SetLabel(state.range(0) ? "formulas" : "numbers");
}
BENCHMARK(BM_PasteBlock)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UndoPaste(benchmark::State& state) {
  engine::Engine engine = engine_with_block(state.range(0) != 0);
  must(engine::engine_execute(engine, "edit.copy", {{"range", "A1:J100000"}}), "copy");
  for (auto _ : state) {
    state.PauseTiming();
    must(engine::engine_execute(engine, "edit.pasteSpecial", kPaste), "paste");
    state.ResumeTiming();
    must(engine::engine_execute(engine, "edit.undo", nlohmann::json::object()), "undo");
  }
  state.counters["cells"] = double(kRows) * kCols;
  state.SetLabel(state.range(0) ? "formulas" : "numbers");
}
BENCHMARK(BM_UndoPaste)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyBlock(benchmark::State& state) {
  engine::Engine engine = engine_with_block(false);
  for (auto _ : state) {
    must(engine::engine_execute(engine, "edit.copy", {{"range", "A1:J100000"}}), "copy");
  }
  state.counters["cells"] = double(kRows) * kCols;
}
BENCHMARK(BM_CopyBlock)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
