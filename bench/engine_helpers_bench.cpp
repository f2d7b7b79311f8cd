// Helpers that command handlers share, on inputs that grow.
//
// Case-folded name comparison: two equal names of 8, 64 and 1,024 bytes
// differing only in letter case.
// Name pruning: removing one workbook-level name from 1,000 and 100,000
// defined names, as defining a name does before adding it.
// Source rows: reading 10,000 rows of 10 cells as a pivot source reads them.
// Sheet summary: a sheet with 10,000 cells, 100 merges and 20 tables.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "core/ascii_case.h"
#include "engine/cmd/inspect/inspection_answers.h"
#include "model/list_pruning.h"
#include "model/sheet_cells.h"
#include "model/table.h"
#include "pivot/pivot_source_fields.h"

namespace {

void BM_EqIgnoreAsciiCase(benchmark::State& state) {
  const size_t n = size_t(state.range(0));
  std::string a(n, 'x');
  for (size_t i = 0; i < n; i += 3) a[i] = 'Q';
  std::string b = a;
  for (char& c : b) c = (c == 'Q') ? 'q' : 'X';
  for (auto _ : state) benchmark::DoNotOptimize(core::eq_ignore_ascii_case(a, b));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}
BENCHMARK(BM_EqIgnoreAsciiCase)->Arg(8)->Arg(64)->Arg(1024);

void BM_RemoveNameInScope(benchmark::State& state) {
  std::vector<model::DefinedName> names(size_t(state.range(0)));
  for (size_t i = 0; i < names.size(); ++i) {
    names[i].name = "Name_" + std::to_string(i);
    if (i % 2) names[i].scope = i % 7;
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<model::DefinedName> copy = names;
    state.ResumeTiming();
    model::remove_name_in_scope(copy, "NAME_" + std::to_string(names.size() / 2), std::nullopt);
    benchmark::DoNotOptimize(copy);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_RemoveNameInScope)->Arg(1000)->Arg(100000);

model::Sheet text_sheet(uint32_t rows, uint32_t cols) {
  model::Sheet sheet = model::sheet_new("Data");
  for (uint32_t r = 0; r < rows; ++r)
    for (uint32_t c = 0; c < cols; ++c)
      model::sheet_set_cell(sheet, r, c, model::Cell{core::Value::text("label"), nullptr, 0});
  model::sheet_set_cell(sheet, rows - 1, cols - 1, model::Cell{core::Value::number(1), nullptr, 0});
  return sheet;
}

void BM_PivotSourceRows(benchmark::State& state) {
  const model::Sheet sheet = text_sheet(10000, 10);
  for (auto _ : state) {
    for (uint32_t r = 0; r < 10000; ++r)
      benchmark::DoNotOptimize(pivot::pivot_source_row_values(sheet, r, 0, 9));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 100000);
}
BENCHMARK(BM_PivotSourceRows);

void BM_SheetSummary(benchmark::State& state) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  sheet = text_sheet(1000, 10);
  for (uint32_t i = 0; i < 100; ++i) sheet.merges.push_back({{i, 20}, {i, 21}});
  for (uint32_t i = 0; i < 20; ++i) {
    model::Table t;
    t.name = "Table" + std::to_string(i);
    t.range = {{i * 10, 30}, {i * 10 + 9, 33}};
    t.columns.resize(4);
    sheet.tables.push_back(t);
  }
  for (auto _ : state) benchmark::DoNotOptimize(engine::sheet_summary_json(wb, *wb.sheets[0]).dump());
}
BENCHMARK(BM_SheetSummary);

}  // namespace
