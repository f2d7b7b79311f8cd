// The interface's two frame passes, headless, with nothing changing: the
// logic pass (number locale, fonts, theme, scale, close step) and the drawing
// pass over the panels that exist, without the grid. The target is well
// under a millisecond of CPU per frame.

#include <benchmark/benchmark.h>

#include "engine/document.h"
#include "interface_fonts.h"
#include "sysfonts/system_fonts.h"
#include "ui/frame_passes.h"

namespace {

void BM_IdleInterfaceFrame(benchmark::State& bench) {
  sysfonts::build_font_list_now({});
  ui::GuiState state = ui::new_ui_state(engine::engine_new(), {});
  state.install_fonts = [](bool, const std::vector<std::string>&) {
    return ui::testing::interface_test_fonts();
  };
  engine::create_blank_document(state.engine);
  tk::Context ctx(ui::testing::interface_test_fonts());
  double t = 0;
  auto frame = [&] {
    ui::before_frame(state, ctx, {});
    tk::RawInput in;
    in.screen_rect = painter::Rect{{0, 0}, {1600, 900}};
    in.native_pixels_per_point = 1;
    in.time = t += 1.0 / 60;
    ctx.begin_frame(std::move(in));
    bool drawn = ui::update_frame(state, ctx);
    benchmark::DoNotOptimize(drawn);
    return ctx.end_frame();
  };
  for (int i = 0; i < 4; ++i) frame();  // the fonts settle
  for (auto _ : bench) benchmark::DoNotOptimize(frame().shape_count);
}
BENCHMARK(BM_IdleInterfaceFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
