// GROUPBY of 1,000,000 rows (one text key column with 10,000 distinct keys,
// one number column) into 10,000 groups with SUM and with MEDIAN, and PIVOTBY
// of the same 1,000,000 rows by those keys and a second key with 12 values.
#include <benchmark/benchmark.h>

#include "bench_function_context.h"

#include <cstdint>
#include <string>
#include <vector>

#include "core/value.h"
#include "functions/registry.h"

namespace {

// Times GROUPBY and PIVOTBY on one table of kRows rows that the four benchmarks share. table
// builds it on first use, ref and text wrap the arguments, and run looks up the spec and calls its
// implementation directly in the timed loop. The size is fixed, so state.range is not used.
constexpr int64_t kRows = 1'000'000;

uint64_t next(uint64_t& x) {
  x ^= x << 13, x ^= x >> 7, x ^= x << 17;
  return x;
}

core::Value as_column(std::vector<core::Value> cells) {
  uint64_t n = cells.size();
  return core::Value::array(core::array_new(n, 1, std::move(cells)).value());
}

struct Table {
  core::Value keys, months, amounts;
};

// The static is initialised once, by whichever benchmark runs first, and outside its timed loop
// because arguments are built before run starts. The const reference keeps benchmarks from
// altering each other's input.
const Table& table() {
  static const Table t = [] {
    uint64_t seed = 88172645463325252ull;
    std::vector<core::Value> keys, months, amounts;
    keys.reserve(kRows), months.reserve(kRows), amounts.reserve(kRows);
    for (int64_t i = 0; i < kRows; ++i) {
      // Each row takes three draws in a fixed order; swapping or dropping one changes the data
      // that follows. A key has about 100 rows.
      keys.push_back(core::Value::text("customer " + std::to_string(next(seed) % 10'000)));
      months.push_back(core::Value::number(double(next(seed) % 12)));
      amounts.push_back(core::Value::number(double(next(seed) % 100'000) / 100));
    }
    return Table{as_column(std::move(keys)), as_column(std::move(months)), as_column(std::move(amounts))};
  }();
  return t;
}

void run(benchmark::State& state, const char* name, std::vector<functions::FunctionArg> args) {
  const functions::FunctionSpec* spec = functions::find_function(name);
  BenchFunctionContext context;
  for (auto _ : state) {
    // The result is also freed inside the loop, so that cost is part of the time.
    core::Value result = spec->implementation(args, context);
    if (!result.is_array()) state.SkipWithError("no array result");
    benchmark::DoNotOptimize(result);
  }
  state.counters["rows"] = double(kRows);
}

functions::FunctionArg ref(const core::Value& v) { return functions::FunctionArg{v, true}; }
functions::FunctionArg text(const char* s) { return functions::FunctionArg{core::Value::text(s), false}; }

void BM_GroupbySum(benchmark::State& state) {
  run(state, "GROUPBY", {ref(table().keys), ref(table().amounts), text("SUM")});
}
void BM_GroupbyMedian(benchmark::State& state) {
  // A median needs all of a group's values, about 100 here, where a sum needs only a running
  // total.
  run(state, "GROUPBY", {ref(table().keys), ref(table().amounts), text("MEDIAN")});
}
void BM_PivotbySum(benchmark::State& state) {
  // 10,000 x 12 key pairs leave about 8 rows per result cell.
  run(state, "PIVOTBY", {ref(table().keys), ref(table().months), ref(table().amounts), text("SUM")});
}
void BM_PivotbyAverage(benchmark::State& state) {
  run(state, "PIVOTBY", {ref(table().keys), ref(table().months), ref(table().amounts), text("AVERAGE")});
}

BENCHMARK(BM_GroupbySum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupbyMedian)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PivotbySum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PivotbyAverage)->Unit(benchmark::kMillisecond);

}  // namespace
