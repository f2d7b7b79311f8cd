// The ribbon frame: its geometry, the contextual tabs and the theme colours.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/testing/execute_text.h"
#include "interface_fonts.h"
#include "toolkit/paint.h"
#include "toolkit/ui.h"
#include "ui/panel_views.h"
#include "ui/ribbon/ribbon_frame.h"
#include "ui/theme/palette.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// The top of what the title bar and the ribbon leave for the rest.
float chrome_bottom(GuiState& state, float width, float pixels_per_point) {
  // A new context for each call, so no layout remembered from one width or density reaches the
  // next measurement.
  tk::Context ctx{testing::interface_test_fonts()};
  install_visuals(ctx, false);
  tk::RawInput in;
  in.screen_rect = painter::Rect{{0, 0}, {width, 800}};
  in.native_pixels_per_point = pixels_per_point;
  // No chrome height is negative, so a frame whose callback never ran fails the comparison instead
  // of passing by chance.
  float bottom = -1;
  ctx.run(in, [&](tk::Context& c) {
    // Each call takes its strip off the top of the available rectangle, so what is left starts at
    // the sum of the two heights: 38 + 126 = 164 with the ribbon open, 38 + 34 = 72 with it
    // collapsed.
    title_bar(ribbon_view(state), c);
    ribbon(ribbon_view(state), c);
    bottom = c.available_rect().min.y;
  });
  return bottom;
}

TEST(RibbonFrame, HeightsHoldAtEveryWidthAndDensity) {
  GuiState state = new_ui_state(engine::engine_new(), {});
  for (float width : {1440.0f, 1024.0f, 640.0f}) {
    for (float ppp : {1.0f, 2.0f}) {
      // One state serves all twelve measurements, so the flag is set before each instead of being
      // left as the last pass had it.
      state.ui.ribbon_collapsed = false;
      EXPECT_FLOAT_EQ(chrome_bottom(state, width, ppp), kTitleBarHeight + kRibbonHeight)
          << width << " " << ppp;
      state.ui.ribbon_collapsed = true;
      EXPECT_FLOAT_EQ(chrome_bottom(state, width, ppp), kTitleBarHeight + kRibbonCollapsedHeight)
          << width << " " << ppp;
    }
  }
  // The loop compares against the constants themselves and would follow a changed one. These lines
  // pin the values.
  EXPECT_EQ(kTitleBarHeight, 38);
  EXPECT_EQ(kRibbonHeight, 126);
  EXPECT_EQ(kRibbonCollapsedHeight, 34);
}

TEST(RibbonFrame, ContextualTabsFollowTheActiveCellAndTheSelectedChart) {
  GuiState state = new_ui_state(engine::engine_new(), {});
  using Names = std::vector<std::string>;
  EXPECT_EQ(contextual_tab_names(ribbon_view(state)), Names{}) << "no document";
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
  // The table covers B2:C3 and both corners count as inside. C4 is one row below it, D3 one column
  // to its right and A1 outside its top left corner, so an off-by-one in any bound shows up.
  struct Case {
    const char* cell;
    Names names;
  } cases[] = {{"C3", {"Table Design"}}, {"B2", {"Table Design"}}, {"C4", {}}, {"D3", {}}, {"A1", {}}};
  for (const Case& c : cases) {
    run("selection.set", {{"range", c.cell}});
    EXPECT_EQ(contextual_tab_names(ribbon_view(state)), c.names) << c.cell;
  }
  state.selected_chart = 12345;  // no chart has this id on the active sheet
  // The active cell is still A1 from the last case, so the table adds no tab and only the unknown
  // chart could. An id that isn't found must count as no chart.
  EXPECT_EQ(contextual_tab_names(ribbon_view(state)), Names{});
}

