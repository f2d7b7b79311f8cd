// SORT, SORTBY, UNIQUE and FILTER over large arrays, called through the
// registry as the engine calls them. The input size is state.range(0) rows
// (1,000,000 by default); "rows/s" counts input rows. Freeing each result is
// left out of the timing, as a spilled result stays in the sheet.
//   Sort3Columns: SORT of rows x 3 (a number key with many repeats, a text
//     and a number), by column 1 ascending then column 2 descending.
//   Sort3ColumnsOrderOnly: the ordering step of Sort3Columns alone.
//   SortNumbers: SORT of one column of distinct random numbers.
//   SortMixedKinds: SORT of one column mixing numbers, text, logicals,
//     errors and blanks.
//   UniqueNumbers: UNIQUE of one column of numbers, about 1 in 4 distinct.
//   UniqueTexts: UNIQUE of one column of texts in mixed case, 1 in 10 distinct.
//   FilterHalf: FILTER of rows x 3 keeping every other row.
#include <benchmark/benchmark.h>

#include "bench_function_context.h"

#include <cstdint>
#include <string>
#include <vector>

#include "core/value.h"
#include "functions/dynamic/sort_keys.h"
#include "functions/function_context.h"
#include "functions/registry.h"

namespace {

struct Rng {
  uint64_t x = 0x9e3779b97f4a7c15ull;
  uint64_t next() {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    return x;
  }
};

core::Value grid(uint64_t rows, uint64_t cols, std::vector<core::Value> cells) {
  return core::Value::array(core::array_new(rows, cols, std::move(cells)).value());
}

core::Value three_columns(int64_t n) {
  Rng rng;
  std::vector<core::Value> cells;
  cells.reserve(size_t(n) * 3);
  for (int64_t i = 0; i < n; ++i) {
    uint64_t x = rng.next();
    cells.push_back(core::Value::number(double(x % 1000)));
    cells.push_back(core::Value::text("item" + std::to_string((x >> 20) % 5000)));
    cells.push_back(core::Value::number(double(i)));
  }
  return grid(uint64_t(n), 3, std::move(cells));
}

core::Value number_column(int64_t n, uint64_t distinct) {
  Rng rng;
  std::vector<core::Value> cells;
  cells.reserve(size_t(n));
  for (int64_t i = 0; i < n; ++i) {
    uint64_t x = rng.next();
    cells.push_back(core::Value::number(distinct ? double(x % distinct) / 8 : double(x >> 11) / 1e6));
  }
  return grid(uint64_t(n), 1, std::move(cells));
}

core::Value mixed_column(int64_t n) {
  Rng rng;
  std::vector<core::Value> cells;
  cells.reserve(size_t(n));
  for (int64_t i = 0; i < n; ++i) {
    uint64_t x = rng.next();
    switch (x % 8) {
      case 0:
        cells.push_back(core::Value::text((x & 256) ? "Beta" : "alpha"));
        break;
      case 1:
        cells.push_back(core::Value::boolean(x & 512));
        break;
      case 2:
        cells.push_back(core::Value::error(core::CellError::NA));
        break;
      case 3:
        cells.push_back(core::Value());
        break;
      default:
        cells.push_back(core::Value::number(double((x >> 16) % 100000)));
    }
  }
  return grid(uint64_t(n), 1, std::move(cells));
}

core::Value text_column(int64_t n) {
  Rng rng;
  std::vector<core::Value> cells;
  cells.reserve(size_t(n));
  for (int64_t i = 0; i < n; ++i) {
    uint64_t x = rng.next() % uint64_t(n / 10 + 1);
    cells.push_back(core::Value::text((x & 1 ? "Name " : "NAME ") + std::to_string(x)));
  }
  return grid(uint64_t(n), 1, std::move(cells));
}

core::Value row_of(std::vector<double> xs) {
  std::vector<core::Value> cells;
  for (double x : xs) cells.push_back(core::Value::number(x));
  uint64_t n = cells.size();
  return grid(1, n, std::move(cells));
}

void run(benchmark::State& state, const char* name, std::vector<functions::FunctionArg> args) {
  const functions::FunctionSpec* spec = functions::find_function(name);
  BenchFunctionContext context;
  uint64_t result_rows = 0;
  for (auto _ : state) {
    core::Value result = functions::invoke_checked(*spec, args, context);
    result_rows = result.is_array() ? result.as_array().rows : 0;
    benchmark::DoNotOptimize(result);
    // The result lives on in the sheet: freeing it is not the call's cost.
    state.PauseTiming();
    result = core::Value();
    state.ResumeTiming();
  }
  state.counters["rows/s"] =
      benchmark::Counter(double(state.range(0)) * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["result_rows"] = double(result_rows);
}

void BM_Sort3Columns(benchmark::State& state) {
  run(state, "SORT",
      {{three_columns(state.range(0)), true}, {row_of({1, 2}), false}, {row_of({1, -1}), false}});
}
void BM_SortNumbers(benchmark::State& state) {
  run(state, "SORT", {{number_column(state.range(0), 0), true}});
}
void BM_SortMixedKinds(benchmark::State& state) {
  run(state, "SORT", {{mixed_column(state.range(0)), true}});
}
void BM_SortbyDescending(benchmark::State& state) {
  run(state, "SORTBY",
      {{three_columns(state.range(0)), true},
       {number_column(state.range(0), 0), true},
       {core::Value::number(-1), false}});
}
void BM_UniqueNumbers(benchmark::State& state) {
  run(state, "UNIQUE", {{number_column(state.range(0), uint64_t(state.range(0) / 4)), true}});
}
void BM_UniqueTexts(benchmark::State& state) { run(state, "UNIQUE", {{text_column(state.range(0)), true}}); }
void BM_FilterHalf(benchmark::State& state) {
  std::vector<core::Value> flags;
  for (int64_t i = 0; i < state.range(0); ++i) flags.push_back(core::Value::boolean(i % 2 == 0));
  run(state, "FILTER",
      {{three_columns(state.range(0)), true}, {grid(uint64_t(state.range(0)), 1, std::move(flags)), true}});
}

// The ordering step of Sort3Columns alone, without building the result.
void BM_Sort3ColumnsOrderOnly(benchmark::State& state) {
  core::Value data = three_columns(state.range(0));
  const core::Value* cells = data.as_array().data.data();
  const functions::SortKey keys[] = {{cells, 3, 1}, {cells + 1, 3, -1}};
  for (auto _ : state) {
    auto order = functions::stable_key_order(uint64_t(state.range(0)), keys);
    benchmark::DoNotOptimize(order);
  }
  state.counters["rows/s"] =
      benchmark::Counter(double(state.range(0)) * double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Sort3Columns)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort3ColumnsOrderOnly)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortNumbers)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortMixedKinds)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortbyDescending)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UniqueNumbers)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UniqueTexts)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterHalf)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
