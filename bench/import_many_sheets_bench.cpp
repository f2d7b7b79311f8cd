// Opening a workbook of many empty sheets in the other formats read here,
// through each format's whole import: legacy binary (.xls) up to its limit
// of 4,096 sheets, binary (.xlsb) and OpenDocument (.ods) up to their
// 1,024, all of one name or all named apart, and one sheet past the limit,
// which is refused. Targets, as for XLSX: 4,000 sheets of one name under
// 2 s; a refusal costs no more than reading the sheets before it.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "import/ods/ods_import.h"
#include "import/tests/biff_writer.h"
#include "import/tests/xlsb_writer.h"
#include "import/xls/xls_workbook.h"
#include "import/xlsb/xlsb_workbook.h"
#include "package/zip/zip_writer.h"

namespace {

std::string sheet_name(int64_t i, bool alike) { return alike ? "X" : "S" + std::to_string(i + 1); }

std::string many_sheets_xls(int64_t count, bool alike) {
  std::vector<imports::testing::SheetSpec> sheets;
  sheets.reserve(size_t(count));
  for (int64_t i = 0; i < count; ++i) sheets.push_back({sheet_name(i, alike), {}});
  // 4 KiB sectors: the test writer's FAT then covers a stream this long.
  const std::string stream = imports::testing::workbook_stream({}, sheets);
  return imports::testing::write_cfb({{"Workbook", stream}}, 4096, 12).bytes;
}

std::string many_sheets_xlsb(int64_t count, bool alike) {
  imports::testing::XlsbBookSpec book;
  book.sheets.reserve(size_t(count));
  const std::string empty = imports::testing::sheet_part({});
  for (int64_t i = 0; i < count; ++i) book.sheets.push_back({sheet_name(i, alike), empty});
  return imports::testing::xlsb_package(book);
}

std::string many_sheets_ods(int64_t count, bool alike) {
  std::string content =
      "<?xml version=\"1.0\"?><office:document-content "
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"><office:body><office:spreadsheet>";
  for (int64_t i = 0; i < count; ++i)
    content += "<table:table table:name=\"" + sheet_name(i, alike) + "\"><table:table-row/></table:table>";
  content += "</office:spreadsheet></office:body></office:document-content>";
  package::ZipWriter zip;
  (void)zip.add_entry("mimetype", "application/vnd.oasis.opendocument.spreadsheet");
  (void)zip.add_entry("content.xml", content);
  return zip.finish().value();
}

template <typename Import>
void open_many(benchmark::State& state, const std::string& bytes, Import import) {
  for (auto _ : state) {
    auto imported = import(bytes);
    if (!imported) {
      state.SkipWithError(imported.error().text.c_str());
      break;
    }
    if (imported->workbook.sheets.size() != size_t(state.range(0))) {
      state.SkipWithError("the sheets were not all read");
      break;
    }
    benchmark::DoNotOptimize(imported);
  }
  state.counters["sheets"] = double(state.range(0));
}

// args: sheet count, 1 when all share one name
void BM_OpenManySheetsXls(benchmark::State& state) {
  open_many(state, many_sheets_xls(state.range(0), state.range(1) != 0), imports::import_xls);
}
void BM_OpenManySheetsXlsb(benchmark::State& state) {
  open_many(state, many_sheets_xlsb(state.range(0), state.range(1) != 0), imports::import_xlsb);
}
void BM_OpenManySheetsOds(benchmark::State& state) {
  open_many(state, many_sheets_ods(state.range(0), state.range(1) != 0), imports::import_ods);
}
BENCHMARK(BM_OpenManySheetsXls)->Args({4000, 1})->Args({4096, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenManySheetsXlsb)->Args({1024, 1})->Args({1024, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenManySheetsOds)->Args({1024, 1})->Args({1024, 0})->Unit(benchmark::kMillisecond);

// One sheet past each format's limit: the refusal, and the time it takes.
void BM_RefuseTooManySheets(benchmark::State& state) {
  const int64_t format = state.range(0);
  const std::string bytes = format == 0   ? many_sheets_xls(4097, true)
                            : format == 1 ? many_sheets_xlsb(1025, true)
                                          : many_sheets_ods(1025, true);
  for (auto _ : state) {
    auto imported = format == 0 ? imports::import_xls(bytes)
                    : format == 1 ? imports::import_xlsb(bytes)
                                  : imports::import_ods(bytes);
    if (imported || imported.error().kind != package::XlsxErrorKind::TooLarge) {
      state.SkipWithError("the sheet past the limit was not refused");
      break;
    }
    benchmark::DoNotOptimize(imported);
  }
}
// args: 0 .xls, 1 .xlsb, 2 .ods
BENCHMARK(BM_RefuseTooManySheets)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
