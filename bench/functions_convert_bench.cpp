// Converting a generated workbook of text, date, financial and engineering
// formulas to CSV from the command line, end to end: `tessary-cli convert`
// beside LibreOffice's `soffice --headless --convert-to csv` and gnumeric's
// `ssconvert --recalc`, each skipped when missing. Input: 200,000 rows of
// three input cells (a number, a date, a text) and six formulas saved
// without cached values, so every program computes all 1,200,000 of them.
// Target: ours at least 3x faster than each. The ratios are printed after
// the runs.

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
#include <memory>
#include <string>

#include "model/cell_store.h"
#include "model/workbook.h"
#include "xlsx/write_xlsx.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kRows = 200'000;
// Each row's formulas, "#" standing for the row number.
const char* const kRowFormulas[] = {
    "LEFT(C#,4)&UPPER(MID(C#,6,3))&LEN(C#)",    "EDATE(B#,3)+YEARFRAC(B#,B#+400,1)",
    "DATEDIF(B#,B#+1000,\"MD\")+WEEKDAY(B#,2)", "PMT(0.05/12,360,A#*100)+FV(0.04/4,40,-A#)",
    "DEC2HEX(MOD(A#,4096))&BITAND(A#,255)",     "IMABS(COMPLEX(A#,3))+CONVERT(A#,\"km\",\"mi\")",
};
constexpr int kFormulaCells = kRows * 6;

std::string generated_package() {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  for (uint32_t r = 0; r < kRows; ++r) {
    const std::string row = std::to_string(r + 1);
    model::cell_store_set(sheet.cells, r, 0, model::Cell{core::Value::number(r % 5000 + 1), nullptr, 0});
    model::cell_store_set(sheet.cells, r, 1, model::Cell{core::Value::number(40000 + r % 9000), nullptr, 0});
    model::cell_store_set(sheet.cells, r, 2,
                          model::Cell{core::Value::text("item " + row + " of the list"), nullptr, 0});
    uint32_t col = 3;
    for (const char* pattern : kRowFormulas) {
      auto formula = std::make_shared<model::Formula>();
      for (const char* c = pattern; *c; ++c) {
        if (*c == '#') {
          formula->text += row;
        } else {
          formula->text += *c;
        }
      }
      model::cell_store_set(sheet.cells, r, col++, model::Cell{core::Value{}, formula, 0});
    }
  }
  auto saved = xlsx::write_xlsx_package(wb, xlsx::PackageKind::Xlsx);
  return saved.ok() ? saved->bytes : std::string();
}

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
    dir = fs::temp_directory_path() / ("varnell_functions_convert_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    input = (dir / "big.xlsx").string();
    std::ofstream(input, std::ios::binary) << generated_package();
  }
  ~Workspace() {
    const auto ours = best.find("tessary-cli");
    if (ours != best.end()) {
      const double ours_cpu = best_cpu[ours->first];
      std::printf("\nconvert of %d formula cells to CSV: tessary-cli %.2f s (processor %.2f s)\n",
                  kFormulaCells, ours->second, ours_cpu);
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
  state.counters["formulas"] = kFormulaCells;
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
      "timeout 1800 soffice " + shell_quoted(profile) + " --headless --convert-to csv --outdir ";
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
  const std::string command = "timeout 1800 ssconvert --recalc " + shell_quoted(w.input) + " " +
                              shell_quoted(out.string()) + " >/dev/null 2>&1";
  for (auto _ : state) {
    if (!timed_run(state, "ssconvert", command, out)) break;
  }
}
BENCHMARK(BM_SsconvertConvert)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
