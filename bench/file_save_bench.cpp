// Putting a file's bytes on disk and refusing a file that is no workbook.
// BM_WriteFileAtomic saves 64 KiB, 8 MiB and 64 MiB over an existing file
// (temporary beside it, flush, rename, folder flush); BM_WriteIntoCrowdedFolder
// saves 64 KiB into a folder of 10,000 other files, which the search for
// stale temporaries reads each time; BM_RefuseUnknownContent opens a 100 MiB
// file of zeros, refused after its first 4 KiB (target: well under 0.1 s).
// Measured on a loaded 8-core machine (wall time, mostly the flushes): 64 KiB
// 11.6 ms, 8 MiB 30 ms, 64 MiB 197 ms; crowded folder 16.4 ms (3.7 ms CPU);
// refusal 17 us.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/file/file_write.h"
#include "engine/file/workbook_import.h"

namespace {

namespace fs = std::filesystem;

fs::path bench_folder(const std::string& name) {
  const fs::path folder =
      fs::temp_directory_path() / ("varnell_bench_" + name + "_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  return folder;
}

void BM_WriteFileAtomic(benchmark::State& state) {
  const fs::path folder = bench_folder("save");
  const std::string target = (folder / "book.xlsx").string();
  const std::string bytes(size_t(state.range(0)), 'x');
  for (auto _ : state) {
    if (!engine::write_file_atomic(target, bytes)) state.SkipWithError("the save failed");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
  fs::remove_all(folder);
}
BENCHMARK(BM_WriteFileAtomic)->Arg(64 << 10)->Arg(8 << 20)->Arg(64 << 20)->Unit(benchmark::kMillisecond);

void BM_WriteIntoCrowdedFolder(benchmark::State& state) {
  const fs::path folder = bench_folder("crowded");
  for (int i = 0; i < 10000; ++i) std::ofstream(folder / ("other" + std::to_string(i) + ".csv")) << i;
  const std::string target = (folder / "book.xlsx").string();
  const std::string bytes(size_t(64) << 10, 'x');
  for (auto _ : state) {
    if (!engine::write_file_atomic(target, bytes)) state.SkipWithError("the save failed");
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_WriteIntoCrowdedFolder)->Unit(benchmark::kMillisecond);

void BM_RefuseUnknownContent(benchmark::State& state) {
  const fs::path folder = bench_folder("zeros");
  const std::string path = (folder / "zeros.xlsx").string();
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
  if (fd < 0 || ::ftruncate(fd, off_t(100) << 20) != 0) state.SkipWithError("no file");
  if (fd >= 0) ::close(fd);
  for (auto _ : state) {
    if (engine::read_file_to_open(path)) state.SkipWithError("the file was read");
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_RefuseUnknownContent)->Unit(benchmark::kMicrosecond);

}  // namespace
