// Name, auditing, statistics and protection commands through command
// execution.
//
// BM_NameManager: formulas.nameManager over 10,000 names, each a one-cell
// reference. BM_RenameNameUsedEverywhere: formulas.defineName renaming a
// name that 100,000 cell formulas use (undone between runs, untimed).
// BM_ErrorChecking / BM_WorkbookStatistics: over a sheet of 1,000,000
// stored numbers with one error at its end. BM_ProtectionHash: one
// review.protectSheet with a password (one salted SHA-512 hash of 100,000
// rounds), undone between runs.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "calc/calc_state.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_must.h"
#include "model/formula_tree.h"
#include "model/sheet_cells.h"

namespace {

using nlohmann::json;

// Takes the workbook by value, so callers fill it completely and then move it in; their own
// variable must not be read afterwards. The result holds one document, the one the commands below
// run against.
engine::Engine engine_with(model::Workbook wb) {
  engine::Engine engine = engine::engine_new();
  engine::add_document(engine, engine::document_new(std::move(wb), std::nullopt, "Book1"));
  return engine;
}

void BM_NameManager(benchmark::State& state) {
  model::Workbook wb = model::new_workbook_model();
  auto& names = wb.names.mut();
  // Names are distinct and each points at its own cell: i = 0 gives Name0 for $A$1, i = 9,999
  // gives Name9999 for $A$10000.
  for (uint32_t i = 0; i < 10'000; ++i)
    names.push_back(
        {"Name" + std::to_string(i), std::nullopt, "Sheet1!$A$" + std::to_string(i + 1), "", false});
  engine::Engine engine = engine_with(std::move(wb));
  for (auto _ : state) {
    engine::CommandResult r = engine::engine_execute(engine, "formulas.nameManager", json::object());
    // Must come before r.value(): a failed command aborts here, so the size is read from a
    // successful result only.
    must(r, "formulas.nameManager");
    benchmark::DoNotOptimize(r.value().size());
  }
}
BENCHMARK(BM_NameManager)->Unit(benchmark::kMillisecond);

void BM_RenameNameUsedEverywhere(benchmark::State& state) {
  model::Workbook wb = model::new_workbook_model();
  wb.names.mut().push_back({"Rate", std::nullopt, "0.1", "", false});
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  // r counts from zero while the formula text counts from one, hence r + 1: r = 0 puts A1*Rate in
  // B1, next to its operand in A1. The formula cells start with an empty value.
  for (uint32_t r = 0; r < 100'000; ++r) {
    model::sheet_set_cell(sheet, r, 0, model::Cell{core::Value::number(r), nullptr, 0});
    model::sheet_set_cell(
        sheet, r, 1,
        model::Cell{core::Value(),
                    model::make_formula(model::formula_from_text("A" + std::to_string(r + 1) + "*Rate")), 0});
  }
  engine::Engine engine = engine_with(std::move(wb));
  const json params = {{"name", "Growth"}, {"refersTo", "=0.1"}, {"oldName", "Rate"}};
  for (auto _ : state) {
    must(engine::engine_execute(engine, "formulas.defineName", params), "formulas.defineName");
    state.PauseTiming();
    // Brings the name Rate back. Without it the second iteration would ask to rename an oldName
    // that the first had already replaced by Growth.
    must(engine::engine_execute(engine, "edit.undo", json::object()), "edit.undo");
    state.ResumeTiming();
  }
}
// A fixed count keeps the library from calling the function again with growing counts, which would
// rebuild all 200,000 cells each time.
BENCHMARK(BM_RenameNameUsedEverywhere)->Unit(benchmark::kMillisecond)->Iterations(5);

model::Workbook million_numbers() {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  for (uint32_t r = 0; r < 100'000; ++r)
    for (uint32_t c = 0; c < 10; ++c)
      model::sheet_set_cell(sheet, r, c, model::Cell{core::Value::number(r + c), nullptr, 0});
  // Zero-based row 100,000 is A100001, just below the filled block, so the error replaces none of
  // the numbers.
  model::sheet_set_cell(sheet, 100'000, 0, model::Cell{core::Value::error(core::CellError::NA), nullptr, 0});
  return wb;
}

// One engine serves all iterations and nothing is undone, so pass only commands that leave the
// workbook unchanged; otherwise later iterations would measure a different state.
void run_read_only(benchmark::State& state, const char* command) {
  engine::Engine engine = engine_with(million_numbers());
  for (auto _ : state) {
    engine::CommandResult r = engine::engine_execute(engine, command, json::object());
    must(r, command);
    benchmark::DoNotOptimize(r.value().size());
  }
}

void BM_ErrorChecking(benchmark::State& state) { run_read_only(state, "formulas.errorChecking"); }
BENCHMARK(BM_ErrorChecking)->Unit(benchmark::kMillisecond);

void BM_WorkbookStatistics(benchmark::State& state) { run_read_only(state, "review.workbookStatistics"); }
BENCHMARK(BM_WorkbookStatistics)->Unit(benchmark::kMillisecond);

void BM_ProtectionHash(benchmark::State& state) {
  engine::Engine engine = engine::engine_new();
  engine::create_blank_document(engine);
  for (auto _ : state) {
    must(engine::engine_execute(engine, "review.protectSheet", {{"password", "correct horse"}}),
         "review.protectSheet");
    state.PauseTiming();
    // Takes the protection off again, so each timed call starts from an unprotected sheet.
    must(engine::engine_execute(engine, "edit.undo", json::object()), "edit.undo");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ProtectionHash)->Unit(benchmark::kMillisecond);

}  // namespace
