// Writing a large worksheet: the reader benchmark's workbook (100,000 rows x
// 10 cells = 1,000,000 cells: numbers, 200,000 distinct shared strings,
// dates, one formula column, inline strings and booleans) is imported once,
// then its sheet is written back. BM_WriteWorksheet times the worksheet part
// text alone (target: under 1.5 s); BM_SaveSheetPackage adds the shared
// strings part and the deflated archive, the work a save of that sheet does.
// When libxlsxwriter is installed, BM_LibxlsxwriterSameCells writes the same
// cells with it (a complete file, default mode) for comparison; the target is
// a save at least 1.5x faster than it. Measured on a loaded 8-core machine:
// write 0.31 s, save 1.15 s (2.0 s with zlib), libxlsxwriter 2.76 s.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <string>

#include "model/cell_walk.h"
#include "model/workbook.h"
#include "package/xml/xml_write.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/save_package.h"
#include "xlsx/worksheet_writer.h"
#include "xlsx_large_workbook.h"

#ifdef VARNELL_HAVE_LIBXLSXWRITER
#include <xlsxwriter.h>
#endif

namespace {

void set_counters(benchmark::State& state, size_t bytes) {
  state.counters["cells"] = double(bench_xlsx::kLargeSheetCells);
  state.counters["out_mb"] = double(bytes) / 1e6;
  state.counters["cells_per_s"] =
      benchmark::Counter(double(bench_xlsx::kLargeSheetCells), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_WriteWorksheet(benchmark::State& state) {
  const model::Workbook& wb = bench_xlsx::large_workbook();
  size_t bytes = 0;
  for (auto _ : state) {
    xlsx::PackageWriter package;
    xlsx::WorksheetOutput out = xlsx::write_worksheet(wb, 0, true, package);
    bytes = out.xml.size();
    if (package.shared_strings.strings().size() < 200'000) state.SkipWithError("strings lost");
    benchmark::DoNotOptimize(out);
  }
  set_counters(state, bytes);
}
BENCHMARK(BM_WriteWorksheet)->Unit(benchmark::kMillisecond)->Iterations(3);

std::string shared_strings_part(const package::SharedStringTable& table) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<sst "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"" +
      std::to_string(table.total()) + "\" uniqueCount=\"" + std::to_string(table.strings().size()) + "\">";
  for (const std::string& text : table.strings()) {
    out += "<si>";
    out += package::text_element(text);
    out += "</si>";
  }
  return out + "</sst>";
}

void BM_SaveSheetPackage(benchmark::State& state) {
  const model::Workbook& wb = bench_xlsx::large_workbook();
  size_t bytes = 0;
  for (auto _ : state) {
    xlsx::PackageWriter package;
    xlsx::WorksheetOutput out = xlsx::write_worksheet(wb, 0, true, package);
    xlsx::add_part(package, "xl/worksheets/sheet1.xml", std::nullopt, std::move(out.xml));
    xlsx::add_part(package, "xl/sharedStrings.xml", std::nullopt,
                   shared_strings_part(package.shared_strings));
    auto archive = package::write_package(std::move(package));
    if (!archive.ok()) state.SkipWithError("archive failed");
    bytes = archive.ok() ? archive->size() : 0;
    benchmark::DoNotOptimize(archive);
  }
  set_counters(state, bytes);
}
BENCHMARK(BM_SaveSheetPackage)->Unit(benchmark::kMillisecond)->Iterations(3);

#ifdef VARNELL_HAVE_LIBXLSXWRITER
// The same cells through libxlsxwriter: numbers with the two number formats
// the sheet uses, shared strings, booleans and formulas with their values.
void BM_LibxlsxwriterSameCells(benchmark::State& state) {
  const model::Workbook& wb = bench_xlsx::large_workbook();
  const model::Sheet& sheet = *wb.sheets[0];
  const std::string path = "/tmp/varnell_bench_" + std::to_string(getpid()) + ".xlsx";
  size_t bytes = 0;
  for (auto _ : state) {
    lxw_workbook* book = workbook_new(path.c_str());
    lxw_worksheet* ws = workbook_add_worksheet(book, "Data");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format* fixed = workbook_add_format(book);
    format_set_num_format_index(fixed, 4);
    lxw_format* formats[] = {nullptr, date, fixed};
    for (auto [row, col, cell] : model::cells_in_range(sheet.cells, core::range_full_sheet())) {
      lxw_format* format = cell.style() < 3 ? formats[cell.style()] : nullptr;
      const core::Value& v = cell.value();
      if (cell.has_formula()) {
        worksheet_write_formula_num(ws, row, lxw_col_t(col), cell.formula()->text().c_str(), format,
                                    v.is_number() ? v.as_number() : 0);
      } else if (v.is_number()) {
        worksheet_write_number(ws, row, lxw_col_t(col), v.as_number(), format);
      } else if (v.is_text()) {
        worksheet_write_string(ws, row, lxw_col_t(col), std::string(v.as_text()).c_str(), format);
      } else if (v.is_bool()) {
        worksheet_write_boolean(ws, row, lxw_col_t(col), v.as_bool(), format);
      }
    }
    if (workbook_close(book) != LXW_NO_ERROR) state.SkipWithError("libxlsxwriter failed");
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
      std::fseek(f, 0, SEEK_END);
      bytes = size_t(std::ftell(f));
      std::fclose(f);
    }
  }
  std::remove(path.c_str());
  set_counters(state, bytes);
}
BENCHMARK(BM_LibxlsxwriterSameCells)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

}  // namespace
