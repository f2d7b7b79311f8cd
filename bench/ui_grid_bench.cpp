// The grid's frame: a full-HD grid of formatted cells with borders, a
// colour scale, a data-bar column and two frozen rows (caches warm);
// scrolling one row per frame through 1,000,000 rows; zoom 10 %; and a
// keystroke in an editor holding 32,767 characters; a cell holding up to
// 10 MB of text. Each iteration is one
// toolkit frame, tessellation included; `grid_ms` is the widget's own time.

#include <benchmark/benchmark.h>

#include "grid_bench_window.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "model/workbook.h"
#include "ui/grid/grid_widget.h"

namespace {

using namespace ui::grid;

model::Workbook formatted_book(uint32_t rows, uint32_t cols) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  model::Style money = model::style_default();
  money.num_fmt = core::SharedText("#,##0.00 \"EUR\"");
  money.borders.bottom = {model::BorderStyle::Thin, model::Color::from_rgb(0x808080)};
  model::Style date = money;
  date.num_fmt = core::SharedText("yyyy-mm-dd");
  model::Style plain = money;
  plain.num_fmt = core::SharedText("General");
  const uint32_t styles[] = {model::intern_style(wb.styles.mut(), money),
                             model::intern_style(wb.styles.mut(), date),
                             model::intern_style(wb.styles.mut(), plain)};
  for (uint32_t r = 0; r < rows; ++r)
    for (uint32_t c = 0; c < cols; ++c) {
      model::Cell cell;
      cell.style = styles[c % 3];
      if (c % 4 == 3)
        cell.value = core::Value::text("Item " + std::to_string(r * cols + c));
      else
        cell.value = core::Value::number(double(r) * 1.37 + c * 41.25);
      model::sheet_set_cell(sheet, r, c, std::move(cell));
    }
  sheet.freeze = std::make_pair(2u, 0u);
  model::CfRule::ColorScale scale{
      {{model::CfValueKind{model::CfValueKind::Min{}}, model::Color::from_rgb(0xF8696B)},
       {model::CfValueKind{model::CfValueKind::Max{}}, model::Color::from_rgb(0x63BE7B)}}};
  sheet.cond_formats.push_back(model::CondFormat{{{{0, 1}, {rows - 1, 1}}}, model::CfRule{scale}, 1, false});
  model::CfRule::DataBar bar;
  bar.min.form = model::CfValueKind::Min{};
  bar.max.form = model::CfValueKind::Max{};
  bar.color = model::Color::from_rgb(0x638EC6);
  bar.show_value = true;
  sheet.cond_formats.push_back(model::CondFormat{{{{0, 2}, {rows - 1, 2}}}, model::CfRule{bar}, 2, false});
  return wb;
}

using BenchWindow = bench::GridBenchWindow;

// About 1,880 × 900 points of grid: 30 columns by 45 rows of cells.
void BM_GridFullHdFrame(benchmark::State& state) {
  BenchWindow w(formatted_book(60, 40), {1894, 922});
  w.time_frames(state);
  state.counters["cells"] = double(w.grid.last_paint.cells);
}
BENCHMARK(BM_GridFullHdFrame)->Unit(benchmark::kMillisecond);

// One row further every frame, anywhere in a 1,000,000-row sheet.
void BM_GridScrollMillionRows(benchmark::State& state) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  for (uint32_t r = 0; r < 1000000; ++r) model::set_cell_value(sheet, r, 0, core::Value::number(r));
  BenchWindow w(std::move(wb), {1280, 800});
  const double start = double(state.range(0)) * 20;
  w.frame();
  w.grid.scroll_offsets[{w.engine.documents[0].id, 0}] = {0, start};
  w.frame();
  painter::Vec2 over = w.grid.viewport->origin + painter::Vec2{50, 50};
  double grid_ms = 0;
  size_t laid_out = 0, texts = 0;
  for (auto _ : state) {
    w.frame({tk::PointerMovedEvent{over}, tk::ScrollEvent{{0, -20}, {}}});
    grid_ms += w.grid.grid_ms;
    laid_out += w.grid.last_paint.texts_laid_out;
    texts += w.grid.last_paint.cells;
  }
  state.counters["grid_ms"] = grid_ms / double(state.iterations());
  state.counters["cells_per_frame"] = double(texts) / double(state.iterations());
  state.counters["text_cache_hits_pct"] = texts ? 100.0 * (1.0 - double(laid_out) / double(texts)) : 0;
  state.counters["cache_entries"] = double(w.grid.view_cache.texts.size());
}
BENCHMARK(BM_GridScrollMillionRows)->Arg(0)->Arg(500000)->Arg(999000)->Unit(benchmark::kMillisecond);

void BM_GridZoomTenPercent(benchmark::State& state) {
  model::Workbook wb = formatted_book(600, 300);
  model::make_sheet_mut(wb.sheets[0]).zoom = 10;
  BenchWindow w(std::move(wb), {1894, 922});
  w.frame();
  for (auto _ : state) w.frame();
  state.counters["cells"] = double(w.grid.last_paint.cells);
  state.counters["grid_ms"] = w.grid.grid_ms;
}
BENCHMARK(BM_GridZoomTenPercent)->Unit(benchmark::kMillisecond);

void BM_GridKeystrokeInLongEntry(benchmark::State& state) {
  BenchWindow w(model::new_workbook_model(), {1280, 800});
  w.frame();
  w.frame({tk::TextEvent{std::string(size_t(state.range(0)), 'x')}});
  for (auto _ : state) w.frame({tk::TextEvent{"y"}});
}
BENCHMARK(BM_GridKeystrokeInLongEntry)->Arg(10)->Arg(32767)->Unit(benchmark::kMillisecond);

// A visible cell holding a text of the given size, left-aligned, centred
// and wrapped (0: an empty sheet, the frame to compare with): the frame
// lays out only what the cell can show.
void BM_GridLongTextCell(benchmark::State& state) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  const size_t bytes = size_t(state.range(0));
  if (bytes > 0) {
    std::string text;
    text.reserve(bytes);
    while (text.size() < bytes) text += "lorem ipsum dolor sit amet ";
    text.resize(bytes);
    model::Style centred = model::style_default();
    centred.align.h = model::HAlign::Center;
    model::Style wrapped = model::style_default();
    wrapped.align.wrap = true;
    const uint32_t styles[] = {0, model::intern_style(wb.styles.mut(), centred),
                               model::intern_style(wb.styles.mut(), wrapped)};
    for (uint32_t i = 0; i < 3; ++i) {
      model::Cell cell;
      cell.style = styles[i];
      cell.value = core::Value::text(text);
      model::sheet_set_cell(sheet, 2 + 2 * i, 1, std::move(cell));
    }
  }
  BenchWindow w(std::move(wb), {1280, 800});
  w.time_frames(state);
  state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_GridLongTextCell)->Arg(0)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
