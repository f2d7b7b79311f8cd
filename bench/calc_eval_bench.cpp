// Formula evaluation on a sheet of 100,000 numbers in column A.
//
// ScalarChain: "=A<n>*2+1" for 10,000 different cells, each tree parsed once;
// reports formulas per second.
// SumColumn: "=SUM(A1:A100000)", streamed from the stored cells.
// ArrayTimesTwo: "=A1:A10000*2", which builds a 10,000-element array.
// FormulaText: "=SUM(A1:A100)+A1*2" parsed and evaluated outside a cell.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "calc/calc_context.h"
#include "calc/eval_formula.h"
#include "calc/evaluator.h"
#include "formula/parser.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace {

// The formula text in SumColumn spells this number out, so the two must change together or its
// items rate is wrong.
constexpr uint32_t kRows = 100'000;

// Built once, on the first call, and shared read-only by the benchmarks here; each calls it before
// its timed loop, so filling the cells is not timed.
const model::Workbook& workbook() {
  static const model::Workbook wb = [] {
    model::Workbook w = model::new_workbook_model();
    model::Sheet& s = *model::sheet_mut(w, 0);
    // Values cycle through 0 to 96, so A98 holds 0 again and the whole column sums to 4,799,685.
    for (uint32_t r = 0; r < kRows; ++r) model::set_cell_value(s, r, 0, core::Value::number(r % 97));
    return w;
  }();
  return wb;
}

formula::Expr parse(const std::string& text) { return std::move(formula::parse_formula_default(text).value()); }

void ScalarChain(benchmark::State& state) {
  const model::Workbook& wb = workbook();
  std::vector<formula::Expr> trees;
  // Starts at 1 because A1 row numbers do; the tree for A98 reads 0 and gives 0*2+1 = 1.
  for (int i = 1; i <= 10'000; ++i) trees.push_back(parse("A" + std::to_string(i) + "*2+1"));
  static const calc::FormulaTrees kNone;
  uint64_t rng = 1;
  calc::CalcContext ctx(wb, kNone, rng, 45000);
  for (auto _ : state) {
    double total = 0;
    for (const formula::Expr& t : trees) {
      // The frame is made anew for each formula, so its setup counts in the time per formula,
      // while the context is reused.
      calc::EvalFrame frame(ctx, 0, 0, 5);
      total += calc::result_to_value(frame, calc::eval_expr(frame, t)).as_number();
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * trees.size());
}
BENCHMARK(ScalarChain);

// Parses before the loop, so only evaluation and the conversion to a value are timed.
void EvalOnce(benchmark::State& state, const char* text) {
  const model::Workbook& wb = workbook();
  const formula::Expr tree = parse(text);
  static const calc::FormulaTrees kNone;
  uint64_t rng = 1;
  calc::CalcContext ctx(wb, kNone, rng, 45000);
  for (auto _ : state) {
    calc::EvalFrame frame(ctx, 0, 0, 5);
    benchmark::DoNotOptimize(calc::result_to_value(frame, calc::eval_expr(frame, tree)));
  }
}

void SumColumn(benchmark::State& state) {
  EvalOnce(state, "SUM(A1:A100000)");
  // Set after EvalOnce returns, since the iteration count is complete only once its loop has
  // ended.
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(SumColumn);

void ArrayTimesTwo(benchmark::State& state) {
  EvalOnce(state, "A1:A10000*2");
  state.SetItemsProcessed(state.iterations() * 10'000);
}
BENCHMARK(ArrayTimesTwo);

void FormulaText(benchmark::State& state) {
  const model::Workbook& wb = workbook();
  // Takes the text with its leading "=", unlike parse above, and parses it again on every
  // iteration.
  for (auto _ : state) benchmark::DoNotOptimize(calc::eval_formula_text(wb, 0, 0, 5, "=SUM(A1:A100)+A1*2"));
}
BENCHMARK(FormulaText);

}  // namespace