TEST(RibbonFrame, ThemeColoursOfTheActiveWorkbook) {
  GuiState state = new_ui_state(engine::engine_new(), {});
  // Read before any document exists, so these are the colours used without a workbook. A blank
  // document must give the same twelve.
  std::array<painter::PaintColor, 12> fallback = active_theme_colors(state.engine);
  EXPECT_EQ(fallback[0], painter::PaintColor::from_rgb(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(fallback[4], painter::PaintColor::from_rgb(0x15, 0x60, 0x82));  // accent1
  EXPECT_EQ(fallback[11], painter::PaintColor::from_rgb(0x96, 0x60, 0x7D));
  engine::create_blank_document(state.engine);
  EXPECT_EQ(active_theme_colors(state.engine), fallback);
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
    // Counted before the call, so that the check at the end proves the separator paints one shape
    // and nothing else.
    size_t before = ui.painter().shape_count();
    ribbon_group_separator(ui);
    EXPECT_EQ(ui.min_rect().width(), 13);
    EXPECT_EQ(ui.min_rect().height(), 72);
    for (const painter::ShapeWithClip& s : c.layers().list(tk::LayerId::background()))
      if (const auto* seg = std::get_if<painter::SegmentShape>(&s.shape.v)) lines.push_back(*seg);
    EXPECT_EQ(ui.painter().shape_count(), before + 1);
  });
  ASSERT_EQ(lines.size(), 1u);
  // The separator takes 13 x 72 from the corner (100, 10). Its line is 60 long, leaving 6 above
  // and below: 10 + 6 = 16 and 10 + 66 = 76. Across, the middle is 100 + 6.5 = 106.5.
  EXPECT_FLOAT_EQ(lines[0].a.y, 16);
  EXPECT_FLOAT_EQ(lines[0].b.y, 76);
  // The tolerance accepts 106 to 107, so a line moved onto a nearby pixel still passes.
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
      title_bar(ribbon_view(state), c);
      ribbon(ribbon_view(state), c);
      // Cleared in each frame so that the result describes the last one. Without it the maximum
      // would keep the position from before the scrolling.
      right = 0;
      // Only clickable widgets below the title bar and the tab strip count, so the tabs themselves
      // don't affect the result.
      for (const tk::WidgetRect& w : c.frame_widgets())
        if (w.sense.click && w.rect.min.y > kTitleBarHeight + kRibbonStripHeight)
          right = std::max(right, w.rect.max.x);
    });
  };
  // Two frames without input come first, so the wheel meets a ribbon that is already laid out.
  frame({});
  frame({});
  const painter::Vec2 body{width / 2, kTitleBarHeight + kRibbonStripHeight + 40};
  // Each wheel step is a frame of its own and puts the pointer over the group row first. The wheel
  // turns vertically, yet the row is expected to move sideways. Sixty steps ask for 7200 in total,
  // to run the row to its end.
  for (int i = 0; i < wheel_steps; ++i) frame({tk::PointerMovedEvent{body}, tk::ScrollEvent{{0, -120}, {}}});
  // One more frame without input, so that the measured positions include the last wheel step.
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
        // At a width of 640 the last control has to end at 630.5 or further left; the half point
        // absorbs rounding. The check after it proves that the wheel moved the row at all.
        EXPECT_LE(scrolled, width - 10 + 0.5f) << tab << " at " << width << " px, " << ppp << " px/pt";
        EXPECT_LT(scrolled, unscrolled) << tab;
      }
    }
  }
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

// What one frame of the title bar leaves behind. `rects` is empty when no bar was drawn, and
// `commands` holds what the frame asked of the window.
struct TitleFrame {
  std::optional<TitleDragRects> rects;
  std::vector<tk::ViewportCommand> commands;
};

// One frame of the title bar at `width` points with `events`.
TitleFrame title_frame(tk::Context& ctx, GuiState& state, float width, double time,
                       std::vector<tk::Event> events = {}) {
  tk::RawInput in;
  in.screen_rect = painter::Rect{{0, 0}, {width, 800}};
  in.time = time;
  in.events = std::move(events);
  tk::FullOutput out = ctx.run(in, [&](tk::Context& c) { title_bar(ribbon_view(state), c); });
  return {title_drag_rects(ctx), out.platform.commands};
}

// Tells whether a press at `p` would move the window: inside the area and in none of the holes.
// Rectangles include their min edge and exclude their max edge, so in a bar 640 wide and 38 high
// (0, 0) drags while (640, 19) and (0, 38) don't.
bool drags_at(const TitleDragRects& r, painter::Vec2 p) {
  if (!(p.x >= r.area.min.x && p.x < r.area.max.x && p.y >= r.area.min.y && p.y < r.area.max.y)) return false;
  for (const painter::Rect& hole : r.holes)
    if (p.x >= hole.min.x && p.x < hole.max.x && p.y >= hole.min.y && p.y < hole.max.y) return false;
  return true;
}

// A whole click within one frame. The move comes first, so the pointer is already at `p` when the
// button goes down.
std::vector<tk::Event> click_at(painter::Vec2 p) {
  return {tk::PointerMovedEvent{p}, tk::PointerButtonEvent{p, tk::PointerButton::Primary, true, {}},
          tk::PointerButtonEvent{p, tk::PointerButton::Primary, false, {}}};
}

