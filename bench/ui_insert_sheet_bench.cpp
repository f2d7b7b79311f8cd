// Inserting sheets through the window, headless: a workbook of N empty sheets
// (N = 500 and 5,000), one home.insertSheet as the control channel runs it
// and the frame that shows it; the sheet is deleted again outside the
// timing. The window's own share of an insert (tabs, views, the frame)
// should not grow with N: the same command with no frame after it shows the
// engine's share. The idle frame at each size shows what every frame costs.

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

// One insert, with the frame that shows it or without one; the delete that
// undoes it and its frame are outside the timing.
void insert_sheets(benchmark::State& st, bool with_frame) {
  SheetsWindow w(size_t(st.range(0)));
  for (auto _ : st) {
    w.must("home.insertSheet");
    if (with_frame) w.frame();
    st.PauseTiming();
    w.must("home.deleteSheet");
    w.frame();
    w.state.engine.documents[0].undo.clear();
    st.ResumeTiming();
  }
  st.counters["sheets"] = double(st.range(0));
}

void BM_InsertSheetInTheWindow(benchmark::State& st) { insert_sheets(st, true); }
BENCHMARK(BM_InsertSheetInTheWindow)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The same insert with no frame after it: the engine's share, for the
// window's share beside it.
void BM_InsertSheetWithoutAFrame(benchmark::State& st) { insert_sheets(st, false); }
BENCHMARK(BM_InsertSheetWithoutAFrame)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_IdleFrameOfManySheets(benchmark::State& st) {
  SheetsWindow w(size_t(st.range(0)));
  for (auto _ : st) benchmark::DoNotOptimize(w.frame());
  st.counters["sheets"] = double(st.range(0));
}
BENCHMARK(BM_IdleFrameOfManySheets)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
