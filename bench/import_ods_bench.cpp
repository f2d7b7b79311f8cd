// Opening an OpenDocument spreadsheet: 100,000 rows x 10 cells = 1,000,000
// cells (floats, strings, dates, percentages, booleans) in a content.xml
// written here, deflated in its package as a spreadsheet program would.

#include <benchmark/benchmark.h>

#include <string>

#include "convert_side_by_side.h"
#include "import/ods/ods_import.h"
#include "io_workbooks.h"
#include "xlsx_large_workbook.h"

namespace {

std::string large_ods() {
  std::string c =
      "<?xml version=\"1.0\"?><office:document-content "
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
      "<table:table table:name=\"Sheet1\">";
  c.reserve(size_t(100'000) * 900);
  for (int r = 0; r < 100'000; ++r) {
    c += "<table:table-row>";
    auto number = [&](const std::string& v) {
      c += "<table:table-cell office:value-type=\"float\" office:value=\"" + v + "\"><text:p>" + v +
           "</text:p></table:table-cell>";
    };
    number(std::to_string(r));
    number(std::to_string(r * 1.5));
    for (int k = 0; k < 2; ++k)
      c += "<table:table-cell office:value-type=\"string\"><text:p>text " + std::to_string(r * 2 + k) +
           "</text:p></table:table-cell>";
    c += "<table:table-cell office:value-type=\"date\" office:date-value=\"2020-0" +
         std::to_string(1 + r % 9) + "-1" + std::to_string(r % 10) +
         "\"><text:p>x</text:p></table:table-cell>";
    c += "<table:table-cell office:value-type=\"percentage\" office:value=\"0.25\"><text:p>25%</text:p>"
         "</table:table-cell>";
    c += "<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"true\"><text:p>TRUE</text:p>"
         "</table:table-cell>";
    for (int k = 0; k < 3; ++k) number(std::to_string(r * 7 + k));
    c += "</table:table-row>";
  }
  c += "</table:table></office:spreadsheet></office:body></office:document-content>";
  return bench_io::ods_package(c);
}

void BM_ImportOdsMillionCells(benchmark::State& state) {
  const std::string file = large_ods();
  for (auto _ : state) {
    auto result = imports::import_ods(file);
    if (!result) state.SkipWithError(result.error().text.c_str());
    benchmark::DoNotOptimize(result);
  }
  state.counters["MB"] = double(file.size()) / 1e6;
}
BENCHMARK(BM_ImportOdsMillionCells)->Unit(benchmark::kMillisecond);

// The 1,000,000 cells of the XLSX benchmarks' large workbook saved as ODS by
// LibreOffice: `tessary-cli convert big.ods big.csv` beside LibreOffice and
// gnumeric converting the same file. Targets: at least 8x LibreOffice and
// 4x gnumeric. Measured on an overloaded 8-core machine (wall clock is
// unsteady there): ours 1.91 s of processor time (3.40 s wall), LibreOffice
// 17.6 s (26.6 s wall), gnumeric 10.5 s (22.3 s wall): 9.2x and 5.5x by
// processor time, 7.8x and 6.6x by wall clock. Before the one-pass cell
// attributes and the prefix cache: 2.05 s of processor time. With typed
// cells' shown text skipped and the CSV written from a walk of the stored
// cells, under a load of 19 on 8 cores: ours 1.83 s of processor time
// (7.6 s wall), LibreOffice 18.2 s (45.0 s wall), gnumeric 10.9 s (51.8 s
// wall): 9.9x and 6.0x by processor time; the wall clock there mostly
// measures waiting for a core.
bench_convert::Workspace& workspace() {
  static bench_convert::Workspace w(bench_convert::ConvertBench{
      .name = "ods_convert_bench",
      .what = std::to_string(bench_xlsx::kLargeSheetCells) + " cells of an ODS file saved by LibreOffice",
      .counter = "cells",
      .count = double(bench_xlsx::kLargeSheetCells),
      .timeout_seconds = 900,
      .ssconvert_flags = "",
      .make_input =
          [] { return bench_convert::peer_saved_input(bench_xlsx::large_workbook_package(), "ods"); },
      .input_name = "big.ods",
  });
  return w;
}

void BM_ImportOdsSavedByPeer(benchmark::State& state) {
  const std::string file = bench_convert::peer_saved_input(bench_xlsx::large_workbook_package(), "ods");
  if (file.empty()) {
    state.SkipWithError("soffice is not installed");
    return;
  }
  for (auto _ : state) {
    auto result = imports::import_ods(file);
    if (!result) state.SkipWithError(result.error().text.c_str());
    benchmark::DoNotOptimize(result);
  }
  state.counters["MB"] = double(file.size()) / 1e6;
}
BENCHMARK(BM_ImportOdsSavedByPeer)->Unit(benchmark::kMillisecond);

const bool registered = bench_convert::register_convert_benchmarks(&workspace);

}  // namespace
