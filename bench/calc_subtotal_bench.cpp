// SUBTOTAL and AGGREGATE over one column of state.range(0) rows: numbers,
// every tenth row hidden, every hundredth cell a SUBTOTAL formula that the
// totals leave out. TEXT over a column of state.range(0) numbers.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "calc/eval_formula.h"
#include "core/value.h"
#include "formula/parser.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace {

// Times formulas that read a whole column. The workbook is built once per run, before the timed
// loop, so the loop covers just the evaluation of the formula text against it. The item count is
// rows times iterations, which makes the rates of different sizes comparable.
model::Workbook column_book(int64_t rows) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = *model::sheet_mut(wb, 0);
  const std::string text = "SUBTOTAL(9,B1:B10)";
  auto total = model::make_formula(text, std::make_shared<const formula::Expr>(*formula::parse_formula_default(text)));
  for (int64_t r = 0; r < rows; ++r) {
    // Rows 99, 199 and so on hold the formula with a cached value of 1e6, while plain cells stay
    // within 0 to 976. The formula cells share the one tree parsed above.
    if (r % 100 == 99) {
      model::sheet_set_cell(sheet, uint32_t(r), 0, model::Cell{core::Value::number(1e6), total, 0});
    } else {
      model::set_cell_value(sheet, uint32_t(r), 0, core::Value::number(double(r % 977)));
    }
    // Hidden rows end in 3 and formula rows in 99, so no row is both: 1,000 rows give 100 hidden
    // rows and 10 formula cells.
    if (r % 10 == 3) sheet.rows.mut().entry(uint32_t(r)).hidden = true;
  }
  return wb;
}

void run(benchmark::State& state, const char* text) {
  const model::Workbook wb = column_book(state.range(0));
  for (auto _ : state) {
    core::Value v = calc::eval_formula_text(wb, 0, 0, 5, text);
    benchmark::DoNotOptimize(v);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SubtotalSumVisible(benchmark::State& state) { run(state, "SUBTOTAL(109,A:A)"); }
void BM_AggregateLargeIgnoringErrors(benchmark::State& state) { run(state, "AGGREGATE(14,7,A:A,5)"); }
void BM_AggregateMedian(benchmark::State& state) { run(state, "AGGREGATE(12,3,A:A)"); }
void BM_TextOverColumn(benchmark::State& state) { run(state, "TEXT(A:A,\"#,##0.00\")"); }

BENCHMARK(BM_SubtotalSumVisible)->Arg(1000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_AggregateLargeIgnoringErrors)->Arg(1000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_AggregateMedian)->Arg(1000)->Arg(100000);
BENCHMARK(BM_TextOverColumn)->Arg(1000)->Arg(100000);

}  // namespace
