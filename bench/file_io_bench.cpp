// Opening, saving and converting large files with the console tool, each
// run as a whole process and timed beside a yardstick in the same call: runs
// alternate (ours, the yardstick, ours, ...) so that a drift of the shared
// machine's speed moves both, and medians are reported. The yardstick of
// most rows is the floor: this program run as `--xmlscan FILE`, which only
// inflates every XML part of the package and walks its tags and attributes
// (what any reader must do at least). Inputs come from io_workbooks.h.
//
// Rows (targets in brackets):
//   BM_OpenFormulas      info of 900,000 formulas with cached values [<= 1.5x the floor]
//   BM_OpenComputed      info of the same formulas written without cached
//                        values, which computes each on open [<= 3x its floor]
//   BM_SaveFormulas      convert of the same file to XLSX [<= 2.5 s]
//   BM_ValuesToCsv       convert of 1,000,000 values to CSV [<= 0.56 s]
//   BM_InlineTextsToCsv  the same cells written with inline texts, beside
//                        the shared-text file [<= 1.15x]
//   BM_OpenNumbers       info of 1,000,000 numbers: peak memory per cell
//                        above an empty workbook's open [<= 40 B]
//   BM_OpenFormulasMemory  peak memory per formula of BM_OpenFormulas [<= 150 B]
//   BM_OpenComputedMemory  peak memory per formula of BM_OpenComputed [<= 380 B]
//   BM_OdsToCsv          convert of the 1,000,000 cells as ODS: peak memory [<= 160 MB]
//   BM_CheckFormulas     check of the 900,000 formulas with cached values [<= 4 s, <= 350 MB]
//   BM_RecalcToCsv       open the same file, recalculate every formula (Calculate
//                        Now) and write CSV [<= 3 s]
//   BM_ComputeToCsv      convert of the formulas written without cached values,
//                        which computes each on open, to CSV [<= 2.3 s]
//   BM_ComputeBesideLibreOffice  the same beside LibreOffice's headless
//                        conversion, skipped without soffice [>= 6x]
// The calculation uses a thread for each processor the process may run on:
// run the benchmark under taskset to measure it on fewer.
// VARNELL_IO_RUNS sets the runs of each command (default 5); with
// VARNELL_IO_KEEP set to a folder, the inputs and every saved file are
// kept there, for other programs to open (scripts/peer-open-check), and
// VARNELL_IO_CLI names the console tool to measure instead of this build's.
// VARNELL_IO_BEFORE names another build (one made before a change): each row
// beside a yardstick then runs it too, in turn with the two, and reports its
// median and ours against it, so that before and after meet the same load.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "io_workbooks.h"
#include "package/xml/xml_tokenizer.h"
#include "package/zip/zip_reader.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// ---- The floor ---------------------------------------------------------------

// Inflates each XML part whole and walks its tokens and attributes.
int xmlscan(const char* path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto zip = package::ZipReader::open(bytes, 1'000'000);
  if (!zip) return 1;
  uint64_t tokens = 0, attributes = 0;
  for (size_t i = 0; i < zip->entries().size(); ++i) {
    const std::string& name = zip->entries()[i].name;
    if (!name.ends_with(".xml") && !name.ends_with(".rels")) continue;
    auto part = zip->read(i, uint64_t(1) << 32);
    if (!part) return 1;
    package::XmlTokenizer tokenizer(*part);
    for (;;) {
      const package::XmlToken token = tokenizer.next();
      if (token.kind == package::XmlTokenKind::End) break;
      if (token.kind == package::XmlTokenKind::Error) return 1;
      ++tokens;
      if (token.kind == package::XmlTokenKind::StartTag || token.kind == package::XmlTokenKind::EmptyTag) {
        package::XmlAttributeScanner scanner(token.content);
        for (package::XmlRawAttribute a; scanner.next(a);) ++attributes;
      }
    }
  }
  std::printf("%llu tokens, %llu attributes\n", (unsigned long long)tokens, (unsigned long long)attributes);
  return 0;
}

// ---- Running commands --------------------------------------------------------

struct Run {
  double wall = 0;
  double cpu = 0;
  double peak_mb = 0;
  bool ok = false;
};

