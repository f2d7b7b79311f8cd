// Text functions lifted over a column of state.range(0) short texts (one
// item per cell), as a filled-down formula calls them, plus TEXTJOIN of a
// five-cell row called once per item and the regular-expression functions
// with one pattern. TextjoinRecalc recalculates state.range(0) rows of
// =TEXTJOIN(",",TRUE,An:En) in a workbook (target: 1,000,000 rows under 1 s):
// with filled=1 the columns are filled, as filling, pasting and a file give
// them (every formula shares the first one's tree, every repeated text one
// text); with filled=0 each cell is typed, parsed and holds its own text,
// and its formula takes the tree of the one above as typing gives it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench_function_context.h"
#include "calc/calc_state.h"
#include "calc/recalc.h"
#include "core/value.h"
#include "functions/registry.h"
#include "model/cell.h"
#include "model/formula_sharing.h"
#include "model/formula_tree.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace {

using core::Value;
using functions::FunctionArg;

Value words(uint64_t rows) {
  static const char* kWords[] = {"alpha Beta", "  gamma  delta ", "Epsilon-zeta", "eta theta iota",
                                 "kappa",      "lambda mu nu xi", "Omicron pi",   "rho sigma tau"};
  std::vector<Value> cells;
  cells.reserve(rows);
  for (uint64_t i = 0; i < rows; ++i)
    cells.push_back(Value::text(std::string(kWords[i % 8]) + std::to_string(i % 97)));
  return Value::array(core::array_new(rows, 1, std::move(cells)).value());
}

FunctionArg text(const char* s) { return {Value::text(s), false}; }
FunctionArg number(double x) { return {Value::number(x), false}; }

void lifted(benchmark::State& state, const char* name, std::vector<FunctionArg> rest) {
  std::vector<FunctionArg> args;
  args.push_back({words(uint64_t(state.range(0))), true});
  for (FunctionArg& a : rest) args.push_back(std::move(a));
  run_function(state, name, std::move(args));
}

void lifted_second(benchmark::State& state, const char* name, FunctionArg first,
                   std::vector<FunctionArg> rest) {
  std::vector<FunctionArg> args{std::move(first), {words(uint64_t(state.range(0))), true}};
  for (FunctionArg& a : rest) args.push_back(std::move(a));
  run_function(state, name, std::move(args));
}

void BM_Len(benchmark::State& s) { lifted(s, "LEN", {}); }
void BM_Exact(benchmark::State& s) { lifted(s, "EXACT", {text("kappa5")}); }
void BM_Left(benchmark::State& s) { lifted(s, "LEFT", {number(4)}); }
void BM_Mid(benchmark::State& s) { lifted(s, "MID", {number(3), number(4)}); }
void BM_Upper(benchmark::State& s) { lifted(s, "UPPER", {}); }
void BM_Trim(benchmark::State& s) { lifted(s, "TRIM", {}); }
void BM_Find(benchmark::State& s) { lifted_second(s, "FIND", text("ta"), {}); }
void BM_Search(benchmark::State& s) { lifted_second(s, "SEARCH", text("TA"), {}); }
void BM_Substitute(benchmark::State& s) { lifted(s, "SUBSTITUTE", {text("a"), text("AA")}); }
void BM_Concatenate(benchmark::State& s) { lifted(s, "CONCATENATE", {text("-"), number(12.5)}); }
void BM_TextBefore(benchmark::State& s) { lifted(s, "TEXTBEFORE", {text(" ")}); }
void BM_RegexTest(benchmark::State& s) { lifted(s, "REGEXTEST", {text("[a-z]+ [a-z]+")}); }
void BM_RegexExtract(benchmark::State& s) { lifted(s, "REGEXEXTRACT", {text("[0-9]+")}); }
void BM_RegexReplace(benchmark::State& s) { lifted(s, "REGEXREPLACE", {text("[aeiou]"), text("_")}); }

// TEXTJOIN(",", TRUE, A1:E1) per row.
void BM_TextjoinRow(benchmark::State& state) {
  const functions::FunctionSpec* spec = functions::find_function("TEXTJOIN");
  BenchFunctionContext context;
  std::vector<Value> row = {Value::text("north"), Value::number(12.5), Value(), Value::text("east"),
                            Value::boolean(true)};
  std::vector<FunctionArg> args = {
      text(","), {Value::boolean(true), false}, {Value::array(core::array_new(1, 5, row).value()), true}};
  for (auto _ : state) {
    for (int64_t i = 0; i < state.range(0); ++i) {
      Value r = functions::invoke_checked(*spec, args, context);
      benchmark::DoNotOptimize(r);
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_TextjoinRecalc(benchmark::State& state) {
  const uint32_t rows = uint32_t(state.range(0));
  const bool filled = state.range(1) != 0;
  const model::Formula first = model::formula_from_text("=TEXTJOIN(\",\",TRUE,A1:E1)");
  model::Workbook wb = model::new_workbook_model();
  auto& cells = model::make_sheet_mut(wb.sheets[0]).cells;
  // Filled or read from a file's shared strings, a column's repeated text is
  // one text shared by its cells; typed, each cell holds its own.
  const Value north = Value::text("north"), east = Value::text("east");
  for (uint32_t r = 0; r < rows; ++r) {
    model::cell_store_set(cells, r, 0, model::Cell{filled ? north : Value::text("north"), nullptr, 0});
    model::cell_store_set(cells, r, 1, model::Cell{Value::number(r), nullptr, 0});
    model::cell_store_set(cells, r, 3, model::Cell{filled ? east : Value::text("east"), nullptr, 0});
    model::cell_store_set(cells, r, 4, model::Cell{Value::boolean(true), nullptr, 0});
    model::Formula f = filled ? model::formula_moved_by(first, r, 0)
                              : model::formula_from_text("=TEXTJOIN(\",\",TRUE,A" + std::to_string(r + 1) +
                                                         ":E" + std::to_string(r + 1) + ")");
    if (!filled) model::share_tree_with_cell_above(cells, r, 6, f);
    model::cell_store_set(cells, r, 6, model::Cell{{}, model::make_formula(std::move(f))});
  }
  calc::CalcState calc_state = calc::new_calc_state();
  calc::rebuild_dependency_index(calc_state, wb);
  for (auto _ : state) calc::recalc_all(calc_state, wb);
  const Value last = model::cell_value(*wb.sheets[0], rows - 1, 6);
  if (!last.is_text() || last.as_text() != "north," + std::to_string(rows - 1) + ",east,TRUE")
    state.SkipWithError("the column computed a wrong value");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_Len)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Exact)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Left)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mid)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Upper)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Trim)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Find)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Substitute)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Concatenate)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextBefore)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegexTest)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegexExtract)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegexReplace)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextjoinRow)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextjoinRecalc)
    ->ArgNames({"rows", "filled"})
    ->Args({1000000, 1})
    ->Args({1000000, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
