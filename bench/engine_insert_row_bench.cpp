// Structural edits over a sheet of 100,000 formulas.
//
// Input: Sheet1 holds numbers in A1:A100000 and, in B1:B100000, the
// formulas =A{n}*2+SUM(A{n}:A{n+2}) (each cell its own formula, as typed).
// Measured: the whole command through command execution, one row inserted
// at row 1 (every formula is rewritten) and then deleted again, including
// the reference rewrite, the dependency index rebuild, the recalculation of
// every formula and the undo entry. Also the parts: the reference rewrite
// alone, the cell move alone, and the transaction body without the
// recalculation (cells, the sheet's records and the workbook's references).
// The one-row insert is the figure to watch: under 300 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "model/formula_tree.h"
#include "model/sheet_cells.h"
#include "structure/structure_adjust.h"

namespace {

constexpr uint32_t kFormulas = 100'000;

model::Workbook formula_book() {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& s = model::make_sheet_mut(wb.sheets[0]);
  for (uint32_t r = 0; r < kFormulas; ++r) {
    model::sheet_set_cell(s, r, 0, model::Cell{core::Value::number(double(r % 97)), nullptr, 0});
    const std::string n = std::to_string(r + 1);
    const std::string f = "A" + n + "*2+SUM(A" + n + ":A" + std::to_string(r + 3) + ")";
    model::sheet_set_cell(s, r, 1, model::Cell{{}, model::make_formula(model::formula_from_text(f))});
  }
  return wb;
}

void BM_InsertAndDeleteRowAbove100kFormulas(benchmark::State& state) {
  engine::Engine e = engine::engine_new();
  engine::add_document(e, engine::document_new(formula_book(), std::nullopt, "Bench"));
  for (auto _ : state) {
    auto ins = engine::engine_execute(e, "home.insertRows", nlohmann::json{{"rows", "1:1"}});
    auto del = engine::engine_execute(e, "home.deleteRows", nlohmann::json{{"rows", "1:1"}});
    if (!ins.ok() || !del.ok()) state.SkipWithError("command failed");
    e.documents[0].undo.clear();
  }
  state.counters["formulas"] = kFormulas;
  state.counters["commands"] =
      benchmark::Counter(2.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InsertAndDeleteRowAbove100kFormulas)->Unit(benchmark::kMillisecond);

void BM_InsertRowAbove100kFormulas(benchmark::State& state) {
  engine::Engine e = engine::engine_new();
  engine::add_document(e, engine::document_new(formula_book(), std::nullopt, "Bench"));
  const engine::WorkbookPtr start = e.documents[0].workbook;
  for (auto _ : state) {
    auto ins = engine::engine_execute(e, "home.insertRows", nlohmann::json{{"rows", "1:1"}});
    if (!ins.ok()) state.SkipWithError("command failed");
    state.PauseTiming();
    e.documents[0].workbook = start;
    e.documents[0].undo.clear();
    state.ResumeTiming();
  }
  state.counters["formulas"] = kFormulas;
}
BENCHMARK(BM_InsertRowAbove100kFormulas)->Unit(benchmark::kMillisecond);

void BM_RewriteReferencesOnly(benchmark::State& state) {
  const model::Workbook start = formula_book();
  for (auto _ : state) {
    model::Workbook wb = start;
    structure::adjust_workbook_for_change(wb, "Sheet1", formula::InsertLines{0, 1, formula::Axis::Rows});
    benchmark::DoNotOptimize(wb);
  }
  state.counters["formulas"] = kFormulas;
}
BENCHMARK(BM_RewriteReferencesOnly)->Unit(benchmark::kMillisecond);

void BM_ShiftCellsOnly(benchmark::State& state) {
  const model::Workbook start = formula_book();
  for (auto _ : state) {
    model::Workbook wb = start;
    model::shift_rows_from(model::make_sheet_mut(wb.sheets[0]).cells, 0, 1);
    benchmark::DoNotOptimize(wb);
  }
}
BENCHMARK(BM_ShiftCellsOnly)->Unit(benchmark::kMillisecond);
void BM_BodyOnly(benchmark::State& state) {
  const model::Workbook start = formula_book();
  for (auto _ : state) {
    model::Workbook wb = start;
    model::Sheet& s = model::make_sheet_mut(wb.sheets[0]);
    model::shift_rows_from(s.cells, 0, 1);
    structure::adjust_sheet_for_line_change(s, false, 0, 1, true);
    structure::adjust_workbook_for_change(wb, "Sheet1", formula::InsertLines{0, 1, formula::Axis::Rows});
    benchmark::DoNotOptimize(wb);
  }
}
BENCHMARK(BM_BodyOnly)->Unit(benchmark::kMillisecond);
}  // namespace
