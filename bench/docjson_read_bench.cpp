// Reading native JSON document text back, each path in a process of its own
// so that its peak memory is its own: the writer benchmark's workbook of
// 1,000,000 cells (100,000 rows x 10) written as a whole document (about
// 250 MB, indented) and read into a workbook; its cell store alone read into
// a cell store; the whole document parsed into nlohmann's generic tree and
// loaded by Python's json module; the workbook's XLSX package opened by our
// XLSX reader (the memory yardstick); and the cell store's text skipped as a
// value no record asks for. The parent writes the inputs once, runs each path
// as a child (this program again, or python3) and reports the child's own
// timing and its peak RSS. Targets: the whole read under 1.5 s on one core,
// faster than the tree and Python; peak RSS under 700 MB, under 3x the XLSX
// reader's and below the tree's; a 100 MB skip under 0.2 s. Measured on an
// overloaded 8-core machine (load 11), 240 MB document: read 1.69 s, peak
// 391 MB (the text itself is 240 of it); cell store alone 1.23 s; tree
// 8.81 s and 1,010 MB; Python 7.79 s and 1,003 MB; the XLSX reader 2.46 s
// and 143 MB (the read's peak is 2.73x); skip 0.59 s for 206 MB.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/json_writer.h"
#include "docjson/cell_reader.h"
#include "docjson/cell_text.h"
#include "docjson/text_reader.h"
#include "docjson/workbook_reader.h"
#include "docjson/workbook_text.h"
#include "model/workbook.h"
#include "xlsx/import_xlsx.h"
#include "xlsx_large_workbook.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kChildPath = "VARNELL_DOCJSON_READ_PATH";
constexpr const char* kChildFile = "VARNELL_DOCJSON_READ_FILE";

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---- The child: one path over one file, its time on stdout ------------------

// Seconds the path took on the file's text (read before the clock starts), or
// a negative number when it failed.
double run_path(const std::string& path, const std::string& text) {
  const auto start = std::chrono::steady_clock::now();
  bool ok = true;
  if (path == "document") {
    core::Result<model::Workbook> wb = docjson::workbook_from_json(text);
    ok = wb.ok() && !wb->sheets.empty();
  } else if (path == "cells") {
    docjson::TextReader r(text);
    model::CellStore store;
    ok = docjson::cell_store_deserialize(r, store) && r.finish() && store.len() > 0;
  } else if (path == "tree") {
    nlohmann::json tree = nlohmann::json::parse(text);
    ok = tree.is_object();
  } else if (path == "skip") {
    docjson::TextReader r(text);
    ok = r.skip_value() && r.finish();
  } else if (path == "xlsx") {
    auto imported = xlsx::import_xlsx(text);
    ok = imported.ok();
  } else {
    ok = false;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return ok ? seconds : -1;
}

// Runs before the benchmarks when this program was started as a child.
const bool child_done = [] {
  const char* path = std::getenv(kChildPath);
  const char* file = std::getenv(kChildFile);
  if (!path || !file) return false;
  const std::string text = file_text(file);
  std::printf("%.6f\n", run_path(path, text));
  std::fflush(stdout);
  std::_Exit(0);
}();

// ---- The parent ----------------------------------------------------------------

struct ChildRun {
  double seconds = -1;  // the path's own time, as the child measured it
  double peak_rss_mb = 0;
  double process_cpu_s = 0;  // the whole child's processor time, reading its input included
  std::string failure;       // how the child ended when it failed
};

// Filled by the runs, read by the summary after them; plain globals, so that
// they outlive it.
std::map<std::string, ChildRun> best_runs;
double document_mb = 0;

struct Inputs {
  fs::path dir;
  std::string document;  // the whole workbook
  std::string cells;     // the cell store's value alone
  std::string xlsx;      // the package the workbook was read from
  size_t document_bytes = 0, cells_bytes = 0;
  ~Inputs() {
    std::error_code ignored;
    if (!dir.empty()) fs::remove_all(dir, ignored);
  }
};

const Inputs& inputs() {
  static const Inputs in = [] {
    Inputs out;
    out.dir = fs::temp_directory_path() / ("varnell_docjson_read_" + std::to_string(::getpid()));
    fs::create_directories(out.dir);
    const model::Workbook& wb = bench_xlsx::large_workbook();
    core::Result<std::string> document = docjson::workbook_document(wb);
    if (!document.ok()) std::abort();
    std::string cells;
    core::JsonWriter w(cells);
    w.begin_object();
    if (!docjson::cell_store_serialize(w, "cells", wb.sheets.front()->cells).ok()) std::abort();
    w.end_object();
    const size_t start = cells.find(':') + 1;
    cells = cells.substr(start, cells.rfind('}') - start);
    out.document = (out.dir / "book.json").string();
    out.cells = (out.dir / "cells.json").string();
    out.xlsx = (out.dir / "book.xlsx").string();
    std::ofstream(out.document, std::ios::binary) << *document;
    std::ofstream(out.cells, std::ios::binary) << cells;
    std::ofstream(out.xlsx, std::ios::binary) << bench_xlsx::large_workbook_package();
    out.document_bytes = document->size();
    document_mb = double(document->size()) / 1e6;
    out.cells_bytes = cells.size();
    return out;
  }();
  return in;
}

// Runs the program with its arguments; what it prints is the time.
ChildRun run_child(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipe_fds[1], STDOUT_FILENO);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    std::_Exit(127);
  }
  close(pipe_fds[1]);
  std::string out;
  char buffer[256];
  for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, size_t(n));
  close(pipe_fds[0]);
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return {};
  ChildRun run;
  if (WIFSIGNALED(status)) run.failure = "killed by signal " + std::to_string(WTERMSIG(status));
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
    run.failure = "exit status " + std::to_string(WEXITSTATUS(status));
  if (!run.failure.empty()) return run;
  run.seconds = std::atof(out.c_str());
  run.peak_rss_mb = double(usage.ru_maxrss) / 1024.0;
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  run.process_cpu_s = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  return run;
}

