// A1 reference parsing and printing, General number text and value ordering.
// Inputs: 4096 cell addresses spread over the whole sheet (1 to 10 characters),
// 4096 numbers of mixed magnitudes, 4096 value pairs. Each figure is per item;
// "allocs" counts heap allocations per item (the reference paths must show 0).
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/testing/allocation_counter.h"
#include "core/cell_ref.h"
#include "core/value.h"

using core::alloc_count::t_allocations;

namespace {

// Builds each input batch before timing, then passes the whole batch through one core function per
// iteration. Every benchmark reads t_allocations once its inputs are ready and hands that value to
// report, which divides the growth by iterations times kItems, so allocations made in setup are
// not counted. Inputs come from fixed seeds or repeating patterns, which keeps runs comparable.
// DoNotOptimize keeps results that nothing else uses from being discarded.
constexpr size_t kItems = 4096;

std::vector<core::CellRef> sample_cells() {
  std::mt19937 rng(42);
  std::vector<core::CellRef> cells;
  for (size_t i = 0; i < kItems; ++i) {
    // Mostly near the top-left, as real formulas are, with a tail to the limits.
    uint32_t row = (i % 4) ? rng() % 1000 : rng() % core::kMaxRows;
    // Indexes count from 0, so three cells in four lie within A1 to AD1000; those with i = 0, 4, 8
    // and so on may lie anywhere.
    uint32_t col = (i % 4) ? rng() % 30 : rng() % core::kMaxCols;
    cells.push_back({row, col});
  }
  return cells;
}

std::vector<std::string> sample_texts() {
  std::vector<std::string> texts;
  for (core::CellRef c : sample_cells()) texts.push_back(core::cell_ref_text(c));
  return texts;
}

// Call this after the timed loop, when the iteration count is final. It takes kItems as the batch
// size, so a benchmark with another batch size would get wrong rates.
void report(benchmark::State& state, uint64_t allocations_before) {
  state.SetItemsProcessed(int64_t(state.iterations() * kItems));
  state.counters["allocs"] = benchmark::Counter(double(t_allocations - allocations_before) /
                                                double(state.iterations() * kItems));
}

void BM_ParseCellRef(benchmark::State& state) {
  auto texts = sample_texts();
  uint64_t before = t_allocations;
  for (auto _ : state) {
    for (const std::string& t : texts) benchmark::DoNotOptimize(core::parse_cell_ref(t));
  }
  report(state, before);
}
BENCHMARK(BM_ParseCellRef);

void BM_ParseCellRefPrefixAbsolute(benchmark::State& state) {
  std::vector<std::string> texts;
  for (const std::string& t : sample_texts()) {
    // The first digit is where the column letters end: AB12 becomes $AB$12+1. The added +1 gives
    // the prefix parser text that lies beyond the reference.
    size_t digits = t.find_first_of("0123456789");
    texts.push_back("$" + t.substr(0, digits) + "$" + t.substr(digits) + "+1");
  }
  uint64_t before = t_allocations;
  for (auto _ : state) {
    for (const std::string& t : texts) benchmark::DoNotOptimize(core::parse_cell_ref_prefix(t));
  }
  report(state, before);
}
BENCHMARK(BM_ParseCellRefPrefixAbsolute);

void BM_WriteCellRef(benchmark::State& state) {
  auto cells = sample_cells();
  char buf[core::kRefTextMax];
  uint64_t before = t_allocations;
  for (auto _ : state) {
    for (core::CellRef c : cells) {
      benchmark::DoNotOptimize(core::write_cell_ref(c, buf));
      // Every call overwrites the same buffer. This makes the compiler assume that the bytes are
      // read before the next call, so the writes have to happen.
      benchmark::ClobberMemory();
    }
  }
  report(state, before);
}
BENCHMARK(BM_WriteCellRef);

void BM_ParseRangeRef(benchmark::State& state) {
  auto texts = sample_texts();
  std::vector<std::string> ranges;
  // 7 shares no factor with 4096, so each text serves exactly once as the second corner: item 1
  // pairs with 7, item 600 with 104. Items 0 and 2048 pair with themselves and give one-cell
  // ranges. The corners are not sorted, so the second may lie above or left of the first.
  for (size_t i = 0; i < texts.size(); ++i) ranges.push_back(texts[i] + ":" + texts[(i * 7) % texts.size()]);
  uint64_t before = t_allocations;
  for (auto _ : state) {
    for (const std::string& t : ranges) benchmark::DoNotOptimize(core::parse_range_ref(t));
  }
  report(state, before);
}
BENCHMARK(BM_ParseRangeRef);

std::vector<double> sample_numbers() {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<double> xs;
  for (size_t i = 0; i < kItems; ++i) {
    switch (i % 4) {
      case 0:
        xs.push_back(double(rng() % 100000));
        break;  // whole numbers
      case 1:
        // Rounding before the division leaves at most two decimals: 123456.7 becomes 123457, then
        // 1234.57.
        xs.push_back(std::round(unit(rng) * 1e6) / 100);
        break;  // money
      case 2:
        xs.push_back(unit(rng) * 1000);
        break;  // 15+ digits
      default:
        // The power runs from 1e-20 to 1e20, and the factor from -0.5 to 0.5 makes this the only
        // case that yields negative numbers.
        xs.push_back(std::pow(10.0, unit(rng) * 40 - 20) * (unit(rng) - 0.5));
        break;  // any scale
    }
  }
  return xs;
}

void BM_WriteNumberText(benchmark::State& state) {
  auto xs = sample_numbers();
  char buf[core::kNumberTextMax];
  uint64_t before = t_allocations;
  for (auto _ : state) {
    for (double x : xs) {
      benchmark::DoNotOptimize(core::write_number_text(x, buf));
      benchmark::ClobberMemory();
    }
  }
  report(state, before);
}
BENCHMARK(BM_WriteNumberText);

// Uses the same numbers as BM_WriteNumberText but passes no buffer, so the two results can be set
// side by side.
void BM_NumberToText(benchmark::State& state) {
  auto xs = sample_numbers();
  uint64_t before = t_allocations;
  for (auto _ : state) {
    for (double x : xs) benchmark::DoNotOptimize(core::number_to_text(x));
  }
  report(state, before);
}
BENCHMARK(BM_NumberToText);

void compare_pairs(benchmark::State& state, const std::vector<core::Value>& values) {
  uint64_t before = t_allocations;
  for (auto _ : state) {
    // Each value is compared with its right neighbour. Writing the test as i + 1 < size also holds
    // for an empty vector, where size - 1 would wrap around.
    for (size_t i = 0; i + 1 < values.size(); ++i)
      benchmark::DoNotOptimize(core::compare_values(values[i], values[i + 1]));
  }
  report(state, before);
}

// Indexes divisible by 8 hold whole numbers from sample_numbers. The neighbour becomes that number
// times 1 + 1e-15, a few units in the last place away, while a zero stays exactly equal.
void BM_CompareNumbers(benchmark::State& state) {
  std::vector<core::Value> values;
  for (double x : sample_numbers()) values.push_back(core::Value::number(x));
  // Every eighth pair is equal within the tolerance, taking the rounding path.
  for (size_t i = 0; i + 1 < values.size(); i += 8)
    values[i + 1] = core::Value::number(values[i].as_number() * (1 + 1e-15));
  compare_pairs(state, values);
}
BENCHMARK(BM_CompareNumbers);

void BM_CompareAsciiText(benchmark::State& state) {
  // Neighbours cover several outcomes: Apple and apple differ only in case, Banana is a prefix of
  // BANANA split once case is ignored, and date against Apple differs at the first letter.
  static const char* words[] = {"Apple", "apple", "Banana", "BANANA split", "cherry", "Cherry pie", "date"};
  std::vector<core::Value> values;
  for (size_t i = 0; i < kItems; ++i) values.push_back(core::Value::text(words[i % 7]));
  compare_pairs(state, values);
}
BENCHMARK(BM_CompareAsciiText);

void BM_CompareUnicodeText(benchmark::State& state) {
  // ß folds to two letters, so Straße and STRASSE cannot be matched one letter at a time. The
  // École and Москва pairs differ only in case.
  static const char* words[] = {"Straße", "STRASSE", "ÉCOLE", "école", "Москва", "МОСКВА", "İstanbul"};
  std::vector<core::Value> values;
  for (size_t i = 0; i < kItems; ++i) values.push_back(core::Value::text(words[i % 7]));
  compare_pairs(state, values);
}
BENCHMARK(BM_CompareUnicodeText);

void BM_CompareMixedKinds(benchmark::State& state) {
  std::vector<core::Value> values;
  for (size_t i = 0; i < kItems; ++i) {
    // The fixed cycle of five puts a different kind beside every value, so no pair compares two
    // values of the same kind.
    switch (i % 5) {
      case 0:
        values.push_back(core::Value::number(double(i)));
        break;
      case 1:
        values.push_back(core::Value::text("text"));
        break;
      case 2:
        values.push_back(core::Value::boolean(i & 1));
        break;
      case 3:
        values.push_back(core::Value());
        break;
      default:
        values.push_back(core::Value::error(core::CellError::NA));
        break;
    }
  }
  compare_pairs(state, values);
}
BENCHMARK(BM_CompareMixedKinds);

}  // namespace
