// The larger dialog bodies, headless, one core: opening each (build and the
// first laid-out frame, under 16 ms), the rules manager over 1,000 rules, the
// Name Manager over 10,000 names and Find All's 100,000 results in a later
// frame (under 2 ms each), an Insert Function keystroke with its
// layout (under 5 ms; the filter alone under 0.5 ms), and Insert Chart's
// preview of 10,000 points built once (under 30 ms) and painted in later
// frames (under 2 ms).

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "engine/execution.h"
#include "engine/testing/execute_text.h"
#include "interface_bench_window.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"
#include "ui/dialogs/bodies/bodies.h"
#include "ui/dialogs/catalogue.h"
#include "ui/panel_views.h"
#include "ui/ui_effects.h"

namespace {

using Json = nlohmann::json;

struct BodyBench : bench::InterfaceBenchWindow {
  // A sheet of `rows` months and sales in A:B, all of it selected.
  explicit BodyBench(uint32_t rows) {
    fill_first_sheet([&](model::Sheet& sheet) {
      model::set_cell_value(sheet, 0, 0, core::Value::text("Month"));
      model::set_cell_value(sheet, 0, 1, core::Value::text("Sales"));
      for (uint32_t r = 1; r <= rows; ++r) {
        model::set_cell_value(sheet, r, 0, core::Value::number(double(r)));
        model::set_cell_value(sheet, r, 1, core::Value::number(double((r * 37) % 101)));
      }
    });
    run("selection.set", {{"range", "A1:B" + std::to_string(rows + 1)}});
    for (int i = 0; i < 4; ++i) frame();
  }
  void run(const char* id, Json params) {
    if (!engine::engine_execute_text(state.engine, id, std::move(params))) std::abort();
  }
};

const char* const kBodyIds[] = {"solver",         "insertPicture",     "analysisToolPak", "manageRules",
                                "insertFunction", "recommendedCharts", "solverResults",   "formatCells"};

void BM_OpenBody(benchmark::State& bench) {
  BodyBench b(1000);
  const char* id = kBodyIds[bench.range(0)];
  bench.SetLabel(id);
  for (auto _ : bench) {
    ui::open_dialog(b.state, id, Json::object());
    benchmark::DoNotOptimize(b.frame());
    bench.PauseTiming();
    b.state.dialog.reset();
    b.state.message_box.reset();
    b.frame();
    bench.ResumeTiming();
  }
}
BENCHMARK(BM_OpenBody)->DenseRange(0, std::size(kBodyIds) - 1)->Unit(benchmark::kMillisecond);

// A later frame of Format Cells' Number page on each category with a list
// or a sample to format (under 2 ms).
void BM_NumberPageFrame(benchmark::State& bench) {
  const char* const categories[] = {"Number", "Currency", "Date", "Time", "Custom"};
  const char* category = categories[bench.range(0)];
  bench.SetLabel(category);
  BodyBench b(10);
  b.run("selection.set", {{"range", "B2"}});
  ui::open_dialog(b.state, "formatCells", Json{{"tab", "Number"}});
  b.frame();
  b.state.dialog->values["nf"] = Json{{"cat", category}, {"dec", 2}, {"th", true}, {"loc", "en-US"}};
  b.frame();
  for (auto _ : bench) benchmark::DoNotOptimize(b.frame());
}
BENCHMARK(BM_NumberPageFrame)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

void BM_RulesManagerThousandRulesFrame(benchmark::State& bench) {
  BodyBench b(100);
  for (int i = 0; i < 1000; ++i)
    b.run("home.conditionalFormat", {{"range", "B" + std::to_string(i % 100 + 2)},
                                     {"rule", {{"type", "cellIs"}, {"operator", "greater"}, {"value", i}}}});
  // Arg 0: the same frame without the dialog, the grid's share of the cost.
  if (bench.range(0)) ui::open_dialog(b.state, "manageRules", Json::object());
  b.frame();
  for (auto _ : bench) benchmark::DoNotOptimize(b.frame());
}
BENCHMARK(BM_RulesManagerThousandRulesFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_NameManagerTenThousandNamesFrame(benchmark::State& bench) {
  BodyBench b(100);
  engine::Document& doc = b.state.engine.documents[0];
  model::Workbook book = *doc.workbook;
  for (int i = 0; i < 10000; ++i)
    book.names.mut().push_back(model::DefinedName{"name" + std::to_string(i), std::nullopt,
                                                  "Sheet1!$B$" + std::to_string(i % 100 + 2), "", false});
  doc.workbook = std::make_shared<const model::Workbook>(std::move(book));
  ++doc.version;
  ui::open_dialog(b.state, "nameManager", Json::object());
  b.frame();
  for (auto _ : bench) benchmark::DoNotOptimize(b.frame());
}
BENCHMARK(BM_NameManagerTenThousandNamesFrame)->Unit(benchmark::kMicrosecond);

void BM_FindAllHundredThousandResultsFrame(benchmark::State& bench) {
  BodyBench b(100000);
  ui::open_dialog(b.state, "find", Json::object());
  b.frame();
  // The wildcard matches every filled cell of the sheet.
  b.state.dialog->values["what"] = "*";
  ui::run_find_replace_action(ui::dialog_view(b.state), *b.state.dialog, ui::FindReplaceAction::FindAll);
  b.frame();
  for (auto _ : bench) benchmark::DoNotOptimize(b.frame());
  const Json& rows = (*b.state.dialog->result)["results"];
  bench.counters["results"] = double(rows.is_array() ? rows.size() : 0);
}
BENCHMARK(BM_FindAllHundredThousandResultsFrame)->Unit(benchmark::kMicrosecond);

void BM_FunctionFilter(benchmark::State& bench) {
  (void)ui::worksheet_function_choices();
  bool spanish = bench.range(0) != 0;
  for (auto _ : bench) benchmark::DoNotOptimize(ui::filter_functions("su", spanish).size());
}
BENCHMARK(BM_FunctionFilter)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One typed letter: the filter and the laid-out frame that shows it.
void BM_InsertFunctionKeystroke(benchmark::State& bench) {
  BodyBench b(100);
  ui::open_dialog(b.state, "insertFunction", Json::object());
  b.frame();
  const char* searches[] = {"s", "su", "sum", "su"};
  size_t i = 0;
  for (auto _ : bench) {
    b.state.dialog->search = searches[i++ % std::size(searches)];
    benchmark::DoNotOptimize(b.frame());
  }
}
BENCHMARK(BM_InsertFunctionKeystroke)->Unit(benchmark::kMillisecond);

void BM_InsertChartPreviewBuild(benchmark::State& bench) {
  BodyBench b(10000);
  ui::open_dialog(b.state, "recommendedCharts", Json{{"tab", "All Charts"}});
  b.frame();
  const char* kinds[] = {"line", "column"};
  size_t i = 0;
  for (auto _ : bench) {
    // Another kind: the preview is built again.
    b.state.dialog->values["type"] = kinds[i++ % 2];
    benchmark::DoNotOptimize(b.frame());
  }
}
BENCHMARK(BM_InsertChartPreviewBuild)->Unit(benchmark::kMillisecond);

void BM_InsertChartLaterFrame(benchmark::State& bench) {
  BodyBench b(10000);
  // Arg 0: the same frame without the dialog.
  if (bench.range(0)) {
    ui::open_dialog(b.state, "recommendedCharts", Json{{"tab", "All Charts"}});
    b.state.dialog->values["type"] = "line";
  }
  b.frame();
  for (auto _ : bench) benchmark::DoNotOptimize(b.frame());
}
BENCHMARK(BM_InsertChartLaterFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
