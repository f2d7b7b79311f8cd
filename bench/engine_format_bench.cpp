// Format commands through the command layer: home.bold on A1:D1000000
// (4,000,000 positions, the most a bounded range may hold) of a blank sheet,
// and of a sheet whose 4,000,000 cells already hold numbers; home.bold on the
// whole columns A:D of that filled sheet. Each run starts from a new engine;
// the time covers the whole command (transaction, checks, publishing and the
// undo entry). peak_rss_growth_mb is the largest growth of the resident set
// during one command over the runs, in megabytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace {

// A field of /proc/self/status ("VmHWM:", "VmRSS:") in kilobytes; 0 where
// it cannot be read.
long status_kb(const char* field) {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  long kb = 0;
  const size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, field, n) == 0) kb = std::strtol(line + n, nullptr, 10);
  std::fclose(f);
  return kb;
}

// Sets the peak resident set back to the current one (Linux 4.0 and later).
void reset_peak_rss() {
  if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

engine::Engine engine_with_rows(uint32_t filled_rows) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  for (uint32_t r = 0; r < filled_rows; ++r)
    for (uint32_t c = 0; c < 4; ++c)
      model::cell_store_set(sheet.cells, r, c, model::Cell{core::Value::number(r + c), nullptr, 0});
  engine::Engine e = engine::engine_new();
  engine::add_document(e, engine::document_new(std::move(wb), std::nullopt, "Book1"));
  return e;
}

void run_bold(benchmark::State& state, uint32_t filled_rows, const char* range) {
  long growth_kb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto e = std::make_unique<engine::Engine>(engine_with_rows(filled_rows));
    reset_peak_rss();
    const long start_kb = status_kb("VmRSS:");
    state.ResumeTiming();
    auto r = engine::engine_execute(*e, "home.bold", nlohmann::json{{"range", range}, {"on", true}});
    if (!r.ok()) state.SkipWithError(engine::engine_error_display(r.error()).c_str());
    state.PauseTiming();
    growth_kb = std::max(growth_kb, status_kb("VmHWM:") - start_kb);
    e.reset();
    state.ResumeTiming();
  }
  state.counters["cells"] = 4'000'000;
  state.counters["peak_rss_growth_mb"] = double(growth_kb) / 1024.0;
}

void BM_BoldBlankRange(benchmark::State& state) { run_bold(state, 0, "A1:D1000000"); }
BENCHMARK(BM_BoldBlankRange)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_BoldFilledRange(benchmark::State& state) { run_bold(state, 1'000'000, "A1:D1000000"); }
BENCHMARK(BM_BoldFilledRange)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_BoldFilledColumns(benchmark::State& state) { run_bold(state, 1'000'000, "A:D"); }
BENCHMARK(BM_BoldFilledColumns)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
