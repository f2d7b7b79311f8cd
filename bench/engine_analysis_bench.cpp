// The Data Analysis tools and the Forecast Sheet through the command layer,
// end to end: reading the input, the statistics, the one edit that writes
// the report and its recalculation. Output goes to a new sheet.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "core/cell_ref.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_must.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace {

// `cols` columns of `rows` normal numbers; column 0 depends on the others
// so that regressions have something to find.
model::Workbook random_columns(uint32_t rows, uint32_t cols, uint32_t seed) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  // A fixed seed repeats the same sequence of draws, so runs of one build work on equal data.
  std::mt19937_64 gen(seed);
  std::normal_distribution<double> dist(0, 1);
  for (uint32_t r = 0; r < rows; ++r) {
    double y = 0;
    for (uint32_t c = 1; c < cols; ++c) {
      const double x = dist(gen);
      // The column number is the weight. With three columns and draws 0.5 and -1, y is 1 * 0.5 + 2
      // * -1 = -1.5, and the last draw adds noise. With one column this loop does not run and
      // column 0 is noise alone.
      y += double(c) * x;
      model::set_cell_value(sheet, r, c, core::Value::number(x));
    }
    model::set_cell_value(sheet, r, 0, core::Value::number(y + dist(gen)));
  }
  return wb;
}

// `rows` is a count, while the corners are zero-based and inclusive, hence the - 1; it must be at
// least 1, or the unsigned subtraction wraps. For example, (100'000, 1, 10) covers columns B to K,
// rows 1 to 100,000.
std::string range_text(uint32_t rows, uint32_t first_col, uint32_t last_col) {
  return core::range_ref_text(core::RangeRef{{0, first_col}, {rows - 1, last_col}});
}

void run_tool(benchmark::State& state, const model::Workbook& wb, const char* id,
              const nlohmann::json& params) {
  for (auto _ : state) {
    // The command adds its report to the document, so each iteration gets a new engine and
    // document built from the unchanged `wb`. Their setup is not timed.
    state.PauseTiming();
    engine::Engine e = engine::engine_new();
    engine::add_document(e, engine::document_new(wb, std::nullopt, "Book1"));
    state.ResumeTiming();
    must(engine::engine_execute(e, id, params), id);
  }
}

void BM_Regression(benchmark::State& state) {
  const bool outputs = state.range(0) != 0;
  // Static, so the data is built once and reused when the library calls this function again, for
  // another argument or to settle the iteration count.
  static const model::Workbook wb = random_columns(100'000, 11, 1);
  nlohmann::json params = {
      {"tool", "regression"}, {"inputY", range_text(100'000, 0, 0)}, {"inputX", range_text(100'000, 1, 10)}};
  // Argument 1 asks for the extra outputs on the same data, so the difference from argument 0 is
  // what they cost.
  if (outputs) {
    params["residuals"] = true;
    params["standardizedResiduals"] = true;
    params["normalProbability"] = true;
  }
  run_tool(state, wb, "data.analysisToolPak", params);
  state.counters["rows"] = 100'000;
}
BENCHMARK(BM_Regression)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Descriptive(benchmark::State& state) {
  static const model::Workbook wb = random_columns(100'000, 10, 2);
  run_tool(state, wb, "data.analysisToolPak",
           {{"tool", "descriptive"}, {"range", range_text(100'000, 0, 9)}, {"confidence", 95}});
  state.counters["numbers"] = 1'000'000;
}
BENCHMARK(BM_Descriptive)->Unit(benchmark::kMillisecond);

void BM_Histogram(benchmark::State& state) {
  // The single column holds plain normal noise. No bins are passed, so choosing them is left to
  // the tool.
  static const model::Workbook wb = random_columns(1'000'000, 1, 3);
  run_tool(state, wb, "data.analysisToolPak",
           {{"tool", "histogram"}, {"range", range_text(1'000'000, 0, 0)}});
  state.counters["numbers"] = 1'000'000;
}
BENCHMARK(BM_Histogram)->Unit(benchmark::kMillisecond);

void BM_Correlation(benchmark::State& state) {
  // 3,900 rows by 256 columns make 998,400 numbers, and 256 variables form 32,640 distinct pairs
  // to correlate.
  static const model::Workbook wb = random_columns(3'900, 256, 4);
  run_tool(state, wb, "data.analysisToolPak",
           {{"tool", "correlation"}, {"range", range_text(3'900, 0, 255)}});
  state.counters["variables"] = 256;
}
BENCHMARK(BM_Correlation)->Unit(benchmark::kMillisecond);

void BM_MovingAverage(benchmark::State& state) {
  static const model::Workbook wb = random_columns(1'000'000, 1, 5);
  run_tool(state, wb, "data.analysisToolPak",
           {{"tool", "movingAverage"},
            {"range", range_text(1'000'000, 0, 0)},
            {"interval", 1'000},
            {"standardErrors", true}});
  state.counters["points"] = 1'000'000;
}
BENCHMARK(BM_MovingAverage)->Unit(benchmark::kMillisecond);

void BM_ForecastSheet(benchmark::State& state) {
  static const model::Workbook wb = [] {
    model::Workbook book = model::new_workbook_model();
    model::Sheet& sheet = model::make_sheet_mut(book.sheets[0]);
    std::mt19937_64 gen(6);
    std::normal_distribution<double> noise(0, 3);
    for (uint32_t r = 0; r < 10'000; ++r) {
      model::set_cell_value(sheet, r, 0, core::Value::number(r + 1));
      // A rising line plus a sawtooth that repeats every 12 rows, with noise on top. For r = 25
      // that is 100 + 1.25 + 10 * 1 = 111.25 before the noise. The seasonality of 12 passed below
      // matches this period, so change both together.
      model::set_cell_value(sheet, r, 1,
                            core::Value::number(100 + 0.05 * r + 10 * double(r % 12) + noise(gen)));
    }
    return book;
  }();
  run_tool(state, wb, "data.forecastSheet",
           {{"range", "A1:B10000"}, {"periods", 50}, {"statistics", true}, {"seasonality", 12}});
  state.counters["points"] = 10'000;
}
BENCHMARK(BM_ForecastSheet)->Unit(benchmark::kMillisecond);

}  // namespace
