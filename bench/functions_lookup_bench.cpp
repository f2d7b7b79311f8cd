// Lookups over a sorted key column of state.range(0) rows (100,000 by
// default), called through the registry as the engine calls them: exact and
// approximate VLOOKUP, MATCH of a text, XMATCH by bisection, and XLOOKUP
// returning a two-column row. Each call looks up a key near the end of the
// column, the worst case of the scanning searches. "rows/s" counts the rows
// a scan passes over per second.
#include <benchmark/benchmark.h>

#include "bench_function_context.h"

#include <cstdint>
#include <string>
#include <vector>

#include "core/value.h"
#include "functions/function_context.h"
#include "functions/registry.h"

namespace {

core::Value array_of(uint64_t rows, uint64_t cols, std::vector<core::Value> cells) {
  return core::Value::array(core::array_new(rows, cols, std::move(cells)).value());
}

// Keys 0, 2, 4, ... in column 0; a label in column 1.
core::Value key_table(int64_t n) {
  std::vector<core::Value> cells;
  cells.reserve(size_t(n) * 2);
  for (int64_t i = 0; i < n; ++i) {
    cells.push_back(core::Value::number(double(2 * i)));
    cells.push_back(core::Value::text("item" + std::to_string(i)));
  }
  return array_of(uint64_t(n), 2, std::move(cells));
}

core::Value key_column(int64_t n, bool as_text) {
  std::vector<core::Value> cells;
  cells.reserve(size_t(n));
  for (int64_t i = 0; i < n; ++i)
    cells.push_back(as_text ? core::Value::text("item" + std::to_string(i))
                            : core::Value::number(double(2 * i)));
  return array_of(uint64_t(n), 1, std::move(cells));
}

void run(benchmark::State& state, const char* name, std::vector<functions::FunctionArg> args, bool scans) {
  const functions::FunctionSpec* spec = functions::find_function(name);
  BenchFunctionContext context;
  for (auto _ : state) benchmark::DoNotOptimize(functions::invoke_checked(*spec, args, context));
  if (scans)
    state.counters["rows/s"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

functions::FunctionArg ref(core::Value v) { return {std::move(v), true}; }
functions::FunctionArg lit(core::Value v) { return {std::move(v), false}; }

void BM_VlookupExact(benchmark::State& state) {
  const int64_t n = state.range(0);
  run(state, "VLOOKUP",
      {lit(core::Value::number(double(2 * (n - 1)))), ref(key_table(n)), lit(core::Value::number(2)),
       lit(core::Value::boolean(false))},
      true);
}

void BM_VlookupApproximate(benchmark::State& state) {
  const int64_t n = state.range(0);
  run(state, "VLOOKUP",
      {lit(core::Value::number(double(2 * n - 3))), ref(key_table(n)), lit(core::Value::number(2))}, false);
}

void BM_MatchExactText(benchmark::State& state) {
  const int64_t n = state.range(0);
  run(state, "MATCH",
      {lit(core::Value::text("ITEM" + std::to_string(n - 1))), ref(key_column(n, true)),
       lit(core::Value::number(0))},
      true);
}

void BM_MatchWildcard(benchmark::State& state) {
  const int64_t n = state.range(0);
  run(state, "MATCH",
      {lit(core::Value::text("item" + std::to_string(n - 1) + "*")), ref(key_column(n, true)),
       lit(core::Value::number(0))},
      true);
}

void BM_XmatchBisection(benchmark::State& state) {
  const int64_t n = state.range(0);
  run(state, "XMATCH",
      {lit(core::Value::number(double(2 * n - 3))), ref(key_column(n, false)), lit(core::Value::number(-1)),
       lit(core::Value::number(2))},
      false);
}

void BM_XlookupRow(benchmark::State& state) {
  const int64_t n = state.range(0);
  run(state, "XLOOKUP",
      {lit(core::Value::number(double(2 * (n - 1)))), ref(key_column(n, false)), ref(key_table(n))}, true);
}

}  // namespace

BENCHMARK(BM_VlookupExact)->Arg(100000);
BENCHMARK(BM_VlookupApproximate)->Arg(100000);
BENCHMARK(BM_MatchExactText)->Arg(100000);
BENCHMARK(BM_MatchWildcard)->Arg(100000);
BENCHMARK(BM_XmatchBisection)->Arg(100000);
BENCHMARK(BM_XlookupRow)->Arg(100000);
