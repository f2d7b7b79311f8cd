// SUMIFS and COUNTIFS over state.range(0) rows (100,000 by default) with two
// criteria, called through the registry as the engine calls them. Columns:
// values (numbers), a number column 0..999 and a text column of four region
// names. "tests/s" counts the criterion tests actually made (every row for
// the first pair, the rows still selected for the second); "rows/s" counts
// rows. Criteria are parsed once per call.
#include <benchmark/benchmark.h>

#include "bench_function_context.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/value.h"
#include "functions/criteria.h"
#include "functions/function_context.h"
#include "functions/registry.h"

namespace {

core::Value column(std::vector<core::Value> cells) {
  uint64_t n = cells.size();
  return core::Value::array(core::array_new(n, 1, std::move(cells)).value());
}

struct Columns {
  core::Value values, numbers, regions;
};

Columns make_columns(int64_t n) {
  static const char* kRegions[] = {"North", "South", "East", "West"};
  std::vector<core::Value> values, numbers, regions;
  values.reserve(size_t(n));
  numbers.reserve(size_t(n));
  regions.reserve(size_t(n));
  uint64_t x = 0x9e3779b97f4a7c15ull;
  for (int64_t i = 0; i < n; ++i) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    values.push_back(core::Value::number(double(x % 10000) / 100));
    numbers.push_back(core::Value::number(double((x >> 20) % 1000)));
    regions.push_back(core::Value::text(kRegions[(x >> 40) % 4]));
  }
  return {column(std::move(values)), column(std::move(numbers)), column(std::move(regions))};
}

// Tests one call makes: every cell against the first criterion, the cells
// still selected against the second.
double tests_per_call(const core::Value& first_range, const char* first) {
  functions::Criterion criterion = functions::parse_criterion(first);
  const auto& cells = first_range.as_array().data;
  double tests = double(cells.size());
  for (const core::Value& cell : cells) tests += functions::criterion_matches(criterion, cell) ? 1 : 0;
  return tests;
}

enum class Pair { NumberNumber, NumberText, TextWildcard };

void run(benchmark::State& state, const char* function, Pair pair) {
  Columns columns = make_columns(state.range(0));
  const core::Value* first_range = &columns.numbers;
  const core::Value* second_range = &columns.numbers;
  const char* first = ">=250";
  const char* second = "<750";
  if (pair == Pair::NumberText) {
    second_range = &columns.regions;
    second = "east";
  } else if (pair == Pair::TextWildcard) {
    first_range = &columns.regions;
    first = "<>s*";
    second_range = &columns.numbers;
    second = ">=500";
  }
  bool sums = std::string_view(function) == "SUMIFS";
  std::vector<functions::FunctionArg> args;
  if (sums) args.push_back({columns.values, true});
  args.push_back({*first_range, true});
  args.push_back({core::Value::text(first), false});
  args.push_back({*second_range, true});
  args.push_back({core::Value::text(second), false});

  const functions::FunctionSpec* spec = functions::find_function(function);
  BenchFunctionContext context;
  for (auto _ : state) {
    core::Value result = functions::invoke_checked(*spec, args, context);
    benchmark::DoNotOptimize(result);
  }
  double tests = tests_per_call(*first_range, first);
  state.counters["tests/s"] =
      benchmark::Counter(tests * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["rows/s"] =
      benchmark::Counter(double(state.range(0)) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_SumifsNumberNumber(benchmark::State& state) { run(state, "SUMIFS", Pair::NumberNumber); }
void BM_SumifsNumberText(benchmark::State& state) { run(state, "SUMIFS", Pair::NumberText); }
void BM_SumifsWildcardNumber(benchmark::State& state) { run(state, "SUMIFS", Pair::TextWildcard); }
void BM_CountifsNumberNumber(benchmark::State& state) { run(state, "COUNTIFS", Pair::NumberNumber); }
void BM_CountifsNumberText(benchmark::State& state) { run(state, "COUNTIFS", Pair::NumberText); }
void BM_CountifsWildcardNumber(benchmark::State& state) { run(state, "COUNTIFS", Pair::TextWildcard); }

BENCHMARK(BM_SumifsNumberNumber)->Arg(100000);
BENCHMARK(BM_SumifsNumberText)->Arg(100000);
BENCHMARK(BM_SumifsWildcardNumber)->Arg(100000);
BENCHMARK(BM_CountifsNumberNumber)->Arg(100000);
BENCHMARK(BM_CountifsNumberText)->Arg(100000);
BENCHMARK(BM_CountifsWildcardNumber)->Arg(100000);

}  // namespace
