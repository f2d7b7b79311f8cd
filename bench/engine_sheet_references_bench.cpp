// Sheet renames and deletions following every reference of a workbook: the
// rewrite alone, on a working copy as the edit transaction runs it
// (recalculation excluded).
//
// Input: sheets Data, Calc and Notes. Calc holds n formula cells in column A,
// every other one naming Data (=Data!B{i}*2) and the rest only its own sheet
// (=B{i}+1); n is 10,000 and 200,000. Notes holds 10,000 formulas that name
// no other sheet, which the rewrite must look at but not copy. Twenty
// defined names and twenty conditional formats name Data.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/cmd/sheet/sheet_references.h"
#include "model/formula_tree.h"
#include "model/rules.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace {

model::Cell formula(const std::string& text) {
  return model::Cell{core::Value(), model::make_formula(model::formula_from_text(text)), 0};
}

model::Workbook referencing(uint32_t n) {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.clear();
  for (const char* name : {"Data", "Calc", "Notes"}) wb.sheets.emplace_back(model::sheet_new(name));
  model::Sheet& calc = model::make_sheet_mut(wb.sheets[1]);
  for (uint32_t i = 0; i < n; ++i) {
    const std::string row = std::to_string(i + 1);
    model::sheet_set_cell(calc, i, 0, formula(i % 2 ? "=B" + row + "+1" : "=Data!B" + row + "*2"));
  }
  model::Sheet& notes = model::make_sheet_mut(wb.sheets[2]);
  for (uint32_t i = 0; i < 10'000; ++i)
    model::sheet_set_cell(notes, i, 0, formula("=SUM(B" + std::to_string(i + 1) + ":C9)"));
  for (int i = 0; i < 20; ++i) {
    wb.names.mut().push_back({"n" + std::to_string(i), std::nullopt, "Data!$A$1:$A$9", "", false});
    calc.cond_formats.push_back({{core::RangeRef{{0, 1}, {9, 1}}},
                                 {model::CfRule::Expression{"Data!$A$1>5", {}}},
                                 uint32_t(i),
                                 false});
  }
  return wb;
}

void BM_RenameSheetEverywhere(benchmark::State& state) {
  const model::Workbook published = referencing(uint32_t(state.range(0)));
  for (auto _ : state) {
    model::Workbook copy = published;
    engine::rename_sheet_everywhere(copy, "Data", "Sales 2024");
    benchmark::DoNotOptimize(copy);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
  state.counters["formulas"] = double(state.range(0));
}
BENCHMARK(BM_RenameSheetEverywhere)->Arg(10'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

void BM_DeleteSheetEverywhere(benchmark::State& state) {
  model::Workbook published = referencing(uint32_t(state.range(0)));
  const std::vector<std::string> names = {"Data", "Calc", "Notes"};
  published.sheets.erase(published.sheets.begin());
  for (auto _ : state) {
    model::Workbook copy = published;
    engine::delete_sheet_everywhere(copy, "Data", names);
    benchmark::DoNotOptimize(copy);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
  state.counters["formulas"] = double(state.range(0));
}
BENCHMARK(BM_DeleteSheetEverywhere)->Arg(10'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

}  // namespace
