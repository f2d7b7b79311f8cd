// The Page Layout view: a frame of a 100-page sheet with 20 pages on
// screen, the preview layout of one margin-drag step, and the header and
// footer bands of those 20 pages. Processor time of one core; caches warm.

#include <benchmark/benchmark.h>

#include "grid_bench_window.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"
#include "ui/grid/grid_widget.h"
#include "ui/paper_view/header_footer_bands.h"
#include "ui/paper_view/page_layout_cache.h"

namespace {

using namespace ui::grid;

// 1,000 rows by 50 columns: 20 page rows by 5 page columns on Letter paper.
model::Workbook hundred_pages() {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  for (uint32_t r = 0; r < 1000; ++r)
    for (uint32_t c = 0; c < 50; ++c) model::set_cell_value(sheet, r, c, core::Value::number(r * 50.0 + c));
  sheet.view = model::SheetView::PageLayout;
  sheet.zoom = 33;
  sheet.print.header = "&L&A&CPage &P of &N&R&D";
  sheet.print.footer = "&C&F";
  return wb;
}

struct PageBenchWindow : bench::GridBenchWindow {
  PageBenchWindow() : GridBenchWindow(hundred_pages(), {1894, 922}) {}
  size_t visible_pages() const {
    auto rows = ui::visible_page_rows(*grid.viewport), cols = ui::visible_page_columns(*grid.viewport);
    return rows && cols ? (rows->second - rows->first + 1) * (cols->second - cols->first + 1) : 0;
  }
};

void BM_PageLayoutFrame(benchmark::State& state) {
  PageBenchWindow w;
  w.time_frames(state);
  state.counters["visible_pages"] = double(w.visible_pages());
  state.counters["pages"] =
      double(w.grid.viewport->paper->row_pages.size() * w.grid.viewport->paper->col_pages.size());
}
BENCHMARK(BM_PageLayoutFrame)->Unit(benchmark::kMillisecond);

// Each step moves the dragged top margin by a hundredth of an inch.
void BM_MarginDragPreview(benchmark::State& state) {
  PageBenchWindow w;
  w.frame();
  const model::Workbook& wb = *w.engine.documents[0].workbook;
  ui::PaperLayoutPtr base = w.grid.page_view.page_cache.layout;
  w.grid.page_view.margin_drag = ui::MarginDrag{0, 0, ui::MarginKind::Top, 0.75f, 0.75f, {}, 0};
  int step = 0;
  for (auto _ : state) {
    w.grid.page_view.margin_drag->value = 0.75f + float(++step % 50) / 100;
    benchmark::DoNotOptimize(ui::margin_preview_layout(w.grid.page_view, wb, 0, base));
  }
}
BENCHMARK(BM_MarginDragPreview)->Unit(benchmark::kMillisecond);

// The bands of the visible pages painted once, shapes only.
void BM_HeaderFooterBands(benchmark::State& state) {
  PageBenchWindow w;
  for (int i = 0; i < 2; ++i) w.frame();
  const model::Workbook& wb = *w.engine.documents[0].workbook;
  const GridViewport vp = *w.grid.viewport;
  const std::optional<ui::HeaderFooterEdit> none;
  double total = 0;
  w.ctx.run(w.input(), [&](tk::Context& c) {
    tk::Painter p(c, tk::LayerId::background(), c.screen_rect());
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      ui::header_footer_areas(p, {vp, wb, 0, *wb.sheets[0], none, "Bench", "", desktop::Language::en, {}});
      total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
  });
  state.counters["visible_pages"] = double(w.visible_pages());
  state.counters["bands_ms"] = total / double(state.iterations());
}
BENCHMARK(BM_HeaderFooterBands)->Unit(benchmark::kMillisecond);

}  // namespace
