// Opening a binary workbook: the 1,000,000 cells of the XLSX benchmarks'
// large workbook (numbers, 200,000 distinct shared strings, dates, a
// formula column's results, booleans), written as a binary workbook by the
// tests' writer, since no other program here writes one. In process with
// its peak memory, then `tessary-cli convert big.xlsb big.csv` beside
// LibreOffice's `soffice --convert-to csv` (gnumeric reads no binary
// workbooks). Targets: under 1 s and 600 MB; at least 5x LibreOffice.
// Measured on a loaded 8-core machine: 0.20 s in process (peak RSS 245 MB,
// the setup's XLSX import included); convert 0.47 s against LibreOffice's
// 2.73 s (5.8x; 6.3x by processor time).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

#include "convert_side_by_side.h"
#include "import/tests/xlsb_writer.h"
#include "import/xlsb/xlsb_workbook.h"
#include "xlsx_large_workbook.h"

namespace {

const std::string& large_xlsb() {
  static const std::string bytes = imports::testing::workbook_as_xlsb(bench_xlsx::large_workbook());
  return bytes;
}

double peak_rss_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

void BM_ImportXlsbMillionCells(benchmark::State& state) {
  const std::string& file = large_xlsb();
  for (auto _ : state) {
    auto result = imports::import_xlsb(file);
    if (!result) state.SkipWithError(result.error().text.c_str());
    benchmark::DoNotOptimize(result);
  }
  state.counters["MB"] = double(file.size()) / 1e6;
  state.counters["peak_rss_mb"] = peak_rss_mb();
}
BENCHMARK(BM_ImportXlsbMillionCells)->Unit(benchmark::kMillisecond);

bench_convert::Workspace& workspace() {
  static bench_convert::Workspace w(bench_convert::ConvertBench{
      .name = "xlsb_convert_bench",
      .what = std::to_string(bench_xlsx::kLargeSheetCells) + " cells of a binary workbook",
      .counter = "cells",
      .count = double(bench_xlsx::kLargeSheetCells),
      .timeout_seconds = 900,
      .ssconvert_flags = "",
      .make_input = [] { return large_xlsb(); },
      .input_name = "big.xlsb",
  });
  return w;
}

void BM_TessaryCliConvertXlsb(benchmark::State& state) { bench_convert::run_ours(state, workspace()); }
BENCHMARK(BM_TessaryCliConvertXlsb)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_SofficeConvertXlsb(benchmark::State& state) { bench_convert::run_soffice(state, workspace()); }
BENCHMARK(BM_SofficeConvertXlsb)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
