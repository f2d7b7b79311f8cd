// Reading native JSON document text back: the writer benchmark's workbook of
// 1,000,000 cells (100,000 rows x 10), its cell store written as document
// text (about 250 MB, indented) and read back into a cell store; beside it
// the same text parsed into a generic tree, and skipped whole as a value no
// record asks for. Run each benchmark in its own process
// (--benchmark_filter=NAME) so that its peak RSS is its own. Targets: the
// read under 1.5 s on one core, below the tree's time and peak memory; a
// skip of 100 MB under 0.2 s. Measured on a loaded 8-core machine, 206 MB
// of text: read 0.93 s wall (0.72 s CPU, 285 MB/s); tree 4.9 s with peak
// RSS 985 MB against the read's 508 MB (most of it the setup's import);
// skip 0.32 s (0.16 s per 100 MB).

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "core/json_writer.h"
#include "docjson/cell_reader.h"
#include "docjson/cell_text.h"
#include "model/workbook.h"
#include "xlsx/import_xlsx.h"
#include "xlsx_large_workbook.h"

namespace {

double peak_rss_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

// The cell store's text alone; the workbook is dropped once it is written.
const std::string& cells_text() {
  static const std::string text = [] {
    auto imported = xlsx::import_xlsx(bench_xlsx::large_workbook_package());
    if (!imported.ok() || imported->workbook.sheets.empty()) std::abort();
    std::string out;
    core::JsonWriter w(out);
    w.begin_object();
    if (!docjson::cell_store_serialize(w, "cells", imported->workbook.sheets.front()->cells).ok())
      std::abort();
    w.end_object();
    const size_t start = out.find(':') + 1;
    return out.substr(start, out.rfind('}') - start);
  }();
  return text;
}

void set_counters(benchmark::State& state, size_t bytes, double before_mb) {
  state.counters["in_mb"] = double(bytes) / 1e6;
  state.counters["mb_per_s"] =
      benchmark::Counter(double(bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["before_rss_mb"] = before_mb;
  state.counters["peak_rss_mb"] = peak_rss_mb();
}

void BM_ReadCellStore(benchmark::State& state) {
  const std::string& text = cells_text();
  const double before = peak_rss_mb();
  size_t cells = 0;
  for (auto _ : state) {
    docjson::TextReader r(text);
    model::CellStore store;
    if (!docjson::cell_store_deserialize(r, store) || !r.finish()) {
      state.SkipWithError(docjson::read_error_text(text, r.error()).c_str());
      break;
    }
    cells = store.len();
    benchmark::DoNotOptimize(store);
  }
  state.counters["cells"] = double(cells);
  set_counters(state, text.size(), before);
}
BENCHMARK(BM_ReadCellStore)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ParseTree(benchmark::State& state) {
  const std::string& text = cells_text();
  const double before = peak_rss_mb();
  for (auto _ : state) {
    nlohmann::json tree = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(tree);
  }
  set_counters(state, text.size(), before);
}
BENCHMARK(BM_ParseTree)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SkipValue(benchmark::State& state) {
  const std::string& text = cells_text();
  const double before = peak_rss_mb();
  for (auto _ : state) {
    docjson::TextReader r(text);
    if (!r.skip_value() || !r.finish()) {
      state.SkipWithError("the skip failed");
      break;
    }
  }
  set_counters(state, text.size(), before);
}
BENCHMARK(BM_SkipValue)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
