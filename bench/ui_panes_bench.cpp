// What the task pane costs per frame while it shows a large list: the
// Comments pane over 10,000 comments (only the cards in view are laid out),
// the Watch Window with 1,000 watches and the Selection pane over 10,000
// objects (each listing asked for once per published workbook). Processor
// time of one thread; the first frames settle the layout outside the loop.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/testing/execute_text.h"
#include "interface_fonts.h"
#include "model/comments.h"
#include "model/drawing.h"
#include "model/workbook.h"
#include "ui/gui_state.h"
#include "ui/panel_views.h"
#include "ui/panes/task_pane.h"
#include "ui/theme/palette.h"

namespace {

struct PaneWindow {
  ui::GuiState state = ui::new_ui_state(engine::engine_new(), {});
  tk::Context ctx{ui::testing::interface_test_fonts()};
  double time = 1;

  explicit PaneWindow(model::Workbook wb) {
    ui::install_visuals(ctx, false);
    engine::add_document(state.engine, engine::document_new(std::move(wb), std::nullopt, "Bench"));
  }
  void frame() {
    tk::RawInput in;
    in.screen_rect = painter::Rect{{0, 0}, {1280, 800}};
    in.native_pixels_per_point = 1;
    in.time = time += 1.0 / 60;
    tk::FullOutput out = ctx.run(in, [&](tk::Context& c) { ui::task_pane(ui::pane_view(state), c); });
    benchmark::DoNotOptimize(out.meshes.data());
  }
};

void BM_CommentsPane10k(benchmark::State& st) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = *model::sheet_mut(wb, 0);
  for (uint32_t i = 0; i < 10000; ++i) {
    model::Comment c;
    c.author = "Reviewer";
    c.text = "Comment number " + std::to_string(i) + " on a cell of the sheet.";
    c.threaded = true;
    if (i % 3 == 0) c.replies.push_back({"Author", "A reply."});
    sheet.comments[core::CellRef{i, i % 7}] = std::move(c);
  }
  PaneWindow w(std::move(wb));
  w.state.engine.comments_pane_visible = true;
  for (int i = 0; i < 3; ++i) w.frame();
  for (auto _ : st) w.frame();
}
BENCHMARK(BM_CommentsPane10k)->Unit(benchmark::kMillisecond);

void BM_WatchWindow1000(benchmark::State& st) {
  PaneWindow w(model::new_workbook_model());
  for (uint32_t i = 0; i < 1000; ++i) {
    std::string cell = "A" + std::to_string(i + 1);
    (void)engine::engine_execute_text(w.state.engine, "cell.set", {{"cell", cell}, {"input", "=ROW()*2"}});
    (void)engine::engine_execute_text(w.state.engine, "formulas.watchWindow", {{"add", "Sheet1!" + cell}});
  }
  w.state.task_pane = "watch";
  for (int i = 0; i < 3; ++i) w.frame();
  for (auto _ : st) w.frame();
}
BENCHMARK(BM_WatchWindow1000)->Unit(benchmark::kMillisecond);

void BM_SelectionPane10k(benchmark::State& st) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = *model::sheet_mut(wb, 0);
  for (uint32_t i = 0; i < 10000; ++i) {
    model::Shape s;
    s.id = i + 1;
    s.anchor.cell = {i, 0};
    s.anchor.width = 80;
    s.anchor.height = 20;
    sheet.shapes.push_back(std::move(s));
  }
  PaneWindow w(std::move(wb));
  w.state.task_pane = "selection";
  for (int i = 0; i < 3; ++i) w.frame();
  for (auto _ : st) w.frame();
}
BENCHMARK(BM_SelectionPane10k)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Comments of the longest text a cell takes: the visible cards wrap them
// every frame.
void BM_CommentsPaneLongTexts(benchmark::State& st) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = *model::sheet_mut(wb, 0);
  std::string text;
  while (text.size() < 32767) text += "word" + std::to_string(text.size() % 97) + " ";
  text.resize(32767);
  for (uint32_t i = 0; i < 20; ++i) {
    model::Comment c;
    c.author = "Reviewer";
    c.text = text;
    c.threaded = true;
    sheet.comments[core::CellRef{i, 0}] = c;
  }
  PaneWindow w(std::move(wb));
  w.state.engine.comments_pane_visible = true;
  for (int i = 0; i < 3; ++i) w.frame();
  for (auto _ : st) w.frame();
}
BENCHMARK(BM_CommentsPaneLongTexts)->Unit(benchmark::kMillisecond);

}  // namespace
