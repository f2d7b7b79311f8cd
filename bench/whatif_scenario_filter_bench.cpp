// Scenario and advanced-filter commands at their caps: a summary of 1,000
// scenarios of 32 cells with result cells, and a 1,000,000 × 10 list
// filtered in place, extracted, and tested against a computed criterion
// that averages a million cells.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine_must.h"
#include "model/sheet_cells.h"
#include "whatif/scenario_store.h"

namespace {

engine::Engine open_book(model::Workbook wb) {
  engine::Engine engine = engine::engine_new();
  engine::add_document(engine, engine::document_new(std::move(wb), std::nullopt, "Book1"));
  return engine;
}

// This and set_text write to the model before an engine holds the workbook, so filling the cells
// runs no commands.
void set_number(model::Sheet& sheet, uint32_t row, uint32_t col, double x) {
  model::sheet_set_cell(sheet, row, col, model::Cell{core::Value::number(x), nullptr, 0});
}

void set_text(model::Sheet& sheet, uint32_t row, uint32_t col, std::string_view text) {
  model::sheet_set_cell(sheet, row, col, model::Cell{core::Value::text(text), nullptr, 0});
}

void BM_ScenarioSummary1000x32(benchmark::State& state) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  // A1:A32 start as 0 to 31, which add up to 496.
  for (uint32_t r = 0; r < 32; ++r) set_number(sheet, r, 0, r);
  std::vector<whatif::Scenario> scenarios(1000);
  for (size_t i = 0; i < scenarios.size(); ++i) {
    scenarios[i] = {"Case " + std::to_string(i), "Sheet1", "", {}, ""};
    // `changing` grows into the list A1,A2,...,A32 and `values` gets one number for each cell in
    // the same order, so the two must stay in step. Scenario i puts i + r in row r + 1; its cells
    // add up to 32*i + 496, so Case 1 gives 528.
    for (uint32_t r = 0; r < 32; ++r) {
      scenarios[i].changing += (r ? ",A" : "A") + std::to_string(r + 1);
      scenarios[i].values.push_back(double(i + r));
    }
  }
  // The scenarios go into the workbook before it is moved into the engine.
  whatif::store_scenarios(wb, scenarios);
  engine::Engine engine = open_book(std::move(wb));
  // B1 goes through the engine because it is a formula; set_text would store its characters as a
  // plain text value.
  must(engine::engine_execute(engine, "cell.set", {{"cell", "B1"}, {"value", "=SUM(A1:A32)"}}), "cell.set");
  for (auto _ : state) {
    must(engine::engine_execute(engine, "data.scenarioSummary", {{"resultCells", "B1"}}),
         "data.scenarioSummary");
    // Takes the summary back off the clock, so the three passes start from the same book.
    state.PauseTiming();
    must(engine::engine_execute(engine, "edit.undo", nlohmann::json::object()), "edit.undo");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ScenarioSummary1000x32)->Unit(benchmark::kMillisecond)->Iterations(3);

// Counts data rows without the label row, so the list ends at row 1000001. The range texts in the
// benchmarks below spell that out and have to change with this constant.
constexpr uint32_t kListRows = 1'000'000;
constexpr uint32_t kListCols = 10;

// A1:J1000001 with labels; Region in A cycles over four texts, the other
// columns hold numbers. Criteria in L1:M2 on the same sheet.
model::Workbook list_book() {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.push_back(model::SheetSlot::make(model::sheet_new("Out")));
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  static const char* kRegions[] = {"East", "West", "North", "South"};
  set_text(sheet, 0, 0, "Region");
  for (uint32_t c = 1; c < kListCols; ++c) set_text(sheet, 0, c, "N" + std::to_string(c));
  for (uint32_t r = 1; r <= kListRows; ++r) {
    // r = 1 gives West and r = 4 gives East, so East is in every fourth row, 250,000 in all.
    set_text(sheet, r, 0, kRegions[r % 4]);
    // The product passes 32 bits from r = 542,363 on and wraps, which is defined for unsigned
    // numbers; the values stay within 0 to 999 and are the same in each run. Row r = 4 has 707 in
    // column B.
    for (uint32_t c = 1; c < kListCols; ++c) set_number(sheet, r, c, double((r * 7919u + c * 31u) % 1000));
  }
  // Conditions side by side in one criteria row must both hold: Region is East and the column
  // labelled N1, which is B, is above 500. The row r = 4, with East and 707, passes. Column K
  // stays empty between list and criteria.
  set_text(sheet, 0, 11, "Region");
  set_text(sheet, 1, 11, "East");
  set_text(sheet, 0, 12, "N1");
  set_text(sheet, 1, 12, ">500");
  return wb;
}

void run_filter(benchmark::State& state, engine::Engine& engine, const nlohmann::json& params) {
  for (auto _ : state) {
    must(engine::engine_execute(engine, "data.advancedFilter", params), "data.advancedFilter");
    // Without this undo the second pass would filter a list already filtered, or extract over the
    // first result.
    state.PauseTiming();
    must(engine::engine_execute(engine, "edit.undo", nlohmann::json::object()), "edit.undo");
    state.ResumeTiming();
  }
}

void BM_AdvancedFilterInPlace1Mx10(benchmark::State& state) {
  engine::Engine engine = open_book(list_book());
  run_filter(state, engine, {{"range", "A1:J1000001"}, {"criteria", "L1:M2"}});
}
BENCHMARK(BM_AdvancedFilterInPlace1Mx10)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_AdvancedFilterExtract1Mx10(benchmark::State& state) {
  engine::Engine engine = open_book(list_book());
  // The one benchmark here that writes to the Out sheet made by list_book.
  run_filter(state, engine, {{"range", "A1:J1000001"}, {"criteria", "L1:M2"}, {"copyTo", "Out!A1"}});
}
BENCHMARK(BM_AdvancedFilterExtract1Mx10)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_AdvancedFilterComputed1Mx10(benchmark::State& state) {
  model::Workbook wb = list_book();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  // The heading over a computed criterion must not be one of the list's labels, or the cell below
  // would be read as a condition on that column.
  set_text(sheet, 0, 13, "Above average");
  engine::Engine engine = open_book(std::move(wb));
  // The formula is written for the first data row: C2 moves down with each row tested, while the $
  // signs hold the averaged range still.
  must(
      engine::engine_execute(engine, "cell.set", {{"cell", "N2"}, {"value", "=C2>AVERAGE($C$2:$C$1000001)"}}),
      "cell.set");
  run_filter(state, engine, {{"range", "A1:J1000001"}, {"criteria", "N1:N2"}});
}
BENCHMARK(BM_AdvancedFilterComputed1Mx10)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
