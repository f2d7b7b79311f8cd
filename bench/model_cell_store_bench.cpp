// Cell store: filling, walking and copy-on-write costs on large sheets.
//
// Fill: 10,000,000 numeric cells (1,000,000 rows x 10 columns) stored in row
// order; reports cells per second and resident bytes per stored cell.
// Walk: an in-order walk of a 1,000,000-cell rectangle (100,000 rows x 10
// columns) of that store.
// Copy and write: copy a 1,000,000-cell store, write one cell, and diff.
// Formulas: 900,000 formula cells (100,000 rows x 9 columns, beside 3
// columns of numbers), each with a formula of its own, stored in row order
// as a file's load stores them; reports formula cells per second.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <memory>

#include "model/cell_store.h"
#include "model/cell_store_diff.h"
#include "model/cell_walk.h"
#include "model/formula_tree.h"

namespace {

constexpr uint32_t kRows = 1'000'000;
constexpr uint32_t kCols = 10;

size_t resident_bytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return size_t(resident) * size_t(sysconf(_SC_PAGESIZE));
}

model::CellStore fill(uint32_t rows, uint32_t cols) {
  model::CellStore s;
  for (uint32_t r = 0; r < rows; ++r)
    for (uint32_t c = 0; c < cols; ++c)
      model::cell_store_set(s, r, c, model::Cell{core::Value::number(r + c * 0.5), nullptr, 0});
  return s;
}

// The first fill runs untimed on fresh memory and gives the resident size
// and the cold rate (first-touch page faults included, which dominate on
// virtual machines); the timed fills reuse the freed memory.
void BM_FillTenMillionCellsInRowOrder(benchmark::State& state) {
  malloc_trim(0);
  const size_t before = resident_bytes();
  const auto t0 = std::chrono::steady_clock::now();
  auto first = std::make_unique<model::CellStore>(fill(kRows, kCols));
  const double cold_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const double bytes_per_cell = double(resident_bytes() - before) / double(first->len());
  // Keep freed memory in the process so the timed fills measure the store,
  // not the operating system's page faults.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  first.reset();
  for (auto _ : state) {
    model::CellStore s = fill(kRows, kCols);
    benchmark::DoNotOptimize(s.len());
    state.PauseTiming();
    s = model::CellStore();
    state.ResumeTiming();
  }
  state.counters["cells/s"] =
      benchmark::Counter(double(kRows) * kCols * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["cold cells/s"] = double(kRows) * kCols / cold_seconds;
  state.counters["bytes/cell"] = bytes_per_cell;
}
BENCHMARK(BM_FillTenMillionCellsInRowOrder)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WalkOneMillionCellRectangle(benchmark::State& state) {
  static const model::CellStore s = fill(kRows, kCols);
  const core::RangeRef rect{{200'000, 0}, {299'999, kCols - 1}};
  size_t cells = 0;
  for (auto _ : state) {
    double sum = 0;
    size_t n = 0;
    for (auto [row, col, cell] : model::cells_in_range(s, rect)) {
      sum += cell.value().as_number();
      ++n;
    }
    benchmark::DoNotOptimize(sum);
    cells += n;
  }
  state.counters["cells/s"] = benchmark::Counter(double(cells), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WalkOneMillionCellRectangle)->Unit(benchmark::kMillisecond);

void BM_CopyStoreWriteOneCellAndDiff(benchmark::State& state) {
  const uint32_t rows = uint32_t(state.range(0));
  static model::CellStore s;
  s = fill(rows, kCols);
  uint32_t r = 0;
  for (auto _ : state) {
    model::CellStore copy = s;
    model::cell_store_set(copy, r, 3, model::Cell{core::Value::number(-1), nullptr, 0});
    auto diff = model::diff_cell_stores(s, copy);
    benchmark::DoNotOptimize(diff.data());
    r = (r + 7919) % rows;
  }
  state.counters["cells"] = double(s.len());
}
BENCHMARK(BM_CopyStoreWriteOneCellAndDiff)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMicrosecond);

void BM_FillFormulasInRowOrder(benchmark::State& state) {
  constexpr uint32_t kFormulaRows = 100'000, kNumberCols = 3, kFormulaCols = 9;
  const model::Formula formula = model::formula_from_text("=B2*2+1");
  for (auto _ : state) {
    model::CellStore s;
    for (uint32_t r = 0; r < kFormulaRows; ++r) {
      for (uint32_t c = 0; c < kNumberCols; ++c)
        model::cell_store_set(s, r, c, model::Cell{core::Value::number(r + c), nullptr, 0});
      for (uint32_t c = kNumberCols; c < kNumberCols + kFormulaCols; ++c)
        model::cell_store_set(s, r, c,
                              model::Cell{core::Value(), model::make_formula(model::Formula(formula)), 0});
    }
    benchmark::DoNotOptimize(s.len());
    state.PauseTiming();
    s = model::CellStore();
    state.ResumeTiming();
  }
  state.counters["formula cells/s"] = benchmark::Counter(
      double(kFormulaRows) * kFormulaCols * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FillFormulasInRowOrder)->Unit(benchmark::kMillisecond);

}  // namespace
