// The ribbon frame: its geometry, the contextual tabs and the theme colours.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "engine/execution.h"
#include "interface_fonts.h"
#include "toolkit/paint.h"
#include "ui/ribbon/ribbon_frame.h"
#include "ui/theme/palette.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// The top of what the title bar and the ribbon leave for the rest.
float chrome_bottom(GuiState& state, float width, float pixels_per_point) {
  tk::Context ctx{testing::interface_test_fonts()};
  install_visuals(ctx, false);
  tk::RawInput in;
  in.screen_rect = painter::Rect{{0, 0}, {width, 800}};
  in.native_pixels_per_point = pixels_per_point;
  float bottom = -1;
  ctx.run(in, [&](tk::Context& c) {
    title_bar(state, c);
    ribbon(state, c);
    bottom = c.available_rect().min.y;
  });
  return bottom;
}

TEST(RibbonFrame, HeightsHoldAtEveryWidthAndDensity) {
  GuiState state = new_ui_state(engine::engine_new(), {});
  for (float width : {1440.0f, 1024.0f, 640.0f}) {
    for (float ppp : {1.0f, 2.0f}) {
      state.ui.ribbon_collapsed = false;
      EXPECT_FLOAT_EQ(chrome_bottom(state, width, ppp), kTitleBarHeight + kRibbonHeight)
          << width << " " << ppp;
      state.ui.ribbon_collapsed = true;
      EXPECT_FLOAT_EQ(chrome_bottom(state, width, ppp), kTitleBarHeight + kRibbonCollapsedHeight)
          << width << " " << ppp;
    }
  }
  EXPECT_EQ(kTitleBarHeight, 38);
  EXPECT_EQ(kRibbonHeight, 126);
  EXPECT_EQ(kRibbonCollapsedHeight, 34);
}

TEST(RibbonFrame, ContextualTabsFollowTheActiveCellAndTheSelectedChart) {
  GuiState state = new_ui_state(engine::engine_new(), {});
  using Names = std::vector<std::string>;
  EXPECT_EQ(contextual_tab_names(state), Names{}) << "no document";
  engine::create_blank_document(state.engine);
  auto run = [&](std::string_view id, Json params) {
    auto r = engine::engine_execute_text(state.engine, id, std::move(params));
    EXPECT_TRUE(r) << id << ": " << (r ? "" : r.error());
  };
  run("cell.set", {{"cell", "B2"}, {"input", "Name"}});
  run("cell.set", {{"cell", "C2"}, {"input", "Value"}});
  run("cell.set", {{"cell", "B3"}, {"input", "a"}});
  run("cell.set", {{"cell", "C3"}, {"input", "1"}});
  run("insert.table", {{"range", "B2:C3"}, {"header", true}});
  struct Case {
    const char* cell;
    Names names;
  } cases[] = {{"C3", {"Table Design"}}, {"B2", {"Table Design"}}, {"C4", {}}, {"D3", {}}, {"A1", {}}};
  for (const Case& c : cases) {
    run("selection.set", {{"range", c.cell}});
    EXPECT_EQ(contextual_tab_names(state), c.names) << c.cell;
  }
  state.selected_chart = 12345;  // no chart has this id on the active sheet
  EXPECT_EQ(contextual_tab_names(state), Names{});
}

TEST(RibbonFrame, ThemeColoursOfTheActiveWorkbook) {
  GuiState state = new_ui_state(engine::engine_new(), {});
  std::array<painter::PaintColor, 12> fallback = active_theme_colors(state);
  EXPECT_EQ(fallback[0], painter::PaintColor::from_rgb(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(fallback[4], painter::PaintColor::from_rgb(0x15, 0x60, 0x82));  // accent1
  EXPECT_EQ(fallback[11], painter::PaintColor::from_rgb(0x96, 0x60, 0x7D));
  engine::create_blank_document(state.engine);
  EXPECT_EQ(active_theme_colors(state), fallback);
}

TEST(RibbonFrame, GroupSeparatorIsACentredLine) {
  tk::Context ctx{testing::interface_test_fonts()};
  install_visuals(ctx, false);
  tk::RawInput in;
  in.screen_rect = painter::Rect{{0, 0}, {400, 200}};
  std::vector<painter::SegmentShape> lines;
  ctx.run(in, [&](tk::Context& c) {
    tk::Ui ui(c, tk::LayerId::background(), tk::Id::make("t"), painter::Rect{{100, 10}, {400, 200}},
              c.screen_rect(), tk::Direction::LeftToRight);
    size_t before = ui.painter().shape_count();
    ribbon_group_separator(ui);
    EXPECT_EQ(ui.min_rect().width(), 13);
    EXPECT_EQ(ui.min_rect().height(), 72);
    for (const painter::ShapeWithClip& s : c.layers().list(tk::LayerId::background()))
      if (const auto* seg = std::get_if<painter::SegmentShape>(&s.shape.v)) lines.push_back(*seg);
    EXPECT_EQ(ui.painter().shape_count(), before + 1);
  });
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_FLOAT_EQ(lines[0].a.y, 16);
  EXPECT_FLOAT_EQ(lines[0].b.y, 76);
  EXPECT_NEAR(lines[0].a.x, 106.5f, 0.5f);
  EXPECT_EQ(lines[0].stroke.color, light_palette().separator);
}

}  // namespace
}  // namespace ui

#include "ui/ribbon/ribbon_tabs.h"

namespace ui {
namespace {

// The right edge of the rightmost control of the ribbon body, after some
// wheel steps over it.
float rightmost_after_scrolling(GuiState& state, float width, float ppp, int wheel_steps) {
  tk::Context ctx{testing::interface_test_fonts()};
  install_visuals(ctx, false);
  double t = 0;
  float right = 0;
  auto frame = [&](std::vector<tk::Event> events) {
    tk::RawInput in;
    in.screen_rect = painter::Rect{{0, 0}, {width, 800}};
    in.native_pixels_per_point = ppp;
    in.time = t += 0.1;
    in.events = std::move(events);
    ctx.run(in, [&](tk::Context& c) {
      title_bar(state, c);
      ribbon(state, c);
      right = 0;
      for (const tk::WidgetRect& w : c.frame_widgets())
        if (w.sense.click && w.rect.min.y > kTitleBarHeight + kRibbonStripHeight) right = std::max(right, w.rect.max.x);
    });
  };
  frame({});
  frame({});
  const painter::Vec2 body{width / 2, kTitleBarHeight + kRibbonStripHeight + 40};
  for (int i = 0; i < wheel_steps; ++i) frame({tk::PointerMovedEvent{body}, tk::ScrollEvent{{0, -120}, {}}});
  frame({});
  return right;
}

TEST(RibbonFrame, NarrowWindowsScrollTheGroupRowToItsLastGroup) {
  for (const char* tab : {"Home", "Insert", "Formulas"}) {
    for (float width : {640.0f, 1024.0f}) {
      for (float ppp : {1.0f, 2.0f}) {
        GuiState state = new_ui_state(engine::engine_new(), {});
        engine::create_blank_document(state.engine);
        state.ui.ribbon_tab = tab;
        const float unscrolled = rightmost_after_scrolling(state, width, ppp, 0);
        if (unscrolled <= width - 10) continue;  // the tab fits: nothing to scroll
        const float scrolled = rightmost_after_scrolling(state, width, ppp, 60);
        EXPECT_LE(scrolled, width - 10 + 0.5f) << tab << " at " << width << " px, " << ppp << " px/pt";
        EXPECT_LT(scrolled, unscrolled) << tab;
      }
    }
  }
}

}  // namespace
}  // namespace ui
