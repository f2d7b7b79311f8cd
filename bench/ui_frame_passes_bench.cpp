// The interface's two frame passes, headless, with nothing changing: the
// logic pass (number locale, fonts, theme, scale, close step) and the drawing
// pass over the panels that exist, without the grid. The target is well
// under a millisecond of CPU per frame.

#include <benchmark/benchmark.h>

#include "engine/document.h"
#include "interface_bench_window.h"

namespace {

void BM_IdleInterfaceFrame(benchmark::State& bench) {
  bench::InterfaceBenchWindow window;
  for (int i = 0; i < 4; ++i) window.frame();  // the fonts settle
  for (auto _ : bench) benchmark::DoNotOptimize(window.frame());
}
BENCHMARK(BM_IdleInterfaceFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