TEST(TitleBarDrag, TheBarDragsExceptOverItsControls) {
  GuiState state = new_ui_state(engine::engine_new(), {});
  engine::create_blank_document(state.engine);
  tk::Context ctx{testing::interface_test_fonts()};
  install_visuals(ctx, false);
  for (float width : {1440.0f, 640.0f}) {
    // The result of the first frame at each width is dropped, so the rectangles checked come from
    // a bar already laid out once at that width.
    title_frame(ctx, state, width, 0);
    TitleFrame f = title_frame(ctx, state, width, 0.1);
    ASSERT_TRUE(f.rects) << width;
    EXPECT_EQ(f.rects->area, (painter::Rect{{0, 0}, {width, kTitleBarHeight}})) << width;
    // Every control of the bar is a hole: the toolbar's buttons on the left,
    // the command strip on the right.
    ASSERT_GE(f.rects->holes.size(), 2u);
    // Holes are sorted by the half their centre lies in, and each side keeps its edge nearest the
    // middle. A side without holes keeps its starting value and fails the checks after the loop.
    float left_end = 0, right_start = width;
    for (const painter::Rect& hole : f.rects->holes) {
      EXPECT_FALSE(drags_at(*f.rects, hole.center())) << width;
      if (hole.center().x < width / 2)
        left_end = std::max(left_end, hole.max.x);
      else
        right_start = std::min(right_start, hole.min.x);
    }
    EXPECT_GT(left_end, 100) << "the toolbar's buttons";
    EXPECT_LT(right_start, width) << "the command strip";
    // A height of 19 is the middle of the 38 high bar. The points 2 beyond each group of controls
    // must drag; those just below the bar or past its right edge must not.
    struct Case {
      painter::Vec2 at;
      bool drags;
    } cases[] = {{{width / 2, 19}, true},  // the document title
                 {{left_end + 2, 19}, true},
                 {{right_start - 2, 19}, true},
                 {{width / 2, kTitleBarHeight + 1}, false},
                 {{width + 1, 19}, false}};
    for (const Case& c : cases) EXPECT_EQ(drags_at(*f.rects, c.at), c.drags) << width << " " << c.at.x;
  }
}

TEST(TitleBarDrag, NoTitleBarNoDragArea) {
  tk::Context ctx{testing::interface_test_fonts()};
  tk::RawInput in;
  in.screen_rect = painter::Rect{{0, 0}, {800, 600}};
  ctx.run(in, [](tk::Context&) {});
  // The result must be empty, not a rectangle of size zero, when no title bar was drawn in the
  // frame.
  EXPECT_FALSE(title_drag_rects(ctx));
}

TEST(TitleBarDrag, DoubleClickOnTheBarTogglesMaximised) {
  GuiState state = new_ui_state(engine::engine_new(), {});
  engine::create_blank_document(state.engine);
  tk::Context ctx{testing::interface_test_fonts()};
  install_visuals(ctx, false);
  auto toggles = [](const TitleFrame& f) {
    return std::count_if(f.commands.begin(), f.commands.end(), [](const tk::ViewportCommand& c) {
      return c.kind == tk::ViewportCommand::Kind::ToggleMaximize;
    });
  };
  TitleFrame first = title_frame(ctx, state, 1024, 0);
  const painter::Vec2 title{512, 19};
  // The times decide what pairs up: the click at 1.1 follows the one at 1.0 closely enough to make
  // a double click, while the one at 3.0 comes 1.9 s later and starts afresh.
  EXPECT_EQ(toggles(title_frame(ctx, state, 1024, 1.0, click_at(title))), 0) << "a single click";
  EXPECT_EQ(toggles(title_frame(ctx, state, 1024, 1.1, click_at(title))), 1) << "the second click";
  EXPECT_EQ(toggles(title_frame(ctx, state, 1024, 3.0, click_at(title))), 0);
  // A double-click on a toolbar button is that button's, not the bar's.
  ASSERT_TRUE(first.rects && !first.rects->holes.empty());
  const painter::Vec2 button = first.rects->holes.front().center();
  // Two seconds after the last click on the bar, so it can't pair with that one. The next click
  // follows after 0.1 s, which on the bar itself would toggle.
  title_frame(ctx, state, 1024, 5.0, click_at(button));
  EXPECT_EQ(toggles(title_frame(ctx, state, 1024, 5.1, click_at(button))), 0);
}

}  // namespace
}  // namespace ui
