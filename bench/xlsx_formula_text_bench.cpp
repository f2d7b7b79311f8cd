// File formula text conversion throughput, one formula per iteration:
// reading (file text to model text), writing (model text to file text,
// and a cell formula with its cached tree), and the array-formula question
// the writer asks per formula cell. Input: a generated mix of 1,000
// formulas (plain arithmetic and lookups, newer functions, LET and LAMBDA,
// spill and intersection operators, structured references), 8 to about
// 90 bytes each. items/s is formulas per second; bytes/s is input text.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "model/formula_tree.h"
#include "model/workbook.h"
#include "xlsx/array_formula.h"
#include "xlsx/formula_text.h"

namespace {

std::vector<std::string> model_mix() {
  const char* shapes[] = {
      "A{r}*2+1",
      "SUM($A$1:A{r})",
      "IF(A{r}>0,VLOOKUP(B{r},Sheet2!$A:$C,3,FALSE),\"\")",
      "XLOOKUP(A{r},Sheet2!A:A,Sheet2!B:B,\"none\")",
      "LET(x,A{r}*2,y,x+1,IF(y>10,y,x))",
      "SORT(FILTER(A1:C{r},C1:C{r}>0))",
      "MAP(A1:A{r},LAMBDA(v,v*2))",
      "@A1:A{r}+B{r}#",
      "Sales[@Qty]*Sales[@Price]",
      "IFERROR(INDEX(B:B,MATCH(A{r},C:C,0)),0)",
      "TEXTJOIN(\",\",TRUE,UNIQUE(A1:A{r}))",
      "ROUND(AVERAGE(B1:B{r})*1.05,2)",
  };
  std::vector<std::string> out;
  out.reserve(1000);
  for (int i = 0; out.size() < 1000; ++i) {
    std::string f = shapes[i % std::size(shapes)];
    const std::string row = std::to_string(i % 500 + 2);
    for (size_t at = f.find("{r}"); at != std::string::npos; at = f.find("{r}", at)) f.replace(at, 3, row);
    out.push_back(std::move(f));
  }
  return out;
}

const std::vector<std::string>& model_formulas() {
  static const auto mix = model_mix();
  return mix;
}

const std::vector<std::string>& file_formulas() {
  static const auto mix = [] {
    std::vector<std::string> out;
    for (const auto& f : model_formulas()) out.push_back(xlsx::formula_to_ooxml(f));
    return out;
  }();
  return mix;
}

template <typename Fn>
void run_each(benchmark::State& state, const std::vector<std::string>& inputs, Fn&& fn) {
  size_t bytes = 0;
  size_t i = 0;
  for (auto _ : state) {
    auto out = fn(inputs[i]);
    benchmark::DoNotOptimize(out);
    bytes += inputs[i].size();
    if (++i == inputs.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(int64_t(bytes));
  state.counters["formulas"] = double(inputs.size());
}

void BM_FormulaFromOoxml(benchmark::State& state) {
  run_each(state, file_formulas(), [](const std::string& f) { return xlsx::formula_from_ooxml(f); });
}

void BM_FormulaToOoxml(benchmark::State& state) {
  run_each(state, model_formulas(), [](const std::string& f) { return xlsx::formula_to_ooxml(f); });
}

void BM_CellFormulaToOoxmlCachedTree(benchmark::State& state) {
  std::vector<model::Formula> cells;
  for (const auto& f : model_formulas()) cells.push_back(model::formula_from_text(f));
  const auto& names = xlsx::default_formula_name_context();
  size_t i = 0;
  for (auto _ : state) {
    auto out = xlsx::cell_formula_to_ooxml(cells[i], names);
    benchmark::DoNotOptimize(out);
    if (++i == cells.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["formulas"] = double(cells.size());
}

void BM_CellFormulaNeedsArray(benchmark::State& state) {
  const model::Workbook wb = model::new_workbook_model();
  std::vector<model::Formula> cells;
  for (const auto& f : model_formulas()) cells.push_back(model::formula_from_text(f));
  size_t i = 0;
  for (auto _ : state) {
    bool need = xlsx::cell_formula_needs_array(wb, 0, uint32_t(i), 3, cells[i]);
    benchmark::DoNotOptimize(need);
    if (++i == cells.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["formulas"] = double(cells.size());
}

BENCHMARK(BM_FormulaFromOoxml);
BENCHMARK(BM_FormulaToOoxml);
BENCHMARK(BM_CellFormulaToOoxmlCachedTree);
BENCHMARK(BM_CellFormulaNeedsArray);

}  // namespace
