// Loading a large worksheet: one package entry inflated, parsed once with
// its rows streamed, and turned into cells; and the whole workbook loaded
// through the import entry (styles and the shared strings part included). Input: 100,000 rows x 10 cells =
// 1,000,000 cells (numbers, 200,000 distinct shared strings, dates, one
// shared-formula column, a few inline strings and booleans), about 45 MB of
// XML. Targets: under 1.5 s and under 600 MB resident on one core. The peak
// resident size of the process is printed as peak_rss_mb.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "core/shared_text.h"
#include "model/sheet.h"
#include "package/package.h"
#include "package/xml/xml_reader.h"
#include "xlsx/import_context.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/save_package.h"
#include "xlsx/sheet_data_reader.h"
#include "xlsx/worksheet_reader.h"
#include "xlsx_large_workbook.h"

namespace {

using bench_xlsx::kCols;
using bench_xlsx::kDistinctStrings;
using bench_xlsx::kRows;

struct Fixture {
  std::string package_bytes;
  size_t xml_bytes = 0;
  std::vector<core::SharedText> strings;
};

const Fixture& fixture() {
  static const Fixture f = [] {
    Fixture out;
    std::string xml = bench_xlsx::large_sheet_xml();
    out.xml_bytes = xml.size();
    xlsx::PackageWriter writer;
    xlsx::add_part(writer, "xl/worksheets/sheet1.xml", std::nullopt, std::move(xml));
    out.package_bytes = package::write_package(std::move(writer)).value();
    out.strings.reserve(kDistinctStrings);
    for (int i = 0; i < kDistinctStrings; ++i) out.strings.emplace_back(bench_xlsx::large_sheet_string(i));
    return out;
  }();
  return f;
}

double peak_rss_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void set_counters(benchmark::State& state, const Fixture& f) {
  state.counters["cells"] = double(kRows) * kCols;
  state.counters["xml_mb"] = double(f.xml_bytes) / 1e6;
  state.counters["zip_mb"] = double(f.package_bytes.size()) / 1e6;
  state.counters["peak_rss_mb"] = peak_rss_mb();
  state.counters["cells_per_s"] =
      benchmark::Counter(double(kRows) * kCols, benchmark::Counter::kIsIterationInvariantRate);
}

// Inflate, parse and read the worksheet part into a sheet.
void BM_ReadWorksheet(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    xlsx::ImportContext ctx(package::open_package(f.package_bytes).value());
    ctx.shared_strings = f.strings;
    ctx.xf_map = {0, 1, 2};
    auto sheet = xlsx::read_worksheet(ctx, "xl/worksheets/sheet1.xml", "Data");
    if (!sheet.ok() || sheet->cells.len() != size_t(kRows) * kCols)
      state.SkipWithError("sheet not read whole");
    benchmark::DoNotOptimize(sheet);
  }
  set_counters(state, f);
}
BENCHMARK(BM_ReadWorksheet)->Unit(benchmark::kMillisecond)->Iterations(3);

// The inflate step alone, for comparison.
void BM_InflateWorksheetPart(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    auto package = package::open_package(f.package_bytes).value();
    auto bytes = package::read_part_bytes(package, "xl/worksheets/sheet1.xml", package::kMaxPartBytes);
    benchmark::DoNotOptimize(bytes);
  }
  set_counters(state, f);
}
BENCHMARK(BM_InflateWorksheetPart)->Unit(benchmark::kMillisecond)->Iterations(3);

// Parsing with rows streamed to a sink that drops them, for comparison.
void BM_ParseWorksheetPart(benchmark::State& state) {
  const Fixture& f = fixture();
  auto package = package::open_package(f.package_bytes).value();
  std::string xml = std::move(
      *package::read_part_bytes(package, "xl/worksheets/sheet1.xml", package::kMaxPartBytes).value());
  for (auto _ : state) {
    size_t rows = 0;
    auto count = [&](package::XmlElement&&) -> package::XlsxStatus {
      ++rows;
      return {};
    };
    auto root = package::parse_xml_dom(xml, {"row"}, count);
    benchmark::DoNotOptimize(root);
    if (rows != size_t(kRows)) state.SkipWithError("rows lost");
  }
  set_counters(state, f);
}
BENCHMARK(BM_ParseWorksheetPart)->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole load through the import entry: package, workbook part, styles,
// shared strings and the worksheet.
const std::string& workbook_package() { return bench_xlsx::large_workbook_package(); }

void BM_ImportXlsx(benchmark::State& state) {
  const std::string& bytes = workbook_package();
  for (auto _ : state) {
    auto imported = xlsx::import_xlsx(bytes);
    if (!imported.ok() || imported->workbook.sheets.empty()) {
      state.SkipWithError("import failed");
      break;
    }
    benchmark::DoNotOptimize(imported);
  }
  set_counters(state, fixture());
  state.counters["zip_mb"] = double(bytes.size()) / 1e6;
}
BENCHMARK(BM_ImportXlsx)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
