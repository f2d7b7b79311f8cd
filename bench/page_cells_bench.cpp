// Picking the cells of a printed page block to draw, with their printed
// formats.
//
// Dense: a block of 200 rows x 300 columns (60,000 positions, the largest
// block walked position by position); every other position holds a number,
// every seventh a filled style, and a banded table covers 50 x 20 of it;
// once more under a colour scale over the whole block.
// Sparse: a block over A1:CV200000 (20,000,000 positions) of a sheet holding
// 200,000 rows x 5 numbers (1,000,000 stored cells) in columns A:E and a
// spilled array of 1,000 values; only stored cells and spilled values are
// visited. Figures: positions (dense) or stored cells (sparse) per second.
#include <benchmark/benchmark.h>

#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "model/table.h"
#include "model/workbook.h"
#include "page_layout/page_cells.h"

namespace {

page_layout::PageBlock block_over(const model::Workbook& wb, core::RangeRef range) {
  page_layout::PageBlock block;
  block.workbook = &wb;
  block.sheet = wb.sheets[0].get();
  block.first_row = range.start.row;
  block.last_row = range.end.row;
  block.first_col = range.start.col;
  block.last_col = range.end.col;
  return block;
}

model::Workbook dense_book() {
  model::Workbook wb = model::new_workbook_model();
  model::Style filled = model::style_default();
  filled.fill = {model::PatternType::Solid, model::Color::from_rgb(0xDDEEFF), model::Color::automatic()};
  const uint32_t fill_style = model::intern_style(wb.styles.mut(), filled);
  model::Sheet& s = model::make_sheet_mut(wb.sheets[0]);
  for (uint32_t r = 0; r < 200; ++r)
    for (uint32_t c = 0; c < 300; ++c) {
      const uint32_t n = r * 300 + c;
      if (n % 2 == 0)
        model::sheet_set_cell(s, r, c, model::Cell{core::Value::number(double(n)), nullptr, 0});
      else if (n % 7 == 0)
        model::sheet_set_cell(s, r, c, model::Cell{core::Value(), nullptr, fill_style});
    }
  model::Table table;
  table.name = "T";
  table.range = {{10, 10}, {59, 29}};
  table.header_row = true;
  table.banded_rows = true;
  table.style = "TableStyleMedium2";
  s.tables.push_back(table);
  s.merges.push_back({{100, 100}, {104, 110}});
  return wb;
}

void BM_PageCellsDense60k(benchmark::State& state) {
  const model::Workbook wb = dense_book();
  const page_layout::PageBlock block = block_over(wb, {{0, 0}, {199, 299}});
  size_t kept = 0;
  for (auto _ : state) {
    std::vector<page_layout::CellPaint> cells = page_layout::page_cells_to_draw(block, nullptr);
    kept = cells.size();
    benchmark::DoNotOptimize(cells);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 60'000);
  state.counters["positions"] = 60'000;
  state.counters["drawn"] = double(kept);
  state.counters["positions_per_s"] =
      benchmark::Counter(60'000, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PageCellsDense60k)->Unit(benchmark::kMillisecond);

// The dense block again under a two-colour scale over all of it, evaluated
// with a fresh cache per pass as the page renderer does.
void BM_PageCellsDense60kColourScale(benchmark::State& state) {
  model::Workbook wb = dense_book();
  model::CfRule::ColorScale scale;
  scale.stops = {{{model::CfValueKind::Min{}}, model::Color::from_rgb(0xF8696B)},
                 {{model::CfValueKind::Max{}}, model::Color::from_rgb(0x63BE7B)}};
  model::make_sheet_mut(wb.sheets[0]).cond_formats.push_back({{{{0, 0}, {199, 299}}}, {scale}, 1, false});
  const page_layout::PageBlock block = block_over(wb, {{0, 0}, {199, 299}});
  size_t kept = 0;
  for (auto _ : state) {
    cf::CfEvalCache cache;
    std::vector<page_layout::CellPaint> cells = page_layout::page_cells_to_draw(block, &cache);
    kept = cells.size();
    benchmark::DoNotOptimize(cells);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 60'000);
  state.counters["drawn"] = double(kept);
  state.counters["positions_per_s"] =
      benchmark::Counter(60'000, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PageCellsDense60kColourScale)->Unit(benchmark::kMillisecond);

model::Workbook sparse_book() {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& s = model::make_sheet_mut(wb.sheets[0]);
  for (uint32_t r = 0; r < 200'000; ++r)
    for (uint32_t c = 0; c < 5; ++c)
      model::sheet_set_cell(s, r, c, model::Cell{core::Value::number(double(r + c)), nullptr, 0});
  model::SpilledValues& spills = s.spilled_values.mut();
  for (uint32_t r = 0; r < 1000; ++r) spills[{r, 50}] = core::Value::number(double(r));
  return wb;
}

void BM_PageCellsSparse20M(benchmark::State& state) {
  const model::Workbook wb = sparse_book();
  const page_layout::PageBlock block = block_over(wb, {{0, 0}, {199'999, 99}});
  size_t kept = 0;
  for (auto _ : state) {
    std::vector<page_layout::CellPaint> cells = page_layout::page_cells_to_draw(block, nullptr);
    kept = cells.size();
    benchmark::DoNotOptimize(cells);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 1'001'000);
  state.counters["stored_cells"] = 1'000'000;
  state.counters["drawn"] = double(kept);
  state.counters["cells_per_s"] =
      benchmark::Counter(1'001'000, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PageCellsSparse20M)->Unit(benchmark::kMillisecond);

}  // namespace
