// Tables over a sheet of 100,000 data rows, and building a sample workbook.
//
// Input: Sheet1 holds a header row of 8 texts and 100,000 rows of 8 numbers
// below it (800,008 cells). Measured through command execution: turning
// A1:H100001 into a table (range checks, the array-formula scan of every
// stored cell, column naming, dependency rebuild), then switching its total
// row on (eight SUBTOTAL formulas over 100,000 rows each, recalculated) and
// off again. Renaming the table while 100,000 formulas name its columns
// and 100,000 others do not (every formula cell looked at, the first
// 100,000 rewritten, recalculated). Also the whole build of the "grades" sample (22 commands on a
// private engine, 8 students); it reports an error when a command of its
// script is not in the build.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/samples/sample_workbooks.h"
#include "model/formula_tree.h"
#include "model/sheet_cells.h"

namespace {

constexpr uint32_t kRows = 100'000;
constexpr uint32_t kCols = 8;

model::Workbook data_book() {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& s = model::make_sheet_mut(wb.sheets[0]);
  for (uint32_t c = 0; c < kCols; ++c)
    model::set_cell_value(s, 0, c, core::Value::text("Col" + std::to_string(c)));
  for (uint32_t r = 1; r <= kRows; ++r)
    for (uint32_t c = 0; c < kCols; ++c)
      model::sheet_set_cell(s, r, c,
                            model::Cell{core::Value::number(double((r * 7 + c) % 1000)), nullptr, 0});
  return wb;
}

void BM_InsertTable100kRows(benchmark::State& state) {
  const model::Workbook wb = data_book();
  for (auto _ : state) {
    state.PauseTiming();
    engine::Engine e = engine::engine_new();
    engine::add_document(e, engine::document_new(wb, std::nullopt, "Bench"));
    state.ResumeTiming();
    auto r =
        engine::engine_execute(e, "insert.table", nlohmann::json{{"range", "A1:H100001"}, {"name", "T"}});
    if (!r.ok()) state.SkipWithError("insert.table failed");
  }
  state.counters["cells"] = double(kRows + 1) * kCols;
}
BENCHMARK(BM_InsertTable100kRows)->Unit(benchmark::kMillisecond);

void BM_TotalRowOnOff100kRows(benchmark::State& state) {
  engine::Engine e = engine::engine_new();
  engine::add_document(e, engine::document_new(data_book(), std::nullopt, "Bench"));
  if (!engine::engine_execute(e, "insert.table", nlohmann::json{{"range", "A1:H100001"}, {"name", "T"}}).ok())
    state.SkipWithError("insert.table failed");
  for (auto _ : state) {
    auto on = engine::engine_execute(e, "table.totalRow", nlohmann::json{{"table", "T"}, {"on", true}});
    auto off = engine::engine_execute(e, "table.totalRow", nlohmann::json{{"table", "T"}, {"on", false}});
    if (!on.ok() || !off.ok()) state.SkipWithError("table.totalRow failed");
    e.documents[0].undo.clear();
  }
  state.counters["rows"] = kRows;
}
BENCHMARK(BM_TotalRowOnOff100kRows)->Unit(benchmark::kMillisecond);

void BM_RenameTable100kFormulas(benchmark::State& state) {
  model::Workbook wb = data_book();
  model::Sheet& s = model::make_sheet_mut(wb.sheets[0]);
  for (uint32_t r = 1; r <= kRows; ++r) {
    model::sheet_set_cell(
        s, r, kCols + 1,
        model::Cell{
            core::Value(),
            model::make_formula(model::formula_from_text("=T[@Col0]+SUM(T[[#This Row],[Col1]:[Col2]])")), 0});
    model::sheet_set_cell(
        s, r, kCols + 2,
        model::Cell{core::Value(),
                    model::make_formula(model::formula_from_text("=A" + std::to_string(r + 1) + "*2")), 0});
  }
  engine::Engine e = engine::engine_new();
  engine::add_document(e, engine::document_new(std::move(wb), std::nullopt, "Bench"));
  if (!engine::engine_execute(e, "insert.table", nlohmann::json{{"range", "A1:H100001"}, {"name", "T"}}).ok())
    state.SkipWithError("insert.table failed");
  bool back = false;
  for (auto _ : state) {
    auto r = engine::engine_execute(e, "table.rename",
                                    nlohmann::json{{"table", back ? "U" : "T"}, {"name", back ? "T" : "U"}});
    if (!r.ok()) state.SkipWithError("table.rename failed");
    back = !back;
    e.documents[0].undo.clear();
  }
  state.counters["formulas"] = double(kRows) * 2;
}
BENCHMARK(BM_RenameTable100kFormulas)->Unit(benchmark::kMillisecond);

void BM_BuildGradesSample(benchmark::State& state) {
  engine::set_sample_warning_sink(nullptr);
  for (auto _ : state) {
    auto wb = engine::build_sample_workbook("grades");
    if (!wb) state.SkipWithError("the grades sample did not build (a command of its script is missing)");
    benchmark::DoNotOptimize(wb);
  }
}
BENCHMARK(BM_BuildGradesSample)->Unit(benchmark::kMillisecond);

}  // namespace
