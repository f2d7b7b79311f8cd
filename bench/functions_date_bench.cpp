// Date functions lifted over a column of state.range(0) date serials (one
// item per cell), the working-day functions with one 1,000-holiday range,
// and DSUM over state.range(0) records with two conditions.
// NetworkdaysRecalc recalculates state.range(0) rows of
// =NETWORKDAYS(An,Bn,$H$1:$H$1000) in a workbook (target: 1,000,000 rows
// under 3 s).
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
#include "model/formula_tree.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace {

using core::Value;
using functions::FunctionArg;

// Builds the arguments for each date function and hands them to run_function; the flag in a
// FunctionArg is true for columns and ranges, false for single values. Random columns start from a
// fixed seed, so repeated runs see the same dates. BM_NetworkdaysRecalc takes another path: it
// fills a workbook, builds the dependency index and times calc::recalc_all alone.
Value serials(uint64_t rows, double first) {
  std::vector<Value> cells;
  cells.reserve(rows);
  uint64_t x = 0x9e3779b97f4a7c15ull;
  for (uint64_t i = 0; i < rows; ++i) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    // Day and time of day come from the same x, giving values from first up to but not including
    // first + 20000. With first = 30000 and x = 129600 the cell is 30000 + 9600 + 0.5 = 39600.5.
    cells.push_back(Value::number(first + double(x % 20000) + double(x % 86400) / 86400.0));
  }
  return Value::array(core::array_new(rows, 1, std::move(cells)).value());
}

Value holidays() {
  std::vector<Value> cells;
  // Steps of 11 days run from 40000 to 50989 without duplicates and move through all seven
  // weekdays, so about two in seven holidays fall on a weekend, where they must not be deducted a
  // second time.
  for (int k = 0; k < 1000; ++k) cells.push_back(Value::number(40000 + 11 * k));
  return Value::array(core::array_new(1000, 1, std::move(cells)).value());
}

FunctionArg number(double x) { return {Value::number(x), false}; }
FunctionArg column(benchmark::State& s, double first) { return {serials(uint64_t(s.range(0)), first), true}; }

void BM_Date(benchmark::State& s) {
  std::vector<Value> years;
  for (int64_t i = 0; i < s.range(0); ++i) years.push_back(Value::number(1950 + double(i % 100)));
  run_function(
      s, "DATE",
      {{Value::array(core::array_new(uint64_t(s.range(0)), 1, years).value()), true}, number(7), number(15)});
}
void BM_Year(benchmark::State& s) { run_function(s, "YEAR", {column(s, 30000)}); }
void BM_Weekday(benchmark::State& s) { run_function(s, "WEEKDAY", {column(s, 30000), number(2)}); }
void BM_Edate(benchmark::State& s) { run_function(s, "EDATE", {column(s, 30000), number(7)}); }
void BM_Datedif(benchmark::State& s) {
  // The end 60000 lies after every start (all below 50000); DATEDIF gives an error when the start
  // is later.
  run_function(s, "DATEDIF", {column(s, 30000), number(60000), {Value::text("MD"), false}});
}
void BM_Yearfrac(benchmark::State& s) {
  run_function(s, "YEARFRAC", {column(s, 30000), number(60000), number(1)});
}
void BM_Networkdays(benchmark::State& s) {
  // Starts reach almost 60000 while the end is 52000, so some rows count forwards and others
  // backwards, with a negative result.
  run_function(s, "NETWORKDAYS", {column(s, 40000), number(52000), {holidays(), true}});
}
void BM_Workday(benchmark::State& s) {
  run_function(s, "WORKDAY", {column(s, 40000), number(250), {holidays(), true}});
}

void BM_Dsum(benchmark::State& state) {
  const uint64_t records = uint64_t(state.range(0));
  std::vector<Value> cells = {Value::text("Region"), Value::text("Sales"), Value::text("Units")};
  const Value regions[] = {Value::text("East"), Value::text("West"), Value::text("North")};
  // Cells go in row by row, in header order. Units is 1 in each record, so the sum equals the
  // number of matches: i = 501 is East with sales 501 and counts, i = 500 is North and does not.
  for (uint64_t i = 0; i < records; ++i) {
    cells.push_back(regions[i % 3]);
    cells.push_back(Value::number(double(i % 1000)));
    cells.push_back(Value::number(1));
  }
  // Both conditions stand in one criteria row, so a record must meet both; on separate rows either
  // would do.
  std::vector<Value> criteria = {Value::text("Region"), Value::text("Sales"), Value::text("East"),
                                 Value::text(">=500")};
  std::vector<FunctionArg> args = {
      {Value::array(core::array_new(records + 1, 3, std::move(cells)).value()), true},
      {Value::text("Units"), false},
      {Value::array(core::array_new(2, 2, std::move(criteria)).value()), true}};
  run_function(state, "DSUM", std::move(args));
}

void BM_NetworkdaysRecalc(benchmark::State& state) {
  const uint32_t rows = uint32_t(state.range(0));
  model::Workbook wb = model::new_workbook_model();
  auto& cells = model::make_sheet_mut(wb.sheets[0]).cells;
  for (uint32_t r = 0; r < 1000; ++r) {
    model::cell_store_set(cells, r, 7, model::Cell{Value::number(40000 + 11 * r), nullptr, 0});
  }
  for (uint32_t r = 0; r < rows; ++r) {
    // Starts stay within 40000..44999 and ends within 45000..47999, so every span runs forwards.
    model::cell_store_set(cells, r, 0, model::Cell{Value::number(40000 + r % 5000), nullptr, 0});
    model::cell_store_set(cells, r, 1, model::Cell{Value::number(45000 + r % 3000), nullptr, 0});
    // Formula text counts rows from 1 while the store counts from 0: r = 0 refers to A1 and B1.
    const std::string n = std::to_string(r + 1);
    model::cell_store_set(cells, r, 2,
                          model::Cell{{},
                                      model::make_formula(model::formula_from_text(
                                          "=NETWORKDAYS(A" + n + ",B" + n + ",$H$1:$H$1000)"))});
  }
  calc::CalcState calc_state = calc::new_calc_state();
  // The cells were written straight into the store before calc_state existed, so the index is
  // built from the finished workbook, once and outside the timed loop.
  calc::rebuild_dependency_index(calc_state, wb);
  for (auto _ : state) calc::recalc_all(calc_state, wb);
  // One item is one formula row, so the 3 s target means about 333,000 items per second.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_Date)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Year)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Weekday)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Edate)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Datedif)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Yearfrac)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Networkdays)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Workday)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dsum)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NetworkdaysRecalc)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
