// What-if tables and consolidation: a 1,000 × 100 two-variable data table over 1,000 formulas
// that read both inputs, a 10,000-row column table over 10 formulas (the
// 100,000-cell body cap), and 255 sources consolidated by labels.

#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "core/cell_ref.h"
#include "engine/engine.h"
#include "engine_must.h"
#include "model/sheet_cells.h"

namespace {

// Row and column count from zero, so at(0, 3) gives D1 and at(1000, 103) gives CZ1001.
std::string at(uint32_t row, uint32_t col) { return core::cell_ref_text({row, col}); }

// A1 and A2 are the inputs; `chain` formulas in column B each read both.
engine::Engine what_if_engine(uint32_t chain) {
  // `chain` has to be at least 1, or the range text below would read B1:B0.
  engine::Engine engine = engine::engine_new();
  engine::create_blank_document(engine);
  must(engine::engine_execute(engine, "cell.set", {{"cell", "A1"}, {"value", 1}}), "cell.set");
  must(engine::engine_execute(engine, "cell.set", {{"cell", "A2"}, {"value", 2}}), "cell.set");
  nlohmann::json values = nlohmann::json::array();
  // Each formula after the first also adds the one above it, so Bk rests on all k formulas down to
  // its row. B1 is =A1*1+A2 and B2 is =A1*2+A2+B1, which give 3 and 7 for inputs 1 and 2; in
  // general Bk = A1*k(k+1)/2 + k*A2.
  for (uint32_t i = 0; i < chain; ++i)
    values.push_back(nlohmann::json::array(
        {"=A1*" + std::to_string(i + 1) + "+A2" + (i ? "+B" + std::to_string(i) : "")}));
  must(engine::engine_execute(engine, "range.setValues",
                              {{"range", "B1:B" + std::to_string(chain)}, {"values", values}}),
       "range.setValues");
  return engine;
}

void BM_DataTableTwoVariable1000x100(benchmark::State& state) {
  engine::Engine engine = what_if_engine(1000);
  // The table covers D1:CZ1001, clear of the inputs in A and the chain in B. Its body is 1,000 by
  // 100, which makes 100,000 cells.
  const uint32_t rows = 1000, cols = 100, r0 = 0, c0 = 3;
  nlohmann::json left = nlohmann::json::array();
  nlohmann::json top_row = nlohmann::json::array();
  // The corner of a two-variable table holds its formula. B1000 ends the chain, so one body value
  // depends on all 1,000 formulas.
  top_row.push_back("=B1000");
  for (uint32_t c = 1; c <= cols; ++c) top_row.push_back(double(c));
  must(engine::engine_execute(
           engine, "range.setValues",
           {{"range", at(r0, c0) + ":" + at(r0, c0 + cols)}, {"values", nlohmann::json::array({top_row})}}),
       "range.setValues");
  for (uint32_t r = 1; r <= rows; ++r) left.push_back(nlohmann::json::array({double(r)}));
  must(engine::engine_execute(engine, "range.setValues",
                              {{"range", at(r0 + 1, c0) + ":" + at(r0 + rows, c0)}, {"values", left}}),
       "range.setValues");
  // Values of the top row replace A1 and those of the left column replace A2. In E2 both are 1, so
  // the result is 500,500 + 1,000 = 501,500.
  const nlohmann::json params = {
      {"range", at(r0, c0) + ":" + at(r0 + rows, c0 + cols)}, {"rowInput", "A1"}, {"columnInput", "A2"}};
  for (auto _ : state) {
    must(engine::engine_execute(engine, "data.dataTable", params), "data.dataTable");
    // The undo takes the table back off the clock, so a further pass would not start on a sheet
    // already filled.
    state.PauseTiming();
    must(engine::engine_execute(engine, "edit.undo", nlohmann::json::object()), "edit.undo");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DataTableTwoVariable1000x100)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DataTableColumn10000x10(benchmark::State& state) {
  engine::Engine engine = what_if_engine(10);
  const uint32_t rows = 10'000, outputs = 10, c0 = 3;  // the body cap: 100,000 cells
  nlohmann::json top_row = nlohmann::json::array();
  // A one-variable column table keeps its formulas to the right of the corner, so D1 stays empty
  // and E1:N1 hold =B1 to =B10.
  top_row.push_back(nullptr);
  for (uint32_t k = 1; k <= outputs; ++k) top_row.push_back("=B" + std::to_string(k));
  must(engine::engine_execute(
           engine, "range.setValues",
           {{"range", at(0, c0) + ":" + at(0, c0 + outputs)}, {"values", nlohmann::json::array({top_row})}}),
       "range.setValues");
  nlohmann::json left = nlohmann::json::array();
  for (uint32_t r = 1; r <= rows; ++r) left.push_back(nlohmann::json::array({double(r)}));
  must(engine::engine_execute(engine, "range.setValues",
                              {{"range", at(1, c0) + ":" + at(rows, c0)}, {"values", left}}),
       "range.setValues");
  // With only a column input, each left value replaces A1 while A2 stays 2. The row for 3 gives 5
  // under =B1 and 55*3 + 20 = 185 under =B10.
  const nlohmann::json params = {{"range", at(0, c0) + ":" + at(rows, c0 + outputs)}, {"columnInput", "A1"}};
  for (auto _ : state) {
    must(engine::engine_execute(engine, "data.dataTable", params), "data.dataTable");
    state.PauseTiming();
    must(engine::engine_execute(engine, "edit.undo", nlohmann::json::object()), "edit.undo");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DataTableColumn10000x10)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

namespace {

// 255 sources over 100,000 labelled rows of 49 numbers (4.9 million cells),
// folded by their row labels.
void BM_Consolidate255Sources(benchmark::State& state) {
  const uint32_t rows = 100'000, cols = 49;
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  for (uint32_t r = 0; r < rows; ++r) {
    // Every label is different, so no two rows fold together and the result has 100,000 labels to
    // keep.
    model::set_cell_value(sheet, r, 0, core::Value::text("item " + std::to_string(r)));
    for (uint32_t c = 1; c <= cols; ++c)
      model::set_cell_value(sheet, r, c, core::Value::number(double(r % 97 + c)));
  }
  wb.sheets.push_back(model::SheetSlot::make(model::sheet_new("Out")));
  engine::Engine engine = engine::engine_new();
  engine::add_document(engine, engine::document_new(std::move(wb), std::nullopt, "Book1"));
  nlohmann::json sources = nlohmann::json::array();
  // 100,000 / 255 is 392 in whole numbers, and 392 rows a source would need 256 sources. With 393,
  // 254 full sources cover 99,822 rows and the 255th takes the last 178.
  const uint32_t per_source = rows / 255 + 1;
  for (uint32_t start = 0; start < rows; start += per_source) {
    // `end` is the last row included, hence the -1; the first source is Sheet1!A1:AX393 and the
    // last Sheet1!A99823:AX100000.
    const uint32_t end = std::min(rows, start + per_source) - 1;
    sources.push_back("Sheet1!" + at(start, 0) + ":" + at(end, cols));
  }
  const nlohmann::json params = {{"sources", sources}, {"leftColumn", true}, {"destination", "Out!A1"}};
  for (auto _ : state) {
    must(engine::engine_execute(engine, "data.consolidate", params), "data.consolidate");
    state.PauseTiming();
    must(engine::engine_execute(engine, "edit.undo", nlohmann::json::object()), "edit.undo");
    state.ResumeTiming();
  }
  // Reports the count the loop really produced, so a change to `rows` that breaks the split into
  // 255 shows in the output.
  state.counters["sources"] = double(sources.size());
}
BENCHMARK(BM_Consolidate255Sources)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
