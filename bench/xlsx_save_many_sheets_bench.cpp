// Saving a workbook of many sheets as .xlsx: N sheets (5,000, 20,000 and
// 100,000), each holding one number and one text, encoded the way a save to
// a path encodes it (links rebased, the package built and deflated; nothing
// written to disk). The cost must grow in proportion to N: targets 20,000
// sheets within 5x the time of 5,000, and 100,000 sheets under 10 s. The
// same workbooks to .json are timed beside, for comparison. Measured on a
// shared, loaded machine: 0.14 s, 0.54 s and 3.0 s (JSON 0.02, 0.08 and
// 0.39 s); 0.40 s and 3.9 s for 5,000 and 20,000 while each sheet scanned
// every sheet for tables and each name was compared with all before it.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "core/value.h"
#include "engine/file/workbook_encode.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace {

model::Workbook many_sheets(size_t count) {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.clear();
  wb.sheets.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    model::Sheet sheet = model::sheet_new("S" + std::to_string(i + 1));
    model::set_cell_value(sheet, 0, 0, core::Value::number(double(i)));
    model::set_cell_value(sheet, 1, 0, core::Value::text("row " + std::to_string(i)));
    wb.sheets.emplace_back(std::move(sheet));
  }
  return wb;
}

void save_many_sheets(benchmark::State& state, const char* path) {
  const model::Workbook wb = many_sheets(size_t(state.range(0)));
  size_t bytes = 0;
  for (auto _ : state) {
    auto encoded = engine::save_workbook_file(wb, path);
    if (!encoded) {
      state.SkipWithError(engine::engine_error_display(encoded.error()).c_str());
      return;
    }
    bytes = encoded.value().bytes.size();
    benchmark::DoNotOptimize(encoded);
  }
  state.counters["sheets"] = double(state.range(0));
  state.counters["out_mb"] = double(bytes) / 1e6;
}

void BM_SaveManySheetsXlsx(benchmark::State& state) { save_many_sheets(state, "many.xlsx"); }
BENCHMARK(BM_SaveManySheetsXlsx)
    ->Arg(5'000)
    ->Arg(20'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The targets checked in one run: an error names the one missed. A save
// that grows faster than the sheets does not get to 100,000.
void BM_SaveManySheetsTargets(benchmark::State& state) {
  for (auto _ : state) {
    double seconds[3] = {};
    const size_t counts[3] = {5'000, 20'000, 100'000};
    for (int k = 0; k < 3; ++k) {
      const model::Workbook wb = many_sheets(counts[k]);
      const auto start = std::chrono::steady_clock::now();
      auto encoded = engine::save_workbook_file(wb, "many.xlsx");
      seconds[k] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (!encoded) return state.SkipWithError(engine::engine_error_display(encoded.error()).c_str());
      if (k == 1 && seconds[1] > 5 * seconds[0]) {
        state.counters["s_5k"] = seconds[0];
        state.counters["s_20k"] = seconds[1];
        return state.SkipWithError("20,000 sheets took more than 5x the time of 5,000");
      }
    }
    state.counters["s_5k"] = seconds[0];
    state.counters["s_20k"] = seconds[1];
    state.counters["s_100k"] = seconds[2];
    state.counters["ratio_20k_5k"] = seconds[1] / seconds[0];
    if (seconds[2] >= 10) state.SkipWithError("100,000 sheets took 10 s or more");
  }
}
BENCHMARK(BM_SaveManySheetsTargets)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SaveManySheetsJson(benchmark::State& state) { save_many_sheets(state, "many.json"); }
BENCHMARK(BM_SaveManySheetsJson)
    ->Arg(5'000)
    ->Arg(20'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
