// The File screen, headless: an idle frame of Home with 20 recent paths, of
// the Export page, and the print preview's cache lookup against a fresh
// "file.printPreview" of a 100-page sheet. An idle frame should take under
// 2 ms of CPU; a preview under 50 ms.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "interface_bench_window.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"
#include "ui/backstage/backstage_view.h"
#include "ui/backstage/recent_files.h"
#include "ui/command_routing.h"
#include "ui/panel_views.h"
#include "ui/print_dialog/print_scaling.h"

namespace {

// A window over a sheet of `rows` rows by six columns of numbers, with 20 recent paths. The
// constructor draws the first frames itself, so their one-time work stays out of the timed loops.
struct BackstageBench : bench::InterfaceBenchWindow {
  explicit BackstageBench(uint32_t rows) {
    fill_first_sheet([&](model::Sheet& sheet) {
      for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < 6; ++c)
          model::set_cell_value(sheet, r, c, core::Value::number(double(r * 7 + c)));
    });
    for (int i = 0; i < 20; ++i)
      state.ui.recent.push_back("/nonexistent/folder/workbook-" + std::to_string(i) + ".xlsx");
    for (int i = 0; i < 4; ++i) frame();
  }
};

// Opens `page` and times frames in which nothing changes. The untimed frames let the page settle
// first, and the loop after them draws until the scan of the recent files has ended, so its work
// doesn't count as idle cost.
void idle_page(benchmark::State& st, const char* page) {
  BackstageBench b(100);
  (void)ui::execute_gui_command(b.state, "ui.backstage", {{"page", page}});
  for (int i = 0; i < 4; ++i) b.frame();
  while (ui::recent_scan_running()) b.frame();
  for (auto _ : st) benchmark::DoNotOptimize(b.frame());
}

void BM_IdleHomeWithTwentyRecent(benchmark::State& st) { idle_page(st, "home"); }
BENCHMARK(BM_IdleHomeWithTwentyRecent)->Unit(benchmark::kMicrosecond);

void BM_IdleExportPage(benchmark::State& st) { idle_page(st, "export"); }
BENCHMARK(BM_IdleExportPage)->Unit(benchmark::kMicrosecond);

void BM_IdleOptionsPage(benchmark::State& st) { idle_page(st, "options"); }
BENCHMARK(BM_IdleOptionsPage)->Unit(benchmark::kMicrosecond);

void BM_PreviewOfAHundredPages(benchmark::State& st) {
  BackstageBench b(5000);
  ui::Backstage backstage = ui::new_backstage(ui::BackstagePage::Print);
  const nlohmann::json args = ui::print_args(0, "pageSetup", b.state.engine);
  size_t pages = 0;
  for (auto _ : st) {
    // Dropping the stored arguments makes the lookup miss, so each iteration builds the preview
    // anew instead of returning the one before.
    backstage.preview_cache.args_text.reset();
    pages = ui::print_preview_pages(ui::file_screen_view(b.state), backstage, args).size();
  }
  // Reports the page count of the last preview beside the time, showing how large a sheet the
  // figure stands for.
  st.counters["pages"] = double(pages);
}
BENCHMARK(BM_PreviewOfAHundredPages)->Unit(benchmark::kMillisecond);

void BM_CachedPreviewLookup(benchmark::State& st) {
  BackstageBench b(5000);
  ui::Backstage backstage = ui::new_backstage(ui::BackstagePage::Print);
  const nlohmann::json args = ui::print_args(0, "pageSetup", b.state.engine);
  // Fills the cache before timing starts. The loop then asks with the same `args` and unchanged
  // cells, so what it measures is the lookup together with making the view passed to it.
  ui::print_preview_pages(ui::file_screen_view(b.state), backstage, args);
  for (auto _ : st) benchmark::DoNotOptimize(ui::print_preview_pages(ui::file_screen_view(b.state), backstage, args));
}
BENCHMARK(BM_CachedPreviewLookup)->Unit(benchmark::kMicrosecond);

}  // namespace