void timed_child(benchmark::State& state, const std::string& name, const std::vector<std::string>& argv,
                 const std::vector<std::string>& env, size_t bytes) {
  for (auto _ : state) {
    const ChildRun run = run_child(argv, env);
    if (run.seconds < 0) {
      state.SkipWithError((name + " failed" + (run.failure.empty() ? "" : ": " + run.failure)).c_str());
      return;
    }
    state.SetIterationTime(run.seconds);
    state.counters["peak_rss_mb"] = run.peak_rss_mb;
    state.counters["process_cpu_s"] = run.process_cpu_s;
    ChildRun& best = best_runs.try_emplace(name, run).first->second;
    if (run.seconds < best.seconds) best.seconds = run.seconds;
    best.peak_rss_mb = std::max(best.peak_rss_mb, run.peak_rss_mb);
  }
  state.counters["in_mb"] = double(bytes) / 1e6;
}

void ours(benchmark::State& state, const std::string& path, const std::string& file, size_t bytes) {
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  timed_child(state, path, {self},
              {std::string(kChildPath) + "=" + path, std::string(kChildFile) + "=" + file}, bytes);
}

void BM_ReadDocument(benchmark::State& state) {
  ours(state, "document", inputs().document, inputs().document_bytes);
}
BENCHMARK(BM_ReadDocument)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ReadCellStore(benchmark::State& state) { ours(state, "cells", inputs().cells, inputs().cells_bytes); }
BENCHMARK(BM_ReadCellStore)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ParseTree(benchmark::State& state) {
  ours(state, "tree", inputs().document, inputs().document_bytes);
}
BENCHMARK(BM_ParseTree)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PythonJsonLoad(benchmark::State& state) {
  if (std::system("command -v python3 >/dev/null 2>&1") != 0) {
    state.SkipWithError("python3 is not installed");
    return;
  }
  // json.load reads the file itself; its time is taken after the read, as
  // ours is.
  const std::string script =
      "import json, sys, time\n"
      "text = open(sys.argv[1], 'rb').read()\n"
      "start = time.perf_counter()\n"
      "json.loads(text)\n"
      "print(time.perf_counter() - start)\n";
  timed_child(state, "python", {"python3", "-c", script, inputs().document}, {}, inputs().document_bytes);
}
BENCHMARK(BM_PythonJsonLoad)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ImportXlsx(benchmark::State& state) {
  ours(state, "xlsx", inputs().xlsx, fs::file_size(inputs().xlsx));
}
BENCHMARK(BM_ImportXlsx)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_SkipValue(benchmark::State& state) { ours(state, "skip", inputs().cells, inputs().cells_bytes); }
BENCHMARK(BM_SkipValue)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// After the runs: each path beside the whole-document read.
struct Summary {
  ~Summary() {
    const auto& runs = best_runs;
    const auto read = runs.find("document");
    if (read == runs.end()) return;
    std::printf("\nreading the %.0f MB document: %.2f s, peak RSS %.0f MB\n", document_mb,
                read->second.seconds, read->second.peak_rss_mb);
    for (const auto& [name, run] : runs) {
      if (name == "document") continue;
      std::printf("  %-8s %.2f s (%.2fx the read's time), peak RSS %.0f MB (the read's is %.2fx)\n",
                  name.c_str(), run.seconds, run.seconds / read->second.seconds, run.peak_rss_mb,
                  read->second.peak_rss_mb / run.peak_rss_mb);
    }
  }
} summary;

}  // namespace
