// Frames of the immediate-mode toolkit, headless: a window of interface
// chrome (panels, about 80 widgets and 40 icons, no grid) with nothing
// changing, a scroll area over 100,000 rows with 20 in view, and 200 cached
// icons drawn into a layer.

#include <benchmark/benchmark.h>

#include <string>

#include "interface_fonts.h"
#include "toolkit/area.h"
#include "toolkit/scroll_area.h"
#include "toolkit/text_edit.h"
#include "ui/icon_registry.h"
#include "ui/theme/palette.h"

namespace {

// A frame's input with no events: a 1600 x 900 screen at one pixel per point. Only the time
// differs between calls, so callers must pass a growing `t`, and they add any pointer or wheel
// events themselves.
tk::RawInput idle_input(double t) {
  tk::RawInput in;
  in.screen_rect = painter::Rect{{0, 0}, {1600, 900}};
  in.native_pixels_per_point = 1;
  in.time = t;
  return in;
}

// Builds the whole window anew, as immediate mode requires in every frame. The edge panels come
// first and the central one last, with an empty body. `formula` is a reference because the text
// field edits the caller's string, which has to live across frames.
void chrome(tk::Context& ctx, std::string& formula) {
  tk::Panel::top("ribbon").exact_size(120).show(ctx, [&](tk::Ui& ui) {
    ui.horizontal([&](tk::Ui& row) {
      for (const char* tab : {"File", "Home", "Insert", "Page Layout", "Formulas", "Data", "Review", "View"})
        row.selectable_label(std::string_view(tab) == "Home", tab);
    });
    ui.horizontal([&](tk::Ui& row) {
      for (size_t i = 0; i < 40; ++i) {
        // With no pointer in the idle input nothing is hovered, so the icons are drawn in state 0.
        tk::Response r = row.allocate_response({22, 22}, tk::Sense::click_only());
        ui::paint_icon_with_state(row.painter(), r.rect, ui::Icon(i), r.hovered ? 2 : 0);
      }
    });
    ui.horizontal([&](tk::Ui& row) {
      for (const char* b :
           {"Paste", "Cut", "Copy", "Format Painter", "Bold", "Italic", "Underline", "Wrap Text",
            "Merge & Center", "General", "Conditional Formatting", "Format as Table", "Insert", "Delete",
            "Format", "AutoSum", "Sort & Filter", "Find & Select"})
        row.button(b);
    });
  });
  tk::Panel::top("formula").exact_size(28).show(ctx, [&](tk::Ui& ui) {
    ui.horizontal([&](tk::Ui& row) {
      row.label("A1");
      tk::TextEdit(formula).id(tk::Id::make("formula")).desired_width(1200).show(row);
    });
  });
  tk::Panel::bottom("status").exact_size(24).show(ctx, [&](tk::Ui& ui) {
    ui.horizontal([&](tk::Ui& row) {
      for (const char* s :
           {"Ready", "Sheet1", "Sheet2", "Sheet3", "Average: 12.5", "Count: 4", "Sum: 50", "100%"})
        row.label(s);
    });
  });
  tk::Panel::central().show(ctx, [](tk::Ui&) {});
}

void BM_FrameWithoutGrid(benchmark::State& state) {
  tk::Context ctx(ui::testing::interface_test_fonts());
  ui::install_visuals(ctx, false);
  std::string formula = "=SUM(A1:B20)*2";
  double t = 0;
  // Three untimed frames do the first-time work, such as laying out text. `t` runs on into the
  // timed loop, so the clock never jumps back: these use 0.1 to 0.3 and the first timed frame 0.4.
  for (int i = 0; i < 3; ++i) ctx.run(idle_input(t += 0.1), [&](tk::Context& c) { chrome(c, formula); });
  for (auto _ : state) {
    tk::FullOutput out = ctx.run(idle_input(t += 0.1), [&](tk::Context& c) { chrome(c, formula); });
    benchmark::DoNotOptimize(out.meshes.data());
  }
}
BENCHMARK(BM_FrameWithoutGrid)->Unit(benchmark::kMicrosecond);

void BM_ScrollArea100kRows(benchmark::State& state) {
  tk::Context ctx;
  double t = 0;
  std::vector<std::string> labels(100000);
  // Built ahead so that formatting 100,000 strings is not part of the frame time.
  for (size_t i = 0; i < labels.size(); ++i) labels[i] = "Row " + std::to_string(i + 1);
  size_t scroll = 0;
  for (auto _ : state) {
    tk::RawInput in = idle_input(t += 0.1);
    // Scroll a little every frame so that new rows come into view.
    in.events.push_back(tk::PointerMovedEvent{{100, 100}});
    // The step runs from 1 to 49 points and is 0 in every fiftieth frame, so 50 frames scroll
    // 1,225 points in all.
    in.events.push_back(tk::ScrollEvent{{0, -float(++scroll % 50)}, {}});
    // Layout only: no tessellation, which the frame benchmark measures.
    ctx.begin_frame(std::move(in));
    tk::Ui ui(ctx, tk::LayerId::background(), tk::Id::make("root"), ctx.available_rect(), ctx.screen_rect());
    // The height fits exactly 20 rows of 18 points with 19 gaps of 3 between them: 360 + 57 = 417.
    // The callback gets a half-open range, so row `b` is not drawn.
    tk::ScrollArea::vertical()
        .max_height(20 * 21.f - 3)
        .show_rows(ui, 18, labels.size(), [&](tk::Ui& rows, size_t a, size_t b) {
          for (size_t i = a; i < b; ++i) rows.label(labels[i]);
        });
    // Must stand before `end_frame`: it throws the painted shapes away, which leaves nothing to
    // tessellate.
    ctx.layers().clear();
    tk::FullOutput out = ctx.end_frame();
    benchmark::DoNotOptimize(out.shape_count);
  }
}
BENCHMARK(BM_ScrollArea100kRows)->Unit(benchmark::kMicrosecond);

void BM_CachedIcons200(benchmark::State& state) {
  tk::Context ctx(ui::testing::interface_test_fonts());
  tk::RawInput in = idle_input(1);
  // One frame stays open around the whole benchmark, so the loop times only the drawing of icons
  // and no frame start or end.
  ctx.begin_frame(in);
  tk::Painter p(ctx, tk::LayerId::background(), painter::Rect::everything());
  auto draw_all = [&] {
    for (size_t i = 0; i < 200; ++i) {
      // A grid of 20 icons a row, 24 points apart; the integer division picks the row. Icon 45
      // lands at (120, 48).
      painter::Rect r = painter::Rect::from_min_size({float(i % 20) * 24, float(i / 20) * 24}, {20, 20});
      // The remainder keeps the index valid when there are fewer than 200 icons; some are then
      // drawn more than once.
      ui::paint_icon_with_state(p, r, ui::Icon(i % ui::kIconCount), 0);
    }
  };
  draw_all();  // fills the cache
  for (auto _ : state) {
    // Without this the layer would grow by 200 icons an iteration, and later iterations would
    // measure a longer list.
    ctx.layers().clear();
    draw_all();
    benchmark::DoNotOptimize(ctx.layers().total());
  }
  ctx.end_frame();
}
BENCHMARK(BM_CachedIcons200)->Unit(benchmark::kMicrosecond);

}  // namespace
