// Slicers over a table of 1,000,000 data rows whose column holds 1,000
// distinct texts ("Item0" … "Item999").
//
// BM_SlicerItems: the items a slicer shows (what the grid asks for whenever
// it paints the slicer). BM_SlicerToggle: slicer.toggle of one item through
// command execution (selection stored, filter written and applied to every
// row, recalculation), undone untimed after each run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_must.h"
#include "model/sheet_cells.h"
#include "tables/slicer_items.h"

namespace {

constexpr uint32_t kRows = 1'000'000;

model::Workbook slicer_book() {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& s = model::make_sheet_mut(wb.sheets[0]);
  model::set_cell_value(s, 0, 0, core::Value::text("Item"));
  model::set_cell_value(s, 0, 1, core::Value::text("Qty"));
  for (uint32_t r = 1; r <= kRows; ++r) {
    model::sheet_set_cell(s, r, 0,
                          model::Cell{core::Value::text("Item" + std::to_string(r % 1000)), nullptr, 0});
    model::sheet_set_cell(s, r, 1, model::Cell{core::Value::number(double(r % 97)), nullptr, 0});
  }
  model::Table table;
  table.id = 1;
  table.name = "Stock";
  table.range = core::RangeRef{{0, 0}, {kRows, 1}};
  table.header_row = true;
  for (const char* name : {"Item", "Qty"}) {
    model::TableColumn column;
    column.name = name;
    table.columns.push_back(column);
  }
  s.tables.push_back(table);
  return wb;
}

engine::Engine engine_with_slicer() {
  engine::Engine engine = engine::engine_new();
  engine::add_document(engine, engine::document_new(slicer_book(), std::nullopt, "Book1"));
  must(engine::engine_execute(engine, "insert.slicer", {{"table", "Stock"}, {"column", "Item"}}),
       "insert.slicer");
  return engine;
}

void BM_SlicerItems(benchmark::State& state) {
  const model::Workbook wb = slicer_book();
  size_t items = 0;
  for (auto _ : state) items = tables::slicer_item_values(wb, 0, "Stock", "Item").size();
  state.counters["items"] = double(items);
}
BENCHMARK(BM_SlicerItems)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SlicerToggle(benchmark::State& state) {
  engine::Engine engine = engine_with_slicer();
  const nlohmann::json params = {{"value", "Item42"}};
  for (auto _ : state) {
    must(engine::engine_execute(engine, "slicer.toggle", params), "slicer.toggle");
    state.PauseTiming();
    must(engine::engine_execute(engine, "edit.undo", nlohmann::json::object()), "edit.undo");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SlicerToggle)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
