// Converting a large XLSX to CSV from the command line, end to end (process
// start, reading, writing): `tessary-cli convert big.xlsx big.csv` beside
// LibreOffice's `soffice --headless --convert-to csv` and gnumeric's
// `ssconvert`, each run in the same process of this benchmark and skipped
// when the program is missing. Input: one sheet of 100,000 rows x 10 cells =
// 1,000,000 cells (numbers, 200,000 distinct shared strings, dates, one
// shared-formula column, a few inline strings and booleans). Target: ours
// at least 3x faster than each. The ratios are printed after the runs.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "xlsx_large_workbook.h"

namespace {

namespace fs = std::filesystem;

std::string shell_quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

struct Workspace {
  fs::path dir;
  std::string input;
  // Best wall-clock and processor seconds per tool, for the ratios: on a
  // shared machine the processor time is the steadier figure.
  std::map<std::string, double> best;
  std::map<std::string, double> best_cpu;

  Workspace() {
    dir = fs::temp_directory_path() / ("varnell_convert_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    input = (dir / "big.xlsx").string();
    std::ofstream(input, std::ios::binary) << bench_xlsx::large_workbook_package();
  }
  ~Workspace() {
    const auto ours = best.find("tessary-cli");
    if (ours != best.end()) {
      const double ours_cpu = best_cpu[ours->first];
      std::printf("\nconvert of %d cells to CSV: tessary-cli %.2f s (processor %.2f s)\n",
                  bench_xlsx::kLargeSheetCells, ours->second, ours_cpu);
      for (const auto& [tool, seconds] : best) {
        if (tool == ours->first) continue;
        const double cpu = best_cpu[tool];
        std::printf("  %-12s %.2f s, %.1fx ours; processor %.2f s, %.1fx ours (target: at least 3x)\n",
                    tool.c_str(), seconds, seconds / ours->second, cpu, cpu / ours_cpu);
      }
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
};

Workspace& workspace() {
  static Workspace w;
  return w;
}

bool on_path(const char* program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// User and system time of the finished child processes so far.
double children_cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs the command line and times it; false when it failed or left no output.
bool timed_run(benchmark::State& state, const std::string& tool, const std::string& command,
               const fs::path& output) {
  std::error_code ignored;
  fs::remove(output, ignored);
  const double cpu_before = children_cpu_seconds();
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = children_cpu_seconds() - cpu_before;
  if (status != 0 || !fs::exists(output) || fs::file_size(output) == 0) {
    state.SkipWithError((tool + " failed: " + command).c_str());
    return false;
  }
  state.SetIterationTime(seconds);
  double& best = workspace().best.try_emplace(tool, seconds).first->second;
  best = std::min(best, seconds);
  double& best_cpu = workspace().best_cpu.try_emplace(tool, cpu).first->second;
  best_cpu = std::min(best_cpu, cpu);
  state.counters["cpu_s"] = cpu;
  state.counters["cells"] = bench_xlsx::kLargeSheetCells;
  state.counters["csv_mb"] = double(fs::file_size(output)) / 1e6;
  return true;
}

void BM_TessaryCliConvert(benchmark::State& state) {
  Workspace& w = workspace();
  const fs::path out = w.dir / "ours.csv";
  const std::string command = shell_quoted(TESSARY_CLI_PATH) + " convert " + shell_quoted(w.input) + " " +
                              shell_quoted(out.string()) + " 2>/dev/null";
  for (auto _ : state) {
    if (!timed_run(state, "tessary-cli", command, out)) break;
  }
}
BENCHMARK(BM_TessaryCliConvert)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_SofficeConvert(benchmark::State& state) {
  if (!on_path("soffice")) {
    state.SkipWithError("soffice is not installed");
    return;
  }
  Workspace& w = workspace();
  // A private profile, made by a first small conversion outside the timing.
  const std::string profile = "-env:UserInstallation=file://" + (w.dir / "lo-profile").string();
  const fs::path warm = w.dir / "warm.csv";
  std::ofstream(warm) << "1,2\n";
  const std::string base =
      "timeout 900 soffice " + shell_quoted(profile) + " --headless --convert-to csv --outdir ";
  std::system((base + shell_quoted((w.dir / "warm-out").string()) + " " + shell_quoted(warm.string()) +
               " >/dev/null 2>&1")
                  .c_str());
  const fs::path outdir = w.dir / "soffice";
  const std::string command =
      base + shell_quoted(outdir.string()) + " " + shell_quoted(w.input) + " >/dev/null 2>&1";
  for (auto _ : state) {
    if (!timed_run(state, "soffice", command, outdir / "big.csv")) break;
  }
}
BENCHMARK(BM_SofficeConvert)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SsconvertConvert(benchmark::State& state) {
  if (!on_path("ssconvert")) {
    state.SkipWithError("ssconvert is not installed (Debian package gnumeric)");
    return;
  }
  Workspace& w = workspace();
  const fs::path out = w.dir / "ssconvert.csv";
  const std::string command = "timeout 900 ssconvert " + shell_quoted(w.input) + " " +
                              shell_quoted(out.string()) + " >/dev/null 2>&1";
  for (auto _ : state) {
    if (!timed_run(state, "ssconvert", command, out)) break;
  }
}
BENCHMARK(BM_SsconvertConvert)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
