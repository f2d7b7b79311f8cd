#pragma once

// Times `tessary-cli convert input out.csv` (an .xlsx unless told otherwise;
// another output format when told) beside LibreOffice's `soffice --headless
// --convert-to csv` and gnumeric's `ssconvert`, each run as a whole process from the benchmark and skipped
// when the program is missing. A benchmark file describes its input in a ConvertBench and calls
// register_convert_benchmarks once; the ratios to ours are printed after the
// runs, by wall clock and by processor time (the steadier figure on a shared
// machine).

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

namespace bench_convert {

namespace fs = std::filesystem;

struct ConvertBench {
  std::string name;     // names the temporary folder
  std::string what;     // "1000000 cells", for the summary line
  std::string counter;  // the counter reported per run, e.g. "cells"
  double count = 0;     // its value
  int timeout_seconds = 900;
  std::string ssconvert_flags;              // e.g. "--recalc "
  std::function<std::string()> make_input;  // the input file's bytes
  std::string input_name = "big.xlsx";      // its name, which tells its format
  std::string output = "csv";               // the output's extension, which tells its format
  bool with_ssconvert = true;               // false where gnumeric writes no such output
  std::string target = "at least 3x";       // the ratio the summary names
};

inline std::string shell_quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

inline bool on_path(const char* program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// User and system time of the finished child processes so far.
inline double children_cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

class Workspace {
 public:
  explicit Workspace(ConvertBench bench) : bench_(std::move(bench)) {}
  ~Workspace() {
    print_ratios();
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }

  const ConvertBench& bench() const { return bench_; }
  // The folder and the input file, made on first use so that listing the
  // benchmarks costs nothing.
  const fs::path& dir() {
    if (dir_.empty()) {
      dir_ = fs::temp_directory_path() / ("varnell_" + bench_.name + "_" + std::to_string(::getpid()));
      fs::create_directories(dir_);
      input_ = (dir_ / bench_.input_name).string();
      std::ofstream(input_, std::ios::binary) << bench_.make_input();
    }
    return dir_;
  }
  const std::string& input() {
    dir();
    return input_;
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
    double& best = best_.try_emplace(tool, seconds).first->second;
    best = std::min(best, seconds);
    double& best_cpu = best_cpu_.try_emplace(tool, cpu).first->second;
    best_cpu = std::min(best_cpu, cpu);
    state.counters["cpu_s"] = cpu;
    state.counters[bench_.counter] = bench_.count;
    state.counters[bench_.output + "_mb"] = double(fs::file_size(output)) / 1e6;
    return true;
  }

 private:
  void print_ratios() {
    const auto ours = best_.find("tessary-cli");
    if (ours == best_.end()) return;
    const double ours_cpu = best_cpu_[ours->first];
    std::printf("\nconvert of %s to %s: tessary-cli %.2f s (processor %.2f s)\n", bench_.what.c_str(),
                bench_.output.c_str(), ours->second, ours_cpu);
    for (const auto& [tool, seconds] : best_) {
      if (tool == ours->first) continue;
      const double cpu = best_cpu_[tool];
      std::printf("  %-12s %.2f s, %.1fx ours; processor %.2f s, %.1fx ours (target: %s)\n", tool.c_str(),
                  seconds, seconds / ours->second, cpu, cpu / ours_cpu, bench_.target.c_str());
    }
  }

  ConvertBench bench_;
  fs::path dir_;
  std::string input_;
  std::map<std::string, double> best_;
  std::map<std::string, double> best_cpu_;
};

inline void run_ours(benchmark::State& state, Workspace& w) {
  const fs::path out = w.dir() / ("ours." + w.bench().output);
  const std::string command = shell_quoted(TESSARY_CLI_PATH) + " convert " + shell_quoted(w.input()) + " " +
                              shell_quoted(out.string()) + " 2>/dev/null";
  for (auto _ : state) {
    if (!w.timed_run(state, "tessary-cli", command, out)) break;
  }
}

inline void run_soffice(benchmark::State& state, Workspace& w) {
  if (!on_path("soffice")) {
    state.SkipWithError("soffice is not installed");
    return;
  }
  // A private profile, made by a first small conversion outside the timing.
  const std::string profile = "-env:UserInstallation=file://" + (w.dir() / "lo-profile").string();
  const fs::path warm = w.dir() / "warm.csv";
  std::ofstream(warm) << "1,2\n";
  const std::string base = "timeout " + std::to_string(w.bench().timeout_seconds) + " soffice " +
                           shell_quoted(profile) + " --headless --convert-to " + w.bench().output +
                           " --outdir ";
  std::system((base + shell_quoted((w.dir() / "warm-out").string()) + " " + shell_quoted(warm.string()) +
               " >/dev/null 2>&1")
                  .c_str());
  const fs::path outdir = w.dir() / "soffice";
  const std::string command =
      base + shell_quoted(outdir.string()) + " " + shell_quoted(w.input()) + " >/dev/null 2>&1";
  for (auto _ : state) {
    const fs::path converted = (outdir / w.bench().input_name).replace_extension("." + w.bench().output);
    if (!w.timed_run(state, "soffice", command, converted)) break;
  }
}

inline void run_ssconvert(benchmark::State& state, Workspace& w) {
  if (!w.bench().with_ssconvert) {
    state.SkipWithError(("ssconvert is not compared for " + w.bench().output).c_str());
    return;
  }
  if (!on_path("ssconvert")) {
    state.SkipWithError("ssconvert is not installed (Debian package gnumeric)");
    return;
  }
  const fs::path out = w.dir() / ("ssconvert." + w.bench().output);
  const std::string command = "timeout " + std::to_string(w.bench().timeout_seconds) + " ssconvert " +
                              w.bench().ssconvert_flags + shell_quoted(w.input()) + " " +
                              shell_quoted(out.string()) + " >/dev/null 2>&1";
  for (auto _ : state) {
    if (!w.timed_run(state, "ssconvert", command, out)) break;
  }
}

// The large XLSX workbook as LibreOffice saves it in another format (its
// extension, e.g. "ods"), made once and kept beside the benchmark program;
// empty when LibreOffice is missing or fails.
inline std::string peer_saved_input(const std::string& xlsx_bytes, const std::string& extension) {
  const fs::path dir = fs::read_symlink("/proc/self/exe").parent_path() / "bench_inputs";
  const fs::path kept = dir / ("large." + extension);
  if (!fs::exists(kept)) {
    if (!on_path("soffice")) return {};
    fs::create_directories(dir);
    const fs::path source = dir / "large.xlsx";
    std::ofstream(source, std::ios::binary) << xlsx_bytes;
    const std::string profile = "-env:UserInstallation=file://" + (dir / "lo-profile").string();
    const std::string command = "soffice " + shell_quoted(profile) + " --headless --convert-to " + extension +
                                " --outdir " + shell_quoted(dir.string()) + " " +
                                shell_quoted(source.string()) + " >/dev/null 2>&1";
    std::system(command.c_str());
    std::error_code ignored;
    fs::remove(source, ignored);
    fs::remove_all(dir / "lo-profile", ignored);
    if (!fs::exists(kept)) return {};
  }
  std::ifstream in(kept, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Registers BM_TessaryCliConvert (three runs), BM_SofficeConvert and
// BM_SsconvertConvert (one each) over the workspace.
inline bool register_convert_benchmarks(Workspace& (*workspace)()) {
  benchmark::RegisterBenchmark("BM_TessaryCliConvert",
                               [workspace](benchmark::State& s) { run_ours(s, workspace()); })
      ->UseManualTime()
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_SofficeConvert",
                               [workspace](benchmark::State& s) { run_soffice(s, workspace()); })
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_SsconvertConvert",
                               [workspace](benchmark::State& s) { run_ssconvert(s, workspace()); })
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  return true;
}

}  // namespace bench_convert
