// The File screen's Print page, headless, over a 100-page sheet: a frame
// showing a page not painted before (its texts laid out afresh) should take
// under 50 ms of CPU, later frames of the same page under 4 ms.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "interface_bench_window.h"
#include "model/sheet_cells.h"
#include "ui/backstage/backstage.h"
#include "ui/command_routing.h"

namespace {

struct PrintPageBench : bench::InterfaceBenchWindow {
  PrintPageBench() {
    // 5,000 rows of numbers and labels: 100 pages of about 50 rows.
    fill_first_sheet([](model::Sheet& sheet) {
      for (uint32_t r = 0; r < 5000; ++r) {
        model::set_cell_value(sheet, r, 0, core::Value::text("Item " + std::to_string(r)));
        for (uint32_t c = 1; c < 6; ++c)
          model::set_cell_value(sheet, r, c, core::Value::number(r * 7.25 + c));
      }
    });
    (void)ui::execute_gui_command(state, "ui.backstage", {{"page", "print"}});
    for (int i = 0; i < 4; ++i) frame();
  }
};

void BM_PrintPageNewPage(benchmark::State& st) {
  PrintPageBench b;
  size_t page = 0;
  for (auto _ : st) {
    b.state.backstage->preview_page = ++page;  // each one painted for the first time
    benchmark::DoNotOptimize(b.frame());
  }
  st.counters["page"] = double(b.state.backstage->preview_page);
}
BENCHMARK(BM_PrintPageNewPage)->Unit(benchmark::kMillisecond)->Iterations(90);

void BM_PrintPageSamePage(benchmark::State& st) {
  PrintPageBench b;
  b.state.backstage->preview_page = 3;
  b.frame();
  for (auto _ : st) benchmark::DoNotOptimize(b.frame());
}
BENCHMARK(BM_PrintPageSamePage)->Unit(benchmark::kMillisecond);

}  // namespace
