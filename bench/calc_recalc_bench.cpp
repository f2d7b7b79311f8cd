// Recalculation speed.
//
// FullRecalc: 1,000,000 formulas =An*2+1 in column B over 1,000,000 numbers
//   in column A; recalc_all with the dependency index already built. The
//   target is at least 10 million cells per second on one core.
// RunningTotalChain: 1,000,000 rows of =C(n-1)+B(n) down column C, each
//   reading the row above; recalc_all. Target: under one second.
// ReverseChain: 1,000,000 rows of =A(n+1)+1, each reading the row below, so
//   the first cell of the round needs the whole chain before it can finish.
// EditOneInput: a sheet of 1,000,000 numbers and 100,000 formulas; one input
//   cell read by 10 formulas is changed in an edit transaction (workbook
//   copy, cell write, recalc_changed). Target: under one millisecond.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "calc/calc_state.h"
#include "calc/recalc.h"
#include "model/cell.h"
#include "model/formula_tree.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace {

model::Cell number_cell(double x) { return model::Cell{core::Value::number(x), nullptr, 0}; }

model::Cell formula_cell(const std::string& text) {
  return model::Cell{{}, model::make_formula(model::formula_from_text(text))};
}

void set(model::Workbook& wb, uint32_t row, uint32_t col, model::Cell cell) {
  model::cell_store_set(model::make_sheet_mut(wb.sheets[0]).cells, row, col, std::move(cell));
}

constexpr uint32_t kMillion = 1'000'000;

void BM_FullRecalc(benchmark::State& state) {
  model::Workbook wb = model::new_workbook_model();
  for (uint32_t r = 0; r < kMillion; ++r) {
    set(wb, r, 0, number_cell(r));
    set(wb, r, 1, formula_cell("=A" + std::to_string(r + 1) + "*2+1"));
  }
  calc::CalcState calc_state = calc::new_calc_state();
  calc::rebuild_dependency_index(calc_state, wb);
  for (auto _ : state) calc::recalc_all(calc_state, wb);
  state.counters["formulas"] = kMillion;
  state.counters["cells/s"] =
      benchmark::Counter(double(kMillion), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FullRecalc)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RunningTotalChain(benchmark::State& state) {
  model::Workbook wb = model::new_workbook_model();
  set(wb, 0, 2, number_cell(1));
  for (uint32_t r = 1; r < kMillion; ++r) {
    set(wb, r, 1, number_cell(1));
    set(wb, r, 2, formula_cell("=C" + std::to_string(r) + "+B" + std::to_string(r + 1)));
  }
  calc::CalcState calc_state = calc::new_calc_state();
  calc::rebuild_dependency_index(calc_state, wb);
  for (auto _ : state) calc::recalc_all(calc_state, wb);
  state.counters["rows"] = kMillion;
  state.counters["cells/s"] =
      benchmark::Counter(double(kMillion), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RunningTotalChain)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ReverseChain(benchmark::State& state) {
  model::Workbook wb = model::new_workbook_model();
  for (uint32_t r = 0; r + 1 < kMillion; ++r)
    set(wb, r, 0, formula_cell("=A" + std::to_string(r + 2) + "+1"));
  set(wb, kMillion - 1, 0, number_cell(0));
  calc::CalcState calc_state = calc::new_calc_state();
  calc::rebuild_dependency_index(calc_state, wb);
  for (auto _ : state) calc::recalc_all(calc_state, wb);
  state.counters["rows"] = kMillion;
  state.counters["cells/s"] =
      benchmark::Counter(double(kMillion), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReverseChain)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_EditOneInput(benchmark::State& state) {
  model::Workbook published = model::new_workbook_model();
  // Columns A to J hold 100,000 numbers each; column L has 100,000 formulas
  // reading column A, of which the first 10 read the input A1.
  for (uint32_t r = 0; r < 100'000; ++r)
    for (uint32_t c = 0; c < 10; ++c) set(published, r, c, number_cell(r * 10 + c));
  for (uint32_t r = 0; r < 100'000; ++r)
    set(published, r, 11,
        formula_cell(r < 10 ? "=A1*" + std::to_string(r + 2)
                            : "=A" + std::to_string(r + 1) + "+J" + std::to_string(r + 1)));
  calc::CalcState calc_state = calc::new_calc_state();
  calc::rebuild_and_recalc_all(calc_state, published);
  const calc::CellKey input{0, 0, 0};
  double x = 0;
  for (auto _ : state) {
    model::Workbook copy = published;
    model::set_cell_value(model::make_sheet_mut(copy.sheets[0]), 0, 0, core::Value::number(++x));
    calc::recalc_changed(calc_state, copy, std::span(&input, 1));
    benchmark::DoNotOptimize(copy.sheets.data());
  }
  state.counters["evaluated"] = double(calc_state.evaluated_count);
}
BENCHMARK(BM_EditOneInput)->Unit(benchmark::kMicrosecond);

}  // namespace
