// Lambda forms over arrays: the cost per lambda call.
//
// MAP and REDUCE over a column of N numbers held in cells A1:AN, and
// MAKEARRAY of N positions (N = 1,000 / 10,000 / 100,000), each calling a
// small lambda once per element; IF over an N-element array condition; and
// a lambda recursing through a defined name down to the nesting limit. The
// time per element should stay flat as N grows.
#include <benchmark/benchmark.h>

#include <string>

#include "calc/eval_formula.h"
#include "core/value.h"
#include "formula/parser.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace {

model::Workbook column_of_numbers(uint32_t n) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet* sheet = model::sheet_mut(wb, 0);
  for (uint32_t r = 0; r < n; ++r) model::set_cell_value(*sheet, r, 0, core::Value::number(r % 97));
  wb.names.mut().push_back(model::DefinedName{"Down", {}, "=LAMBDA(n,IF(n=0,0,Down(n-1)))", "", false});
  return wb;
}

void run(benchmark::State& state, const std::string& text) {
  const uint32_t n = uint32_t(state.range(0));
  const model::Workbook wb = column_of_numbers(n);
  auto tree = formula::parse_formula_default(text);
  if (!tree) {
    state.SkipWithError("formula does not parse");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(calc::eval_formula_at(wb, 0, 0, 5, *tree));
  state.SetItemsProcessed(int64_t(state.iterations()) * n);
  state.counters["N"] = double(n);
}

std::string column(uint32_t n) { return "A1:A" + std::to_string(n); }

void BM_MapColumn(benchmark::State& state) {
  run(state, "MAP(" + column(uint32_t(state.range(0))) + ",LAMBDA(x,x*2+1))");
}
void BM_ReduceColumn(benchmark::State& state) {
  run(state, "REDUCE(0," + column(uint32_t(state.range(0))) + ",LAMBDA(a,v,a+v))");
}
void BM_MakeArray(benchmark::State& state) {
  run(state, "MAKEARRAY(" + std::to_string(state.range(0)) + ",1,LAMBDA(r,c,r*c))");
}
void BM_IfOverArray(benchmark::State& state) {
  run(state, "IF(" + column(uint32_t(state.range(0))) + ">50,\"big\",\"small\")");
}
// N is the recursion depth here; the nesting limit stops it near 130.
void BM_RecursionThroughName(benchmark::State& state) {
  run(state, "Down(" + std::to_string(state.range(0)) + ")");
}

BENCHMARK(BM_MapColumn)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReduceColumn)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MakeArray)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IfOverArray)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecursionThroughName)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
