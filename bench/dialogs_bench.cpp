// Dialogs, headless, on a 100,000-cell workbook: opening (build and first
// laid-out frame), later frames, Pick From List over a million rows, Go To
// with 10,000 names, the journal report with 10,000 entries, and one
// command-search keystroke. Opening should take under 16 ms (most under
// 2 ms) and a later frame under 1 ms of CPU.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/command_lookup.h"
#include "engine/document.h"
#include "interface_bench_window.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"
#include "ui/dialogs/bodies/bodies.h"
#include "ui/dialogs/catalogue.h"
#include "ui/ui_effects.h"

namespace {

using Json = nlohmann::json;

// Measures dialogs by calling the interface code directly on a window whose first sheet is filled
// with numbers. The constructor fills the sheet and draws a few frames, so a benchmark starts from
// a window that has already been laid out. Opening a dialog only changes the window's state; the
// next frame() builds and lays it out, which is why the two are timed together for an opening.
// Benchmarks of later frames do both before their loop.
struct DialogBench : bench::InterfaceBenchWindow {
  DialogBench(uint32_t rows, uint32_t cols) {
    fill_first_sheet([&](model::Sheet& sheet) {
      for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < cols; ++c)
          model::set_cell_value(sheet, r, c, core::Value::number(double((r * 7 + c) % 997)));
    });
    for (int i = 0; i < 4; ++i) frame();
  }
};

// Benchmarks take an index into this list as their argument, and the registrations derive their
// range from its size, so a new id is measured without further changes.
const char* const kIds[] = {"zoom",          "rowHeight", "dataValidation", "pageSetup",     "pasteSpecial",
                            "forecastSheet", "goTo",      "sort",           "commandSearch", "pickList",
                            "about",         "agents",    "saveCopy",       "journal",       "statistics",
                            "spelling",      "macros",    "allowEditRanges"};

void BM_OpenDialog(benchmark::State& bench) {
  DialogBench b(10000, 10);
  const char* id = kIds[bench.range(0)];
  bench.SetLabel(id);
  for (auto _ : bench) {
    ui::open_dialog(b.state, id, Json::object());
    benchmark::DoNotOptimize(b.frame());
    // Closing is untimed. The extra frame draws the window without the dialog, so the next opening
    // does not follow directly on the old one.
    bench.PauseTiming();
    b.state.dialog.reset();
    b.state.message_box.reset();
    b.frame();
    bench.ResumeTiming();
  }
}
BENCHMARK(BM_OpenDialog)->DenseRange(0, std::size(kIds) - 1)->Unit(benchmark::kMillisecond);

// A whole frame, grid included, with the dialog open.
void BM_LaterFrame(benchmark::State& bench) {
  DialogBench b(10000, 10);
  const char* id = kIds[bench.range(0)];
  bench.SetLabel(id);
  ui::open_dialog(b.state, id, Json::object());
  // The first frame with the dialog is drawn here, to keep its building cost out of the loop.
  b.frame();
  for (auto _ : bench) benchmark::DoNotOptimize(b.frame());
}
BENCHMARK(BM_LaterFrame)->DenseRange(0, std::size(kIds) - 1)->Unit(benchmark::kMicrosecond);

void BM_PickListMillionRows(benchmark::State& bench) {
  DialogBench b(1000000, 1);
  // Rows count from 0, so the data fills rows 0 to 999,999 and this selects the empty cell just
  // below them. The fill formula gives a single column 997 different values, 0 to 996, repeated
  // down the million rows.
  b.state.engine.documents[0].selection = engine::selection_at({1000000, 0});
  for (auto _ : bench) {
    ui::open_dialog(b.state, "pickList", Json::object());
    benchmark::DoNotOptimize(b.frame());
    bench.PauseTiming();
    b.state.dialog.reset();
    bench.ResumeTiming();
  }
}
BENCHMARK(BM_PickListMillionRows)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GoToTenThousandNames(benchmark::State& bench) {
  DialogBench b(10000, 10);
  engine::Document& doc = b.state.engine.documents[0];
  // The document holds its workbook as a shared pointer to const, so the names go into a copy that
  // then replaces it. Adding them directly avoids running 10,000 commands.
  model::Workbook book = *doc.workbook;
  for (int i = 0; i < 10000; ++i)
    book.names.mut().push_back(
        model::DefinedName{"name" + std::to_string(i), std::nullopt, "Sheet1!$A$1", "", false});
  doc.workbook = std::make_shared<const model::Workbook>(std::move(book));
  ui::open_dialog(b.state, "goTo", Json::object());
  b.frame();
  for (auto _ : bench) benchmark::DoNotOptimize(b.frame());
}
BENCHMARK(BM_GoToTenThousandNames)->Unit(benchmark::kMicrosecond);

void BM_JournalReportTenThousand(benchmark::State& bench) {
  DialogBench b(10000, 10);
  // Entries go straight into the journal without running the command, so the sheet keeps its
  // values.
  for (int i = 0; i < 10000; ++i)
    b.state.engine.journal.append("cell.set", Json{{"cell", "A1"}, {"input", i}});
  ui::open_dialog(b.state, "journal", Json::object());
  b.frame();
  for (auto _ : bench) benchmark::DoNotOptimize(b.frame());
}
BENCHMARK(BM_JournalReportTenThousand)->Unit(benchmark::kMicrosecond);

void BM_CommandSearchKeystroke(benchmark::State& bench) {
  // No dialog is opened and no frame is drawn in the loop: this is the cost of the search alone,
  // for the fixed text "fre".
  DialogBench b(100, 10);
  for (auto _ : bench) benchmark::DoNotOptimize(ui::matching_commands(b.state.engine, "fre").size());
}
BENCHMARK(BM_CommandSearchKeystroke)->Unit(benchmark::kMicrosecond);

}  // namespace
