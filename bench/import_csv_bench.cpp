// Opening delimited text: 100,000 rows x 10 fields = 1,000,000 cells
// (integers, decimals, two text columns, m/d/yyyy dates, a quoted column
// with commas, booleans), about 8 MB. Also one line of 256 MB, a single
// field, which must read in linear time.

#include <benchmark/benchmark.h>

#include <string>

#include "import/csv/csv_import.h"

namespace {

std::string large_csv() {
  std::string s;
  s.reserve(64u << 20);
  uint64_t seed = 12345;
  auto next = [&] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return seed >> 33;
  };
  for (int r = 1; r <= 100'000; ++r) {
    s += std::to_string(r);
    s += ',' + std::to_string(next() % 1000) + '.' + std::to_string(next() % 100);
    s += ",text " + std::to_string(r * 2) + ",other " + std::to_string(r * 2 + 1);
    s += ',' + std::to_string(1 + r % 12) + '/' + std::to_string(1 + r % 28) + '/' +
         std::to_string(1990 + r % 30);
    s += ',' + std::to_string(r * 3);
    s += ",\"" + std::to_string(next() % 100000) + ",5\"";
    s += ",x" + std::to_string(next() % 50);
    s += ',' + std::to_string(next() % 100000);
    s += (r % 10 == 0) ? ",TRUE\r\n" : ",note\r\n";
  }
  return s;
}

void BM_ImportCsvMillionCells(benchmark::State& state) {
  const std::string csv = large_csv();
  for (auto _ : state) {
    auto result = imports::import_csv(csv, {});
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(csv.size()));
  state.counters["MB"] = double(csv.size()) / 1e6;
}
BENCHMARK(BM_ImportCsvMillionCells)->Unit(benchmark::kMillisecond);

void BM_ImportCsvOneHugeField(benchmark::State& state) {
  std::string csv = "\"";
  csv.append(size_t(256) << 20, 'a');
  csv += "\"\n";
  for (auto _ : state) {
    auto result = imports::import_csv(csv, {});
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(csv.size()));
}
BENCHMARK(BM_ImportCsvOneHugeField)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
