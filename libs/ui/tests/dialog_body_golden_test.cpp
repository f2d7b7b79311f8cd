// The dialog bodies painted offscreen through the GPU renderer at one and two
// pixels per point and compared with reference images. Run with
// VARNELL_UPDATE_GOLDENS=1 to rewrite them.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>

#include "engine/document.h"
#include "engine/execution.h"
#include "engine/testing/execute_text.h"
#include "golden_images.h"
#include "interface_fonts.h"
#include "painter_gl/offscreen_context.h"
#include "painter_gl/renderer.h"
#include "toolkit/area.h"
#include "ui/dialogs/bodies/bodies.h"
#include "ui/dialogs/window.h"
#include "ui/gui_state.h"
#include "ui/theme/palette.h"
#include "ui/ui_effects.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// Creates the offscreen context once, on the first call, and keeps the outcome: a failed creation
// leaves null and every later call returns false without trying again. The context is released
// from its owner so that the raw pointer stays valid for the rest of the process. It is made
// current again on each call.
bool body_gl_ready() {
  static painter_gl::OffscreenContext* shared = [] {
    auto ctx = painter_gl::OffscreenContext::create();
    return ctx ? std::move(*ctx).release() : nullptr;
  }();
  return shared && shared->make_current();
}

// Paints the open dialog of the state into an image. Each call builds its own toolkit context and
// renderer, so no layout or texture from an earlier picture can leak into this one. An OpenGL
// context must already be current, which the fixtures see to.
painter::PixelImage render_dialog_body(GuiState& state, float ppp, bool dark) {
  tk::Context ctx(testing::interface_test_fonts());
  install_visuals(ctx, dark);
  tk::RawInput in;
  in.screen_rect = painter::Rect{{0, 0}, {620, 620}};
  in.native_pixels_per_point = ppp;
  // Areas learn their size in a frame and are placed by it in the next.
  tk::FullOutput out;
  for (int i = 1; i <= 3; ++i) {
    in.time = i;
    tk::FullOutput frame = ctx.run(in, [&](tk::Context& c) { show_dialog_window(state, c); });
    // Each frame reports only the texture changes it made, but only the last frame is painted. The
    // changes gathered so far are merged with the new ones, older first, and handed on; otherwise
    // a texture sent in frame 1 would be missing from the picture.
    painter::texture_changes_merge(out.textures, std::move(frame.textures));
    frame.textures = std::move(out.textures);
    out = std::move(frame);
  }
  // The screen is 620 points square, so the image is 620 pixels wide at density 1 and 1240 at
  // density 2. The target must have this same size for painting and reading back to agree.
  std::array<uint32_t, 2> px{uint32_t(std::lround(620 * ppp)), uint32_t(std::lround(620 * ppp))};
  auto renderer = painter_gl::Renderer::create();
  EXPECT_TRUE(renderer.ok());
  painter_gl::OffscreenTarget target(px[0], px[1]);
  EXPECT_TRUE(target.complete());
  target.bind();
  (*renderer)->apply_changes(out.textures);
  (*renderer)->paint(out.meshes, out.pixels_per_point, px, ui_palette(ctx).window_bg);
  return painter_gl::Renderer::read_pixels(px);
}

void golden_run(GuiState& state, const char* id, Json params) {
  ASSERT_TRUE(engine::engine_execute_text(state.engine, id, std::move(params))) << id;
}

// A small sheet every body can show something of: sales in A1:B5 with a
// chart and two conditional formats.
GuiState golden_state() {
  // Every case starts from this same content, so a change to the cells, rules or selection here
  // can alter many reference images at once.
  GuiState state = new_ui_state(engine::engine_new(), {});
  engine::create_blank_document(state.engine);
  const char* rows[][2] = {{"Month", "Sales"}, {"Jan", "10"}, {"Feb", "14"}, {"Mar", "9"}, {"Apr", "17"}};
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 2; ++c)
      golden_run(state, "cell.set",
                 {{"cell", std::string(1, char('A' + c)) + std::to_string(r + 1)}, {"input", rows[r][c]}});
  // Of the sales 10, 14, 9 and 17, the rule "greater than 12" picks out 14 and 17. The second rule
  // covers two separate areas, so the rule list has to show a range with a comma.
  golden_run(state, "home.conditionalFormat",
             {{"range", "B2:B5"}, {"rule", {{"type", "cellIs"}, {"operator", "greater"}, {"value", 12}}}});
  golden_run(state, "home.conditionalFormat", {{"range", "A2:A5,B2"}, {"rule", {{"type", "colorScale"}}}});
  golden_run(state, "selection.set", {{"range", "A1:B5"}});
  return state;
}

