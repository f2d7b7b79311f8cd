// Function lookup by name, array lifting and the number collectors.
// Lookup: all 490 registry names in three spellings ("SUM", "sum",
// "_xlfn.SUM"). Lifting and collecting: arrays of state.range(0) cells.
#include <benchmark/benchmark.h>

#include "bench_function_context.h"

#include <string>
#include <vector>

#include "functions/collect.h"
#include "functions/registry.h"

namespace {

using functions::FunctionArg;

// The three spellings of a row sit next to each other, so the list is three times as long as the
// registry.
std::vector<std::string> spellings() {
  std::vector<std::string> names;
  for (const auto& row : functions::all_functions()) {
    std::string name(row.name);
    names.push_back(name);
    std::string lower;
    // Only A to Z are shifted by 32; digits, dots and underscores pass through, so "MODE.SNGL"
    // becomes "mode.sngl".
    for (char c : name) lower += (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
    names.push_back(lower);
    names.push_back("_xlfn." + name);
  }
  return names;
}

// The names are built before the timed loop, so string building is not measured. One iteration
// looks up the whole list, which is why the item count multiplies by names.size().
void BM_FindFunction(benchmark::State& state) {
  std::vector<std::string> names = spellings();
  for (auto _ : state) {
    for (const std::string& name : names) benchmark::DoNotOptimize(functions::find_function(name));
  }
  state.SetItemsProcessed(state.iterations() * names.size());
}
BENCHMARK(BM_FindFunction);

// Reads args[0] as a number without checking its type or presence; it relies on column_of filling
// the array with numbers alone.
core::Value negate(std::span<const FunctionArg> args, functions::FunctionContext&) {
  return core::Value::number(-args[0].value.as_number());
}

core::Value column_of(int64_t cells) {
  std::vector<core::Value> values;
  for (int64_t i = 0; i < cells; ++i) values.push_back(core::Value::number(double(i)));
  return core::Value::array(core::array_column(std::move(values)));
}

// One scalar parameter lifted over a column.
void BM_InvokeLifted(benchmark::State& state) {
  static constexpr uint8_t kScalar[] = {1};
  // The spec is built by hand around a function that does a single negation, so neither the name
  // lookup nor real maths hides the cost of lifting.
  functions::FunctionSpec spec{
      "NEG", kScalar, "NEG(number)", "Negates.", 1, 1, negate, functions::FunctionCategory::MathTrig, 0};
  BenchFunctionContext context;
  std::vector<FunctionArg> args = {{column_of(state.range(0)), true}};
  for (auto _ : state) benchmark::DoNotOptimize(functions::invoke_function(spec, args, context));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_InvokeLifted)->Arg(1000)->Arg(100000);

// Calls the collector directly, with no spec or context, so only gathering the numbers is timed.
void BM_NumbersOfArgs(benchmark::State& state) {
  std::vector<FunctionArg> args = {{column_of(state.range(0)), true}};
  for (auto _ : state) benchmark::DoNotOptimize(functions::numbers_of_args(args));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NumbersOfArgs)->Arg(1000)->Arg(100000);

}  // namespace