double seconds_of(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

// Runs the command with its output thrown away; the figures are the
// operating system's accounting of that one child.
Run run_command(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  Run run;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return run;
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpu = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
  run.peak_mb = double(usage.ru_maxrss) / 1024.0;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

int runs() {
  const char* env = std::getenv("VARNELL_IO_RUNS");
  const int n = env ? std::atoi(env) : 0;
  return n > 0 ? n : 5;
}

double load_average() {
  double load = 0;
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1) load = 0;
    std::fclose(f);
  }
  return load;
}

// ---- Inputs --------------------------------------------------------------------

class Inputs {
 public:
  Inputs() {
    const char* keep = std::getenv("VARNELL_IO_KEEP");
    keep_ = keep != nullptr;
    dir_ =
        keep ? fs::path(keep) : fs::temp_directory_path() / ("varnell_file_io_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  ~Inputs() {
    std::error_code ignored;
    if (!keep_) fs::remove_all(dir_, ignored);
  }

  // The file `name`, written from `make` on first use. It is made in a child
  // process: a child started later counts the memory of the process that
  // starts it in its peak, so this one stays small.
  template <class Make>
  std::string file(const std::string& name, Make make) {
    const fs::path path = dir_ / name;
    if (!fs::exists(path)) {
      const pid_t child = fork();
      if (child == 0) {
        const std::string bytes = make();
        std::ofstream(path.string() + ".part", std::ios::binary)
            .write(bytes.data(), std::streamsize(bytes.size()));
        _exit(0);
      }
      int status = 0;
      waitpid(child, &status, 0);
      fs::rename(path.string() + ".part", path);
    }
    return path.string();
  }
  std::string output(const std::string& name) const { return (dir_ / name).string(); }

  std::string formulas() {
    return file("formulas.xlsx", [] {
      return bench_formulas::formula_workbook_with_values(bench_formulas::formula_workbook_package());
    });
  }
  std::string formulas_without_values() {
    return file("formulas-without-values.xlsx", [] { return bench_formulas::formula_workbook_package(); });
  }
  std::string values() {
    return file("values.xlsx", [] { return bench_xlsx::large_workbook_package(); });
  }
  std::string inline_texts() {
    return file("values-inline.xlsx", [] {
      using bench_xlsx::TextCells;
      return bench_xlsx::large_workbook_package(bench_xlsx::large_sheet_xml(TextCells::Inline),
                                                TextCells::Inline);
    });
  }
  std::string numbers() {
    return file("numbers.xlsx", [] { return bench_io::numbers_workbook_package(); });
  }
  std::string empty() {
    return file("empty.xlsx", [] { return bench_io::empty_workbook_package(); });
  }
  std::string ods() {
    return file("values.ods", [] { return bench_io::values_ods_package(); });
  }

 private:
  fs::path dir_;
  bool keep_ = false;
};

Inputs& inputs() {
  static Inputs in;
  return in;
}

std::string self_path() { return fs::read_symlink("/proc/self/exe").string(); }
// VARNELL_IO_CLI names another build of the console tool to measure, such
// as one built before a change.
std::vector<std::string> cli(std::vector<std::string> args) {
  const char* other = std::getenv("VARNELL_IO_CLI");
  args.insert(args.begin(), other ? other : TESSARY_CLI_PATH);
  return args;
}
std::vector<std::string> floor_of(const std::string& file) { return {self_path(), "--xmlscan", file}; }

// The build named by VARNELL_IO_BEFORE running `ours`'s command, if one is named.
std::optional<std::vector<std::string>> before_of(const std::vector<std::string>& ours) {
  const char* before = std::getenv("VARNELL_IO_BEFORE");
  if (before == nullptr || ours.empty() || ours.front() == self_path()) return std::nullopt;
  std::vector<std::string> args = ours;
  args.front() = before;
  return args;
}

// Runs `ours` and `yardstick` in turn (and the build before, if named);
// reports ours as the benchmark's time and the medians, the ratios (pair by
// pair) and the peaks as counters.
void side_by_side(benchmark::State& state, const char* row, const std::vector<std::string>& ours,
                  const std::vector<std::string>& yardstick, const char* yardstick_name) {
  const std::optional<std::vector<std::string>> before = before_of(ours);
  std::vector<double> wall, cpu, peak, other_wall, other_peak, ratio, before_wall, before_peak, before_ratio,
      before_to_yardstick;
  const double load_before = load_average();
  for (auto _ : state) {
    const Run a = run_command(ours);
    const Run b = run_command(yardstick);
    const Run c = before ? run_command(*before) : Run{1, 1, 0, true};
    if (!a.ok || !b.ok || !c.ok) {
      state.SkipWithError(!a.ok   ? "tessary-cli failed"
                          : !b.ok ? "the yardstick failed"
                                  : "the build before failed");
      return;
    }
    state.SetIterationTime(a.wall);
    wall.push_back(a.wall);
    cpu.push_back(a.cpu);
    peak.push_back(a.peak_mb);
    other_wall.push_back(b.wall);
    other_peak.push_back(b.peak_mb);
    ratio.push_back(a.wall / b.wall);
    before_wall.push_back(c.wall);
    before_peak.push_back(c.peak_mb);
    before_ratio.push_back(a.wall / c.wall);
    before_to_yardstick.push_back(c.wall / b.wall);
  }
  state.counters["wall_s"] = median(wall);
  state.counters["cpu_s"] = median(cpu);
  state.counters["peak_mb"] = median(peak);
  state.counters[std::string(yardstick_name) + "_s"] = median(other_wall);
  state.counters[std::string(yardstick_name) + "_peak_mb"] = median(other_peak);
  state.counters["ratio"] = median(ratio);
  std::printf(
      "%-20s ours %.3f s (cpu %.3f s, peak %.1f MB), %s %.3f s (peak %.1f MB), ratio %.2f; load %.1f-%.1f\n",
      row, median(wall), median(cpu), median(peak), yardstick_name, median(other_wall), median(other_peak),
      median(ratio), load_before, load_average());
  if (before) {
    state.counters["before_s"] = median(before_wall);
    state.counters["before_ratio"] = median(before_to_yardstick);
    state.counters["ours_to_before"] = median(before_ratio);
    std::printf("%-20s before %.3f s (peak %.1f MB), ratio %.2f; ours/before %.2f\n", "", median(before_wall),
                median(before_peak), median(before_to_yardstick), median(before_ratio));
  }
}

// Peak memory of opening `file` above that of opening an empty workbook,
// per item (and the same of the build before, if named).
void memory_per_item(benchmark::State& state, const char* row, const std::string& file, double items) {
  const std::vector<std::string> ours = cli({"info", file}), ours_empty = cli({"info", inputs().empty()});
  const std::optional<std::vector<std::string>> before = before_of(ours),
                                                before_empty = before_of(ours_empty);
  std::vector<double> peak, base, wall, before_peak, before_base;
  for (auto _ : state) {
    const Run a = run_command(ours);
    const Run b = run_command(ours_empty);
    const Run c = before ? run_command(*before) : Run{1, 1, 0, true};
    const Run d = before ? run_command(*before_empty) : Run{1, 1, 0, true};
    if (!a.ok || !b.ok || !c.ok || !d.ok) {
      state.SkipWithError("tessary-cli failed");
      return;
    }
    state.SetIterationTime(a.wall);
    wall.push_back(a.wall);
    peak.push_back(a.peak_mb);
    base.push_back(b.peak_mb);
    before_peak.push_back(c.peak_mb);
    before_base.push_back(d.peak_mb);
  }
  const double per_item = (median(peak) - median(base)) * 1024 * 1024 / items;
  state.counters["peak_mb"] = median(peak);
  state.counters["empty_peak_mb"] = median(base);
  state.counters["bytes_per_item"] = per_item;
  std::printf("%-20s peak %.1f MB, empty %.1f MB: %.1f B per item; %.3f s\n", row, median(peak), median(base),
              per_item, median(wall));
  if (before) {
    const double before_per_item = (median(before_peak) - median(before_base)) * 1024 * 1024 / items;
    state.counters["before_bytes_per_item"] = before_per_item;
    std::printf("%-20s before: peak %.1f MB, empty %.1f MB: %.1f B per item\n", "", median(before_peak),
                median(before_base), before_per_item);
  }
}

void BM_OpenFormulas(benchmark::State& state) {
  const std::string file = inputs().formulas();
  side_by_side(state, "open formulas", cli({"info", file}), floor_of(file), "floor");
}

void BM_OpenComputed(benchmark::State& state) {
  const std::string file = inputs().formulas_without_values();
  side_by_side(state, "open computed", cli({"info", file}), floor_of(file), "floor");
}

void BM_SaveFormulas(benchmark::State& state) {
  const std::string file = inputs().formulas();
  side_by_side(state, "save formulas", cli({"convert", file, inputs().output("formulas-saved.xlsx")}),
               floor_of(file), "floor");
}

void BM_ValuesToCsv(benchmark::State& state) {
  const std::string file = inputs().values();
  side_by_side(state, "values to csv", cli({"convert", file, inputs().output("values.csv")}), floor_of(file),
               "floor");
}

void BM_InlineTextsToCsv(benchmark::State& state) {
  side_by_side(state, "inline texts to csv",
               cli({"convert", inputs().inline_texts(), inputs().output("values-inline.csv")}),
               cli({"convert", inputs().values(), inputs().output("values.csv")}), "shared");
}

void BM_OpenNumbers(benchmark::State& state) {
  memory_per_item(state, "open numbers", inputs().numbers(),
                  double(bench_io::kNumberRows) * bench_io::kNumberCols);
}

void BM_OpenFormulasMemory(benchmark::State& state) {
  memory_per_item(state, "open formulas", inputs().formulas(),
                  double(bench_formulas::kDefaultOrderRows) * bench_formulas::kFormulasPerRow);
}

void BM_OpenComputedMemory(benchmark::State& state) {
  memory_per_item(state, "open computed", inputs().formulas_without_values(),
                  double(bench_formulas::kDefaultOrderRows) * bench_formulas::kFormulasPerRow);
}

void BM_OdsToCsv(benchmark::State& state) {
  const std::string file = inputs().ods();
  side_by_side(state, "ods to csv", cli({"convert", file, inputs().output("ods.csv")}), floor_of(file),
               "floor");
}

void BM_CheckFormulas(benchmark::State& state) {
  const std::string file = inputs().formulas();
  side_by_side(state, "check formulas", cli({"check", file}), floor_of(file), "floor");
}

void BM_RecalcToCsv(benchmark::State& state) {
  const std::string file = inputs().formulas();
  side_by_side(state, "recalc to csv",
               cli({"run", "--in", file, "--cmd", "formulas.calculateNow", "--out",
                    inputs().output("recalculated.csv")}),
               floor_of(file), "floor");
}

void BM_ComputeToCsv(benchmark::State& state) {
  const std::string file = inputs().formulas_without_values();
  side_by_side(state, "compute to csv", cli({"convert", file, inputs().output("computed.csv")}),
               floor_of(inputs().formulas()), "floor");
}

void BM_ComputeBesideLibreOffice(benchmark::State& state) {
  if (std::system("command -v soffice >/dev/null 2>&1") != 0) {
    state.SkipWithError("soffice is not installed");
    return;
  }
  const std::string file = inputs().formulas_without_values();
  // A private profile, made by a first conversion outside the timing.
  const std::vector<std::string> soffice = {"/usr/bin/soffice",
                                            "-env:UserInstallation=file://" + inputs().output("lo-profile"),
                                            "--headless",
                                            "--convert-to",
                                            "csv",
                                            "--outdir",
                                            inputs().output("soffice"),
                                            file};
  (void)run_command(soffice);
  side_by_side(state, "compute vs soffice", cli({"convert", file, inputs().output("computed.csv")}), soffice,
               "soffice");
}

void register_rows() {
  const int n = runs();
  for (auto [name, fn] : std::initializer_list<std::pair<const char*, void (*)(benchmark::State&)>>{
           {"BM_OpenFormulas", BM_OpenFormulas},
           {"BM_OpenComputed", BM_OpenComputed},
           {"BM_SaveFormulas", BM_SaveFormulas},
           {"BM_ValuesToCsv", BM_ValuesToCsv},
           {"BM_InlineTextsToCsv", BM_InlineTextsToCsv},
           {"BM_OpenNumbers", BM_OpenNumbers},
           {"BM_OpenFormulasMemory", BM_OpenFormulasMemory},
           {"BM_OpenComputedMemory", BM_OpenComputedMemory},
           {"BM_OdsToCsv", BM_OdsToCsv},
           {"BM_CheckFormulas", BM_CheckFormulas},
           {"BM_RecalcToCsv", BM_RecalcToCsv},
           {"BM_ComputeToCsv", BM_ComputeToCsv},
           {"BM_ComputeBesideLibreOffice", BM_ComputeBesideLibreOffice}}) {
    benchmark::RegisterBenchmark(name, fn)->UseManualTime()->Iterations(n)->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--xmlscan") return xmlscan(argv[2]);
  register_rows();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
