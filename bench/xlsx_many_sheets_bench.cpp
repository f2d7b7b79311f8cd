// Opening a workbook of many sheets: every sheet an empty worksheet part of
// its own, all named alike or all named apart, through the whole XLSX
// import. Targets: 4,000 sheets of one name under 2 s, 100,000 sheets under
// 10 s. The naming step alone runs twice side by side, by the index the
// import uses and by a scan of every sheet read so far (what opening cost
// before: cubic for sheets that share a name). Measured on a shared,
// heavily loaded machine: opening 4,000 sheets of one name 0.12 s and
// 100,000 sheets 3.4 s (26 s while each sheet's relationship was still
// found by a scan); naming them 1.3 ms and 27 ms by the index, 41.5 s and
// 15.4 s by the scan.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/ascii.h"
#include "package/package_writer.h"
#include "xlsx/import_names.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/save_package.h"

namespace {

constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

std::string sheet_name(int64_t i, bool alike) { return alike ? "X" : "S" + std::to_string(i + 1); }

std::string many_sheets_package(int64_t count, bool alike) {
  std::string workbook = std::string("<workbook xmlns=\"") + kMain + "\" xmlns:r=\"" + kRels + "\"><sheets>";
  std::string rels =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  xlsx::PackageWriter writer;
  for (int64_t i = 0; i < count; ++i) {
    const std::string n = std::to_string(i + 1);
    workbook += "<sheet name=\"" + sheet_name(i, alike) + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    rels += "<Relationship Id=\"rId" + n +
            "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
            "Target=\"worksheets/sheet" + n + ".xml\"/>";
    xlsx::add_part(writer, "xl/worksheets/sheet" + n + ".xml",
                   "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml",
                   std::string("<worksheet xmlns=\"") + kMain + "\"><sheetData/></worksheet>");
  }
  workbook += "</sheets></workbook>";
  rels += "</Relationships>";
  xlsx::add_part(writer, "xl/workbook.xml",
                 "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml",
                 std::move(workbook));
  xlsx::add_part(writer, "xl/_rels/workbook.xml.rels", std::nullopt, std::move(rels));
  xlsx::add_part(writer, "_rels/.rels", std::nullopt,
                 "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                 "<Relationship Id=\"rId1\" "
                 "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                 "Target=\"xl/workbook.xml\"/></Relationships>");
  return package::write_package(std::move(writer)).value();
}

// args: sheet count, 1 when all share one name
void BM_OpenManySheets(benchmark::State& state) {
  const bool alike = state.range(1) != 0;
  const std::string bytes = many_sheets_package(state.range(0), alike);
  for (auto _ : state) {
    auto imported = xlsx::import_xlsx(bytes);
    if (!imported || imported->workbook.sheets.size() != size_t(state.range(0)))
      state.SkipWithError("the sheets were not all read");
    benchmark::DoNotOptimize(imported);
  }
  state.counters["sheets"] = double(state.range(0));
}
BENCHMARK(BM_OpenManySheets)->Args({4000, 1})->Args({100000, 0})->Unit(benchmark::kMillisecond);

void BM_NameSheetsByIndex(benchmark::State& state) {
  const bool alike = state.range(1) != 0;
  for (auto _ : state) {
    xlsx::SheetNameIndex taken;
    for (int64_t i = 0; i < state.range(0); ++i) {
      std::string name = xlsx::import_sheet_name(taken, sheet_name(i, alike), size_t(i));
      taken.add(name);
      benchmark::DoNotOptimize(name);
    }
  }
}
BENCHMARK(BM_NameSheetsByIndex)->Args({4000, 1})->Args({100000, 0})->Unit(benchmark::kMillisecond);

// The check as it was: every candidate "X (k)" against every name so far.
void BM_NameSheetsByScan(benchmark::State& state) {
  const bool alike = state.range(1) != 0;
  auto taken = [](const std::vector<std::string>& names, std::string_view name) {
    for (const std::string& n : names)
      if (core::ascii_iequals(n, name)) return true;
    return false;
  };
  for (auto _ : state) {
    std::vector<std::string> names;
    for (int64_t i = 0; i < state.range(0); ++i) {
      std::string name = sheet_name(i, alike);
      if (taken(names, name)) {
        for (size_t k = 2;; ++k) {
          std::string candidate = name + " (" + std::to_string(k) + ")";
          if (!taken(names, candidate)) {
            name = std::move(candidate);
            break;
          }
        }
      }
      names.push_back(std::move(name));
    }
    benchmark::DoNotOptimize(names);
  }
}
BENCHMARK(BM_NameSheetsByScan)->Args({4000, 1})->Args({100000, 0})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
