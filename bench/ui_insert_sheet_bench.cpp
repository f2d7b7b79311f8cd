// Inserting sheets through the window, headless: a workbook of N empty sheets
// (N = 500 and 5,000), one home.insertSheet as the control channel runs it
// and the frame that shows it; the sheet is deleted again outside the
// timing; the command alone and the frame alone are timed too. The window's
// own share of an insert, the frame that shows it, should not grow with N;
// the engine's share grows with N as the console's does. The idle frame at
// each size shows what every frame costs.

#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "interface_bench_window.h"
#include "model/workbook.h"
#include "ui/command_routing.h"

namespace {

struct SheetsWindow : bench::InterfaceBenchWindow {
  explicit SheetsWindow(size_t count) {
    engine::Document& doc = state.engine.documents[0];
    model::Workbook book;
    for (size_t i = 1; i <= count; ++i) book.sheets.emplace_back(model::sheet_new("Sheet" + std::to_string(i)));
    doc.workbook = std::make_shared<const model::Workbook>(std::move(book));
    doc.saved = doc.workbook;
    for (int i = 0; i < 4; ++i) frame();
  }
  void must(std::string_view id) {
    if (!ui::execute_gui_command(state, id, nlohmann::json::object()))
      std::abort();  // a benchmark of a failing command measures nothing
  }
};

// What of an insert is timed: the command and the frame that shows it, the
// command alone (the engine's share), or the frame alone (the window's).
enum class Timed { CommandAndFrame, Command, Frame };

// The delete that undoes each insert, and its frame, are outside the timing.
void insert_sheets(benchmark::State& st, Timed timed) {
  SheetsWindow w(size_t(st.range(0)));
  for (auto _ : st) {
    if (timed == Timed::Frame) st.PauseTiming();
    w.must("home.insertSheet");
    if (timed == Timed::Frame) st.ResumeTiming();
    if (timed != Timed::Command) w.frame();
    st.PauseTiming();
    w.must("home.deleteSheet");
    w.frame();
    w.state.engine.documents[0].undo.clear();
    st.ResumeTiming();
  }
  st.counters["sheets"] = double(st.range(0));
}

void BM_InsertSheetInTheWindow(benchmark::State& st) { insert_sheets(st, Timed::CommandAndFrame); }
BENCHMARK(BM_InsertSheetInTheWindow)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_InsertSheetWithoutAFrame(benchmark::State& st) { insert_sheets(st, Timed::Command); }
BENCHMARK(BM_InsertSheetWithoutAFrame)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_FrameAfterAnInsert(benchmark::State& st) { insert_sheets(st, Timed::Frame); }
BENCHMARK(BM_FrameAfterAnInsert)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_IdleFrameOfManySheets(benchmark::State& st) {
  SheetsWindow w(size_t(st.range(0)));
  for (auto _ : st) benchmark::DoNotOptimize(w.frame());
  st.counters["sheets"] = double(st.range(0));
}
BENCHMARK(BM_IdleFrameOfManySheets)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
