// The task pane's bodies and the More info window painted offscreen at one
// and two pixels per point, light and dark, and compared with reference
// images. Run with VARNELL_UPDATE_GOLDENS=1 to rewrite them.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/testing/execute_text.h"
#include "golden_images.h"
#include "interface_fonts.h"
#include "model/chart.h"
#include "model/comments.h"
#include "model/workbook.h"
#include "painter_gl/offscreen_context.h"
#include "painter_gl/renderer.h"
#include "ui/about/about_box.h"
#include "ui/about/more_info_window.h"
#include "ui/grid/grid_state.h"
#include "ui/gui_state.h"
#include "ui/panel_views.h"
#include "ui/panes/task_pane.h"
#include "ui/theme/palette.h"

namespace ui {
namespace pane_golden_test {

using Json = nlohmann::json;

// The context is created on the first call and kept in a static pointer for the rest of the
// process. If creation fails the pointer stays null, so later calls return false without trying
// again. It is made current on every call, because the drawing code below works on whatever
// context is current.
bool pane_gl_ready() {
  static painter_gl::OffscreenContext* shared = [] {
    auto ctx = painter_gl::OffscreenContext::create();
    return ctx ? std::move(*ctx).release() : nullptr;
  }();
  return shared && shared->make_current();
}

// Runs the interface code without a window and returns its pixels. The caller must have had true
// from pane_gl_ready first. `before` runs once, ahead of the first frame, to put state into the
// context; `draw` runs in each frame.
painter::PixelImage render_frames(painter::Vec2 size, float ppp, bool dark,
                                  const std::function<void(tk::Context&)>& before,
                                  const std::function<void(tk::Context&)>& draw) {
  tk::Context ctx(testing::interface_test_fonts());
  install_visuals(ctx, dark);
  before(ctx);
  tk::RawInput in;
  in.screen_rect = painter::Rect{{0, 0}, size};
  in.native_pixels_per_point = ppp;
  tk::FullOutput out;
  // The three frames share one context, so what a frame stores there reaches the next. Only the
  // third frame's meshes are painted.
  for (int i = 1; i <= 3; ++i) {
    in.time = i;
    tk::FullOutput frame = ctx.run(in, draw);
    // Each frame reports only its own texture changes, and the renderer is created after the loop.
    // The changes are therefore gathered in order and handed on with the newest frame; keeping
    // just the last frame's would lose textures uploaded in the first.
    painter::texture_changes_merge(out.textures, std::move(frame.textures));
    frame.textures = std::move(out.textures);
    out = std::move(frame);
  }
  // Points become whole pixels here: the 360 by 440 pane at two pixels per point gives an image of
  // 720 by 880.
  std::array<uint32_t, 2> px{uint32_t(std::lround(size.x * ppp)), uint32_t(std::lround(size.y * ppp))};
  auto renderer = painter_gl::Renderer::create();
  EXPECT_TRUE(renderer.ok());
  painter_gl::OffscreenTarget target(px[0], px[1]);
  EXPECT_TRUE(target.complete());
  target.bind();
  (*renderer)->apply_changes(out.textures);
  (*renderer)->paint(out.meshes, out.pixels_per_point, px, ui_palette(ctx).window_bg);
  return painter_gl::Renderer::read_pixels(px);
}

// A sheet with something for every pane: two watches, three comments (one
// resolved, one answered), a chart and two shapes.
GuiState pane_golden_state() {
  GuiState state = new_ui_state(engine::engine_new(), {});
  engine::create_blank_document(state.engine);
  // A failed command leaves only this lambda, so the remaining commands still run and the failure
  // is reported under the command's id.
  auto run = [&](const char* id, Json p) { ASSERT_TRUE(engine::engine_execute_text(state.engine, id, std::move(p))) << id; };
  run("cell.set", {{"cell", "A1"}, {"input", "Month"}});
  run("cell.set", {{"cell", "B1"}, {"input", "Sales"}});
  run("cell.set", {{"cell", "A2"}, {"input", "Jan"}});
  run("cell.set", {{"cell", "B2"}, {"input", "120"}});
  run("cell.set", {{"cell", "A3"}, {"input", "Feb"}});
  run("cell.set", {{"cell", "B3"}, {"input", "=B2*1.5"}});
  run("formulas.watchWindow", {{"add", "Sheet1!B2"}});
  run("formulas.watchWindow", {{"add", "Sheet1!B3"}});
  engine::Document& doc = state.engine.documents[state.engine.active];
  // The comments, chart and shapes are put straight into a copy of the workbook, not through
  // commands. The copy replaces the document's workbook at the end, and the version is raised to
  // mark the change.
  auto book = std::make_shared<model::Workbook>(*doc.workbook);
  model::Sheet& sheet = *model::sheet_mut(*book, 0);
  auto comment = [](const char* author, const char* text, bool resolved) {
    model::Comment c;
    c.author = author;
    c.text = text;
    c.threaded = true;
    c.resolved = resolved;
    return c;
  };
  model::Comment open = comment("Ann", "Check the February figure.", false);
  open.replies.push_back({"Ben", "It includes the returns."});
  model::Comment resolved = comment("Ben", "Source: the monthly report.", true);
  model::Comment later = comment("Ann", "Add March when it is in.", false);
  // Keys are row, then column, counted from zero: {2, 1} is B3, the February figure its text
  // speaks of.
  sheet.comments[{2, 1}] = open;
  sheet.comments[{0, 0}] = resolved;
  sheet.comments[{5, 0}] = later;
  model::Chart chart;
  // Object ids tie this sheet to the cases in EachPane: the chart is 1, and shapes 2 and 3 are
  // selected for the selection and formatShape panes. Change them together.
  chart.id = 1;
  chart.anchor.width = 300;
  chart.anchor.height = 200;
  chart.legend = model::LegendPos::Bottom;
  model::Series sales;
  sales.name = "Sales";
  sales.categories = "Sheet1!$A$2:$A$3";
  sales.values = "Sheet1!$B$2:$B$3";
  chart.series.push_back(sales);
  sheet.charts.push_back(chart);
  for (uint32_t id : {2u, 3u}) {
    model::Shape shape;
    shape.id = id;
    shape.anchor.width = 120;
    shape.anchor.height = 60;
    sheet.shapes.push_back(shape);
  }
  doc.workbook = book;
  ++doc.version;
  return state;
}

class PaneGoldens : public ::testing::TestWithParam<std::tuple<float, bool>> {};

TEST_P(PaneGoldens, EachPane) {
  if (!pane_gl_ready()) GTEST_SKIP() << "no offscreen OpenGL context";
  const auto [ppp, dark] = GetParam();
  const std::string suffix = std::string(dark ? "_dark" : "_light") + (ppp == 1 ? "_1x" : "_2x");
  struct Case {
    const char* kind;
    std::optional<uint32_t> selected;
    std::vector<const char*> open_sections;
  } cases[] = {{"watch", {}, {}},
               {"selection", 2, {}},
               {"comments", {}, {}},
               {"formatChart", 1, {"Chart Type", "Legend"}},
               {"formatShape", 3, {}}};
  for (const Case& c : cases) {
    // Each pane gets a newly built state, so nothing one pane changes can show in the next image.
    GuiState state = pane_golden_state();
    state.grid.selected_object = c.selected;
    state.task_pane = c.kind;
    painter::PixelImage img = render_frames(
        {360, 440}, ppp, dark,
        [&](tk::Context& ctx) {
          // A section is opened by storing true under its id before the first frame. The titles in
          // the case must match the pane's own exactly, or the section stays as it was.
          for (const char* title : c.open_sections)
            ctx.data().insert_temp(tk::Id::make("task_pane.section").with(std::string_view(title)), true);
        },
        [&](tk::Context& ctx) { task_pane(pane_view(state), ctx); });
    testing::compare_with_golden(img, std::string("pane_") + c.kind + suffix);
  }
}

TEST_P(PaneGoldens, MoreInfoWindow) {
  if (!pane_gl_ready()) GTEST_SKIP() << "no offscreen OpenGL context";
  const auto [ppp, dark] = GetParam();
  const std::string suffix = std::string(dark ? "_dark" : "_light") + (ppp == 1 ? "_1x" : "_2x");
  // The request is made once before the frames; the drawing call then runs in all three.
  painter::PixelImage img = render_frames(
      {600, 400}, ppp, dark, [](tk::Context& ctx) { request_more_info(ctx); },
      [](tk::Context& ctx) { open_about_more_info(ctx); });
  testing::compare_with_golden(img, "more_info_window" + suffix);
}

// Two scales and two themes give four runs of each test, so the suite compares 20 pane images and
// 4 window images, with names such as pane_watch_light_1x.
INSTANTIATE_TEST_SUITE_P(Looks, PaneGoldens,
                         ::testing::Combine(::testing::Values(1.0f, 2.0f), ::testing::Values(false, true)));

}  // namespace pane_golden_test
}  // namespace ui
