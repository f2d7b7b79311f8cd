// Dependency index: rebuild and dependents lookups on large workbooks.
//
// Rebuild: 1,000,000 formulas on 4 sheets of 250,000 formulas each, every
// sheet with 62,500 rows of input values in column A and four formula
// columns: a single cell (=A1*2), a 10-row column span (=SUM(A1:A10)), a
// lookup over a shared 1,000-row table (=VLOOKUP(A1,$F$1:$G$1000,2,FALSE)),
// and a sum of the three; every 1,000th row also reads a 100 x 78 block.
// Reported: wall time of one rebuild (scan and index) on reused memory,
// formulas per second, and cold_ms, the first rebuild on fresh memory.
//
// Edit lookup: one sheet of 1,000,000 values (A1:J100000) and 100,000
// formulas (L1:L100000, =SUM(A<r>:J<r+9>)), so each input cell is read by
// 10 formulas. Reported: time to find the dependents of one edited cell, and
// the dependency closure of that edit.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "calc/calc_state.h"
#include "calc/dependency_queries.h"
#include "core/cell_ref.h"
#include "formula/parser.h"
#include "model/cell.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace {

void put_formula(model::Sheet& sheet, uint32_t row, uint32_t col, const std::string& text) {
  auto parsed = formula::parse_formula_default(text);
  std::shared_ptr<const formula::Expr> tree;
  if (parsed) tree = std::make_shared<const formula::Expr>(std::move(*parsed));
  model::sheet_set_cell(sheet, row, col, model::Cell{{}, model::make_formula(text, std::move(tree))});
}

std::string a1(uint32_t row, uint32_t col) { return core::cell_ref_text({row, col}); }

model::Workbook million_formulas() {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.clear();
  constexpr uint32_t kRows = 62'500;
  for (int s = 0; s < 4; ++s) {
    model::Sheet sheet = model::sheet_new("Sheet" + std::to_string(s + 1));
    for (uint32_t r = 0; r < kRows; ++r) {
      const std::string n = std::to_string(r + 1);
      model::set_cell_value(sheet, r, 0, core::Value::number(r));
      put_formula(sheet, r, 1, "A" + n + "*2");
      put_formula(sheet, r, 2, "SUM(A" + n + ":A" + std::to_string(r + 10) + ")");
      put_formula(sheet, r, 3, "VLOOKUP(A" + n + ",$F$1:$G$1000,2,FALSE)");
      std::string sum = "B" + n + "+C" + n + "+D" + n;
      if (r % 1000 == 0) sum += "+SUM($H$1:$CG$100)";
      put_formula(sheet, r, 4, sum);
    }
    wb.sheets.emplace_back(std::move(sheet));
  }
  return wb;
}

void BM_RebuildMillionFormulas(benchmark::State& state) {
  static const model::Workbook wb = million_formulas();
  // The first rebuild runs untimed on memory the process has not used yet,
  // as when a document is opened; its time is reported as cold_ms. The
  // timed rebuilds reuse memory freed by the one before, as after an edit.
  double cold_ms = 0;
  {
    const auto t0 = std::chrono::steady_clock::now();
    calc::CalcState cs = calc::new_calc_state();
    calc::rebuild_dependency_index(cs, wb);
    cold_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
  size_t formulas = 0;
  for (auto _ : state) {
    calc::CalcState cs = calc::new_calc_state();
    calc::rebuild_dependency_index(cs, wb);
    formulas = cs.index.formulas.size();
    benchmark::DoNotOptimize(cs.index.formulas.size());
    state.PauseTiming();
    { calc::CalcState drop = std::move(cs); }  // freeing is not part of a rebuild
    state.ResumeTiming();
  }
  state.counters["formulas"] = double(formulas);
  state.counters["cold_ms"] = cold_ms;
  state.counters["formulas/s"] =
      benchmark::Counter(double(formulas), benchmark::Counter::kIsIterationInvariantRate);
  state.SetLabel("4 sheets, 1,000,000 formulas");
}
BENCHMARK(BM_RebuildMillionFormulas)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

struct EditSheet {
  model::Workbook wb;
  calc::CalcState state;
};

const EditSheet& edit_sheet() {
  static const EditSheet* built = [] {
    auto* e = new EditSheet{model::new_workbook_model(), calc::new_calc_state()};
    model::Sheet& sheet = model::make_sheet_mut(e->wb.sheets[0]);
    for (uint32_t r = 0; r < 100'000; ++r) {
      for (uint32_t c = 0; c < 10; ++c) model::set_cell_value(sheet, r, c, core::Value::number(r + c));
      put_formula(sheet, r, 11, "SUM(" + a1(r, 0) + ":" + a1(r + 9, 9) + ")");
    }
    calc::rebuild_dependency_index(e->state, e->wb);
    return e;
  }();
  return *built;
}

void BM_DependentsOfEditedCell(benchmark::State& state) {
  const EditSheet& e = edit_sheet();
  std::vector<calc::CellKey> out;
  uint32_t row = 5'000;
  size_t found = 0;
  for (auto _ : state) {
    out.clear();
    calc::dependents_of_cell(e.state.index, 0, row, 4, out);
    found = out.size();
    row = 5'000 + (row - 5'000 + 997) % 85'000;
  }
  state.counters["dependents"] = double(found);
  state.SetLabel("1,000,000 values, 100,000 formulas");
}
BENCHMARK(BM_DependentsOfEditedCell)->Unit(benchmark::kMicrosecond);

void BM_ClosureOfOneEdit(benchmark::State& state) {
  const EditSheet& e = edit_sheet();
  uint32_t row = 5'000;
  size_t found = 0;
  for (auto _ : state) {
    const calc::CellKey seed{0, row, 4};
    const std::vector<calc::CellKey> closure = calc::dependency_closure(e.state.index, {&seed, 1}, true);
    found = closure.size();
    benchmark::DoNotOptimize(closure.data());
    row = 5'000 + (row - 5'000 + 997) % 85'000;
  }
  state.counters["closure"] = double(found);
  state.SetLabel("1,000,000 values, 100,000 formulas");
}
BENCHMARK(BM_ClosureOfOneEdit)->Unit(benchmark::kMicrosecond);

}  // namespace
