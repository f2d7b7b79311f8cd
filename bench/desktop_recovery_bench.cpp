// The interface thread's share of one AutoRecover copy of a large document:
// the worker has written and flushed 24 MB (about what 1,000,000 numeric
// cells encode to); the frame only renames the copy and its metadata into place.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "desktop/recovery_store.h"

namespace {

void BM_RecoveryFrameTakesPreparedCopy(benchmark::State& state) {
  namespace fs = std::filesystem;
  fs::path folder = fs::temp_directory_path() / ("varnell-recovery-bench-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  auto opened = desktop::open_recovery_store(folder.string(), "1.6.19");
  if (!opened.ok()) {
    state.SkipWithError(opened.error().c_str());
    return;
  }
  desktop::RecoveryStore store = std::move(opened).value();
  const std::string bytes(24u << 20, 'x');
  uint64_t version = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++version;
    auto generation = store.begin_copy("1", version);
    auto [sender, receiver] = desktop::make_copy_channel();
    sender.send(desktop::prepare_copy_files(store.instance_dir(),
                                            {"1", "Big.xlsx", "xlsx", std::nullopt, "1.6.19"}, bytes));
    store.add_job(
        {std::move(receiver), "1", "Big.xlsx", "xlsx", std::nullopt, version, generation.value_or(0)});
    state.ResumeTiming();
    auto failures = store.poll_recovery_jobs();
    benchmark::DoNotOptimize(failures);
  }
  state.SetLabel("24 MB copy prepared by the worker");
  desktop::release_recovery_lock(std::move(store));
  fs::remove_all(folder);
}
BENCHMARK(BM_RecoveryFrameTakesPreparedCopy)->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace
