// The console tool over the formula workbook of formula_workbook.h (100,000
// order rows, 900,000 formulas; VARNELL_FORMULA_ROWS changes the row count),
// each command run as a whole process and measured by its wall time,
// processor time and peak resident memory:
//   BM_Check: `tessary-cli check` of the workbook saved with every value
//     cached (target: under 4 s and 350 MB);
//   BM_CalculateNowToCsv: opening that workbook, recalculating every formula
//     (formulas.calculateNow) and writing CSV (target: under 3 s);
//   BM_ComputeWithoutValuesToCsv: `tessary-cli convert` of the workbook
//     written without cached values, which computes every formula on open,
//     to CSV (target: under 2.3 s);
//   BM_SofficeComputeWithoutValuesToCsv: LibreOffice's headless conversion
//     of the same file, skipped when it is missing (target: ours 6x faster).
// Taskset the benchmark to measure on fewer processors: the calculation uses
// one thread per processor the process may run on.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "formula_workbook.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

int order_rows() {
  const char* env = std::getenv("VARNELL_FORMULA_ROWS");
  const int n = env ? std::atoi(env) : 0;
  return n > 0 ? n : bench_formulas::kDefaultOrderRows;
}

struct ChildRun {
  bool ok = false;
  double wall_s = 0;
  double cpu_s = 0;
  double peak_mb = 0;
};

// Runs the program with its output thrown away and measures it alone.
ChildRun run_child(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  ChildRun run;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  run.wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  run.cpu_s = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  run.peak_mb = double(usage.ru_maxrss) / 1024.0;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) <= 1;  // check exits 1 on a difference
  return run;
}

// The two files, written once into a folder removed at exit; the best
// times, printed side by side at exit.
class Workspace {
 public:
  ~Workspace() {
    print_summary();
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }
  const fs::path& dir() {
    if (dir_.empty()) {
      dir_ = fs::temp_directory_path() / ("varnell_cli_formula_bench_" + std::to_string(::getpid()));
      fs::create_directories(dir_);
      const std::string without = bench_formulas::formula_workbook_package(order_rows());
      std::ofstream(dir_ / "orders.xlsx", std::ios::binary) << without;
      std::ofstream(dir_ / "orders-values.xlsx", std::ios::binary)
          << bench_formulas::formula_workbook_with_values(without);
    }
    return dir_;
  }
  std::string file(const char* name) { return (dir() / name).string(); }

  void measure(benchmark::State& state, const std::string& label, const std::vector<std::string>& argv) {
    for (auto _ : state) {
      const ChildRun run = run_child(argv);
      if (!run.ok) {
        state.SkipWithError((argv[0] + " failed").c_str());
        return;
      }
      state.SetIterationTime(run.wall_s);
      state.counters["cpu_s"] = run.cpu_s;
      state.counters["peak_mb"] = run.peak_mb;
      ChildRun& best = best_.try_emplace(label, run).first->second;
      if (run.wall_s < best.wall_s) best = run;
    }
    state.counters["formulas"] = double(order_rows()) * bench_formulas::kFormulasPerRow;
  }

 private:
  void print_summary() const {
    if (best_.empty()) return;
    std::printf("\nbest of each, %d formulas:\n", order_rows() * bench_formulas::kFormulasPerRow);
    for (const auto& [label, run] : best_)
      std::printf("  %-36s %.2f s (processor %.2f s), peak %.0f MB\n", label.c_str(), run.wall_s, run.cpu_s,
                  run.peak_mb);
    const auto ours = best_.find("convert without values");
    const auto peer = best_.find("soffice without values");
    if (ours != best_.end() && peer != best_.end())
      std::printf("  LibreOffice / ours: %.1fx by wall clock, %.1fx by processor time (target: 6x)\n",
                  peer->second.wall_s / ours->second.wall_s, peer->second.cpu_s / ours->second.cpu_s);
  }

  fs::path dir_;
  std::map<std::string, ChildRun> best_;
};

Workspace& workspace() {
  static Workspace w;
  return w;
}

void BM_Check(benchmark::State& state) {
  Workspace& w = workspace();
  w.measure(state, "check", {TESSARY_CLI_PATH, "check", w.file("orders-values.xlsx")});
}
BENCHMARK(BM_Check)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_CalculateNowToCsv(benchmark::State& state) {
  Workspace& w = workspace();
  w.measure(state, "calculateNow to CSV",
            {TESSARY_CLI_PATH, "run", "--in", w.file("orders-values.xlsx"), "--cmd", "formulas.calculateNow",
             "--out", w.file("recalculated.csv")});
}
BENCHMARK(BM_CalculateNowToCsv)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ComputeWithoutValuesToCsv(benchmark::State& state) {
  Workspace& w = workspace();
  w.measure(state, "convert without values",
            {TESSARY_CLI_PATH, "convert", w.file("orders.xlsx"), w.file("computed.csv")});
}
BENCHMARK(BM_ComputeWithoutValuesToCsv)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_SofficeComputeWithoutValuesToCsv(benchmark::State& state) {
  if (std::system("command -v soffice >/dev/null 2>&1") != 0) {
    state.SkipWithError("soffice is not installed");
    return;
  }
  Workspace& w = workspace();
  // A private profile, made by a first conversion outside the timing.
  const std::string profile = "-env:UserInstallation=file://" + (w.dir() / "lo-profile").string();
  const std::vector<std::string> argv = {"soffice",
                                         profile,
                                         "--headless",
                                         "--convert-to",
                                         "csv",
                                         "--outdir",
                                         (w.dir() / "soffice").string(),
                                         w.file("orders.xlsx")};
  (void)run_child(argv);
  w.measure(state, "soffice without values", argv);
}
BENCHMARK(BM_SofficeComputeWithoutValuesToCsv)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
