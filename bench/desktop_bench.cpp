// The desktop program on a private Xvfb display with Mesa's llvmpipe: time
// from exec to the first answered control request (answered in the first
// frame), the latency of `cell.get` to an idle window over one connection,
// and a screenshot of the 1440 × 900 window. Skipped without Xvfb.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "desktop_process.h"

namespace {

using tessary::testing::DesktopHome;
using tessary::testing::DesktopProcess;
using tessary::testing::XvfbDisplay;
using Clock = std::chrono::steady_clock;

// Starts the real desktop program, drives it over its control channel and times what a caller
// outside the process sees. The three benchmarks share one X display, but start their own
// processes with the environment below. A run connects first, sends its requests, then asks the
// program to quit and waits for it. A missing display, a failed connection or a refused request
// ends the benchmark with an error in place of a time.
const std::map<std::string, std::string> kEnv = {{"TESSARY_NO_PREFS", "1"}, {"LIBGL_ALWAYS_SOFTWARE", "1"}};

// The function-local static starts the display on the first call and keeps the outcome until exit,
// so a failed start is not tried again.
std::optional<XvfbDisplay>& display() {
  static std::optional<XvfbDisplay> shared = XvfbDisplay::start();
  return shared;
}

void BM_ExecToFirstFrame(benchmark::State& state) {
  if (!display()) return state.SkipWithError("Xvfb is not installed");
  DesktopHome home;
  for (auto _ : state) {
    auto start = Clock::now();
    DesktopProcess app(home, display()->display(), {"--control", "auto"}, kEnv);
    if (!app.connect()) return state.SkipWithError("no control channel");
    auto answer = app.call("cell.get", {{"cell", "A1"}});
    auto end = Clock::now();
    if (!answer.value("ok", false)) return state.SkipWithError("cell.get failed");
    // Manual time covers the launch, the connection and one answer; the quit and the wait below
    // stay out of it.
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    app.call("app.quit", {{"force", true}});
    app.wait_exit();
  }
}
BENCHMARK(BM_ExecToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_CellGetIdleWindow(benchmark::State& state) {
  if (!display()) return state.SkipWithError("Xvfb is not installed");
  DesktopHome home;
  DesktopProcess app(home, display()->display(), {"--control", "auto"}, kEnv);
  if (!app.connect()) return state.SkipWithError("no control channel");
  std::vector<double> micros;
  micros.reserve(size_t(state.max_iterations));
  const auto gap = std::chrono::microseconds(state.range(0));
  for (auto _ : state) {
    // Lets the frame that the previous request asked for finish first.
    state.PauseTiming();
    std::this_thread::sleep_for(gap);
    state.ResumeTiming();
    // Percentiles need the time of each call, so every request is also timed with a clock of its
    // own.
    auto start = Clock::now();
    auto answer = app.call("cell.get", {{"cell", "B7"}});
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    if (!answer.value("ok", false)) return state.SkipWithError("cell.get failed");
  }
  std::sort(micros.begin(), micros.end());
  // Indexes into the sorted samples: with 10,000 of them the median is at 5,000 and the 99th
  // percentile at 9,900.
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[micros.size() * 99 / 100];
  app.call("app.quit", {{"force", true}});
  app.wait_exit();
}
// The argument is the pause before each request in microseconds: 0 sends them back to back, 10,000
// leaves 10 ms.
BENCHMARK(BM_CellGetIdleWindow)->Unit(benchmark::kMicrosecond)->Iterations(10000)->Arg(0)->Arg(10000);

void BM_Screenshot1440x900(benchmark::State& state) {
  if (!display()) return state.SkipWithError("Xvfb is not installed");
  DesktopHome home;
  DesktopProcess app(home, display()->display(), {"--control", "auto"}, kEnv);
  if (!app.connect()) return state.SkipWithError("no control channel");
  for (auto _ : state) {
    auto answer = app.call("ui.screenshot");
    // The test of "ok" comes first, so the result is read only from a successful answer.
    if (!answer.value("ok", false) || answer["result"]["width"] != 1440)
      return state.SkipWithError("screenshot failed");
  }
  app.call("app.quit", {{"force", true}});
  app.wait_exit();
}
BENCHMARK(BM_Screenshot1440x900)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