// The parameter is the pixel density. Skipping in SetUp keeps the test body from running, so a
// machine without OpenGL reports a skip and no image is compared.
struct BodyGoldens : ::testing::TestWithParam<float> {
  void SetUp() override {
    if (!body_gl_ready()) GTEST_SKIP() << "no offscreen OpenGL";
  }
};

// Has no parameter, so its test runs once and not once per density.
struct BodyGoldensDark : ::testing::Test {
  void SetUp() override {
    if (!body_gl_ready()) GTEST_SKIP() << "no offscreen OpenGL";
  }
};

// Each body in the scheme at the density, compared with its reference.
void compare_each_body(float ppp, bool dark) {
  // The params go to open_dialog, as a command would pass them; fill then edits the opened dialog
  // as a person's input would. A null fill paints the dialog exactly as it opened.
  struct Case {
    const char* id;
    Json params;
    std::function<void(GuiState&, Dialog&)> fill;
  };
  const Case cases[] = {
      {"solver", Json::object(),
       [](GuiState&, Dialog& d) {
         d.values["objective"] = "B6";
         d.values["variables"] = "B2:B5";
         d.values["constraints"] = {"B2:B5 <= 20", "B2 int"};
         d.values["method"] = "simplex";
       }},
      {"solverResults",
       Json{{"message", "Solver found a solution. All constraints and optimality conditions are satisfied."},
            {"changed", true},
            {"values", {{"B2", 20}}}},
       nullptr},
      {"insertPicture", Json{{"placement", "cell"}},
       [](GuiState&, Dialog& d) {
         d.values["path"] = "/home/ann/cat.png";
         d.values["alt"] = "cat.png";
       }},
      {"analysisToolPak", Json::object(), [](GuiState&, Dialog& d) { d.values["pick"] = "histogram"; }},
      {"analysisToolPak", Json{{"tool", "regression"}}, nullptr},
      {"manageRules", Json::object(), nullptr},
      {"insertFunction", Json::object(),
       [](GuiState&, Dialog& d) {
         d.search = "sum";
         d.selected = 0;
       }},
      {"recommendedCharts", Json::object(), nullptr},
      {"selectData", Json::object(), nullptr},
      {"formatCells", Json{{"tab", "Number"}},
       [](GuiState&, Dialog& d) {
         d.values["nf"] = {{"cat", "Number"}, {"dec", 2}, {"th", true}, {"neg", 4}};
       }},
      {"formatCells", Json{{"tab", "Border"}},
       [](GuiState&, Dialog& d) {
         d.values["style"]["borders"]["top"] = {{"style", "Medium"}, {"color", "Auto"}};
         d.values["style"]["borders"]["left"] = {{"style", "MediumDashed"}, {"color", "Auto"}};
       }},
  };
  for (const Case& c : cases) {
    GuiState state = golden_state();
    Json params = c.params;
    if (std::string_view(c.id) == "selectData") {
      // Select Data opens only for an existing chart. One is made from the selected A1:B5, and the
      // value the command returns for it is passed on as the parameter.
      auto chart = engine::engine_execute_text(state.engine, "insert.chart", Json::object());
      ASSERT_TRUE(chart);
      params["chart"] = (*chart)["chart"];
    }
    // Format Cells samples the active cell: a number for it to format.
    if (std::string_view(c.id) == "formatCells") golden_run(state, "selection.set", {{"range", "B4"}});
    open_dialog(state, c.id, params);
    ASSERT_TRUE(state.dialog) << c.id;
    if (c.fill) c.fill(state, *state.dialog);
    painter::PixelImage img = render_dialog_body(state, ppp, dark);
    // Two ids occur twice, so the name needs more than the id. The regression form gets "_form"
    // and the format tabs get their tab, giving for example
    // dialog_body_formatCells_Border_dark_1x. A further case with a repeated id needs its own mark
    // here, or both would share one reference image.
    std::string name = std::string("dialog_body_") + c.id;
    if (c.params.contains("tool")) name += "_form";
    if (c.params.contains("tab")) name += "_" + c.params["tab"].get<std::string>();
    testing::compare_with_golden(img, name + (dark ? "_dark" : "") + (ppp == 1 ? "_1x" : "_2x"));
  }
}

TEST_P(BodyGoldens, EachBody) { compare_each_body(GetParam(), false); }

// The dark scheme once, at one pixel per point: its colours, not its density.
TEST_F(BodyGoldensDark, EachBody) { compare_each_body(1, true); }

// A density other than 1 is named "_2x" above, so a third value here would need a suffix of its
// own.
INSTANTIATE_TEST_SUITE_P(Densities, BodyGoldens, ::testing::Values(1.0f, 2.0f));

}  // namespace
}  // namespace ui
