// The edit transaction end to end: copy, change, checks, recalculation of the
// dependents, row refit and publishing.
//
// BM_OneCellEdit: a workbook of 10 sheets of N numeric cells each (N/10 rows
// by 10 columns; N = 1,000 / 10,000 / 100,000 / 1,000,000, so 10,000 to
// 10,000,000 cells in all) in which one constant has 10 dependent formulas.
// Each iteration enters a new number into that constant through the cell
// entry transaction, the previous 100 workbooks kept as the undo history
// keeps them. The median should stay under 200 microseconds and flat across
// the sizes.
//
// BM_UndoHistoryMemory: 100 single-cell edits of a 1,000,000-cell sheet
// (100,000 rows by 10 columns), every previous workbook kept alive as the undo
// history keeps it; reports the heap they add.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "allocated_bytes.h"
#include "engine/cmd/cells/cell_entry.h"
#include "engine/engine.h"
#include "engine/transaction.h"
#include "model/formula_tree.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace {

constexpr uint32_t kColumns = 10;

model::Workbook numbers_workbook(size_t sheets, uint32_t cells_per_sheet) {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.clear();
  for (size_t s = 0; s < sheets; ++s) {
    model::Sheet sheet = model::sheet_new("Sheet" + std::to_string(s + 1));
    const uint32_t rows = cells_per_sheet / kColumns;
    for (uint32_t r = 0; r < rows; ++r)
      for (uint32_t c = 0; c < kColumns; ++c)
        model::cell_store_set(sheet.cells, r, c, model::Cell{core::Value::number(r + c), nullptr, 0});
    wb.sheets.emplace_back(std::move(sheet));
  }
  return wb;
}

engine::Engine engine_with(model::Workbook wb) {
  engine::Engine engine = engine::engine_new();
  engine::add_document(engine, engine::document_new(std::move(wb), std::nullopt, "Book1"));
  return engine;
}

void BM_OneCellEdit(benchmark::State& state) {
  const uint32_t per_sheet = uint32_t(state.range(0));
  model::Workbook wb = numbers_workbook(10, per_sheet);
  // Ten formulas on several sheets read Sheet1!A1.
  for (uint32_t k = 0; k < 10; ++k) {
    model::Sheet& sheet = model::make_sheet_mut(wb.sheets[k]);
    auto f = model::make_formula(model::formula_from_text("=Sheet1!A1*" + std::to_string(k + 1)));
    model::cell_store_set(sheet.cells, k, kColumns + 2, model::Cell{core::Value(), f, 0});
  }
  engine::Engine engine = engine_with(std::move(wb));

  // The previous workbooks stay alive as the undo history keeps them: the
  // newest 100.
  std::vector<engine::WorkbookPtr> undo(100);
  std::vector<double> micros;
  std::string input;
  uint64_t n = 0;
  for (auto _ : state) {
    undo[n % undo.size()] = engine.documents[0].workbook;
    input = std::to_string(++n);
    const auto start = std::chrono::steady_clock::now();
    auto r = engine::run_edit_cell_set(
        engine, engine::CellEntryRequest{false, 0, 0, core::CellRef{0, 0}, input, std::nullopt});
    const auto end = std::chrono::steady_clock::now();
    if (!r.ok()) state.SkipWithError("edit failed");
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  std::sort(micros.begin(), micros.end());
  const double median = micros.empty() ? 0 : micros[micros.size() / 2];
  state.counters["cells"] = double(per_sheet) * 10;
  state.counters["median_us"] = median;
}
BENCHMARK(BM_OneCellEdit)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMicrosecond);

void BM_UndoHistoryMemory(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    engine::Engine engine = engine_with(numbers_workbook(1, 1'000'000));
    std::vector<engine::WorkbookPtr> history;
    history.reserve(100);
    malloc_trim(0);
    const size_t before = allocated_bytes();
    state.ResumeTiming();
    for (uint32_t i = 0; i < 100; ++i) {
      history.push_back(engine.documents[0].workbook);
      const core::CellRef cell{(i * 7919u) % (1'000'000u / kColumns), (i * 31u) % kColumns};
      const std::string input = std::to_string(i);
      auto r =
          engine::run_edit_cell_set(engine, engine::CellEntryRequest{false, 0, 0, cell, input, std::nullopt});
      if (!r.ok()) state.SkipWithError("edit failed");
    }
    state.PauseTiming();
    const double added = double(allocated_bytes() - before) / (1024.0 * 1024.0);
    state.counters["added_MiB"] = added;
    std::printf("100 undoable one-cell edits of a 1,000,000-cell sheet: %.2f MiB added\n", added);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_UndoHistoryMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
