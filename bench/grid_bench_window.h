// A headless window showing only the grid widget over one workbook, for
// benchmarks of grid frames: embedded interface fonts, one pixel per point,
// a frame every sixtieth of a second.

#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/document.h"
#include "engine/engine.h"
#include "interface_fonts.h"
#include "toolkit/area.h"
#include "ui/grid/grid_widget.h"
#include "ui/theme/palette.h"

namespace bench {

struct GridBenchWindow {
  tk::Context ctx{ui::testing::interface_test_fonts()};
  engine::Engine engine = engine::engine_new();
  ui::grid::GridState grid;
  std::optional<std::pair<std::string, std::string>> message_box;
  std::optional<std::pair<std::string, double>> toast;
  // Runs the commands of object gestures; none when empty.
  std::function<core::Result<nlohmann::json>(std::string_view, const nlohmann::json&)> dispatch;
  double time = 1;
  painter::Vec2 size;

  GridBenchWindow(model::Workbook wb, painter::Vec2 window) : size(window) {
    ui::install_visuals(ctx, false);
    engine::add_document(engine, engine::document_new(std::move(wb), std::nullopt, "Bench"));
  }

  tk::RawInput input(std::vector<tk::Event> events = {}) {
    tk::RawInput in;
    in.screen_rect = painter::Rect{{0, 0}, size};
    in.native_pixels_per_point = 1;
    in.time = time;
    time += 1.0 / 60;
    in.events = std::move(events);
    return in;
  }

  tk::FullOutput frame(std::vector<tk::Event> events = {}) {
    return ctx.run(input(std::move(events)), [&](tk::Context& c) {
      tk::Panel::central().frame(tk::Frame::none()).show(c, [&](tk::Ui& ui) {
        ui::grid::GridHost host{engine,  false, true, false, true, &message_box, &toast, nullptr,
                                false,   {},    {},   {},    {},   {},           {},     {}};
        host.dispatch = dispatch;
        ui::grid::grid_widget(grid, host, ui);
      });
    });
  }

  // Times whole frames once three have settled the caches; `grid_ms` is the
  // grid widget's own share.
  void time_frames(benchmark::State& state) {
    for (int i = 0; i < 3; ++i) frame();
    double grid_ms = 0;
    for (auto _ : state) {
      tk::FullOutput out = frame();
      benchmark::DoNotOptimize(out.meshes.data());
      grid_ms += grid.grid_ms;
    }
    state.counters["grid_ms"] = grid_ms / double(state.iterations());
  }
};

}  // namespace bench
