// Saving many defined names that refer to one another. Input: a cycle of
// names (nm_i refers to nm_(i+1)+1), 5,000 to 100,000 of them. Measures the
// whole XLSX save, which looks up every name a name's formula uses.

#include <benchmark/benchmark.h>

#include <string>

#include "xlsx/tests/names_cycle_fixture.h"
#include "xlsx/write_xlsx.h"

namespace {

void BM_SaveNamesReferringToNames(benchmark::State& state) {
  const model::Workbook wb = xlsx_test::names_in_a_cycle(size_t(state.range(0)));
  for (auto _ : state) {
    auto saved = xlsx::write_xlsx_package(wb, xlsx::PackageKind::Xlsx);
    if (!saved.ok()) state.SkipWithError("save failed");
    benchmark::DoNotOptimize(saved);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_SaveNamesReferringToNames)->Arg(5'000)->Arg(40'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
