// The outline gutter: where level buttons, toggles and bars go on both axes,
// what a click on each runs, and the click through the grid widget.

#include <gtest/gtest.h>

#include "grid_test_support.h"
#include "ui/grid/outline_gutter.h"

namespace ui::grid {
namespace {

using nlohmann::json;
using testing::GridWindow;

// The metrics are rebuilt from the sheet on each call, so groups, hidden lines and zoom must be in
// place before the viewport is made. The window is fixed at 800 by 600 points, and the scroll
// defaults to zero.
GridViewport viewport_of(const model::Sheet& sheet, ScrollOffset scroll = {}) {
  return grid_viewport_new(sheet, Rect{{0, 0}, {800, 600}}, scroll, build_grid_metrics(sheet));
}

// Copies the matching buttons in layout order. The tests rely on that order when they take
// `levels[0]` as the button of level 1.
std::vector<OutlineButton> buttons_of(const OutlineLayout& l, OutlineButton::Kind kind, bool rows) {
  std::vector<OutlineButton> out;
  for (const OutlineButton& b : l.buttons)
    if (b.kind == kind && b.rows == rows) out.push_back(b);
  return out;
}

TEST(OutlineGutter, NestedRowGroupsGiveOneLevelButtonPerLevelAndOneMore) {
  GridWindow w;
  w.run("data.group", {{"rows", "2:9"}});
  // Rows 4 to 6 lie inside rows 2 to 9, so the sheet is two levels deep and gets 2 + 1 = 3 level
  // buttons.
  w.run("data.group", {{"rows", "4:6"}});
  const model::Sheet& sheet = w.sheet();
  const GridViewport vp = viewport_of(sheet);
  const OutlineLayout l = outline_layout(vp, sheet);
  auto levels = buttons_of(l, OutlineButton::Kind::Level, true);
  ASSERT_EQ(levels.size(), 3u);
  // The two axes are laid out apart: row groups must not put level buttons on the column side.
  EXPECT_TRUE(buttons_of(l, OutlineButton::Kind::Level, false).empty());
  for (size_t i = 0; i < levels.size(); ++i) {
    EXPECT_EQ(levels[i].level_number, i + 1);
    EXPECT_EQ(outline_button_label(levels[i]), std::to_string(i + 1));
    // Lanes 15 points apart, starting 2 points in; buttons 11 points square.
    EXPECT_FLOAT_EQ(levels[i].square.center().x, 2 + (float(i) + 0.5f) * 15);
    EXPECT_FLOAT_EQ(levels[i].square.width(), 11);
    // `origin.y` is the top of the cells, so half a header height above it is the middle of the
    // column header strip.
    EXPECT_FLOAT_EQ(levels[i].square.center().y, vp.origin.y - vp.column_header_height / 2);
  }
  // Three lanes of 15 points and 3 points over make a gutter 48 wide.
  EXPECT_FLOAT_EQ(vp.row_gutter_width, 15 * 3 + 3);
  auto [id, params] = outline_button_command(levels[0]);
  EXPECT_EQ(id, "data.showLevels");
  EXPECT_EQ(params, (json{{"rows", 1}}));

  // One toggle per group beside its summary row, in the lane of its level, expanded.
  auto toggles = buttons_of(l, OutlineButton::Kind::Toggle, true);
  ASSERT_EQ(toggles.size(), 2u);
  for (const OutlineButton& t : toggles) {
    EXPECT_EQ(outline_button_label(t), "\u2212");
    // `last` is the zero-based last line of the group, so `last + 1` is the summary row. For rows
    // 4:6 that is index 6, row 7.
    const float y = grid_row_y(vp, t.last + 1), h = grid_row_y(vp, t.last + 2) - y;
    EXPECT_FLOAT_EQ(t.square.center().y, y + h / 2);
    // Group levels count from 1, hence the minus half: level 1 gives 9.5, the same lane centre as
    // level button 1.
    EXPECT_FLOAT_EQ(t.square.center().x, 2 + (float(t.level) - 0.5f) * 15);
  }
  // Bars run from their group's first row to the toggle, with a start tick.
  ASSERT_EQ(l.bars.size(), 2u);
  for (const OutlineBar& bar : l.bars) {
    ASSERT_TRUE(bar.tick.has_value());
    EXPECT_FLOAT_EQ(bar.tick->second.x - bar.tick->first.x, 5.5f);
  }
}

TEST(OutlineGutter, LanesAndButtonsFollowTheZoom) {
  struct Case {
    uint16_t zoom;
    float pitch, side;
  };
  // The pitch scales with the zoom but stops at 11: at 50 percent 15 would become 7.5, so 11 is
  // kept, and 10 percent gives the same. In these cases the button side is the pitch less 4.
  for (const Case& c : {Case{100, 15, 11}, Case{50, 11, 7}, Case{10, 11, 7}, Case{200, 30, 26}}) {
    GridWindow w;
    w.run("data.group", {{"cols", "C:F"}});
    // A copy of the sheet, so the zoom can be set without touching the document. Viewport and
    // layout must both be made from this copy or their sizes would disagree.
    model::Sheet sheet = w.sheet();
    sheet.zoom = c.zoom;
    const GridViewport vp = viewport_of(sheet);
    auto levels = buttons_of(outline_layout(vp, sheet), OutlineButton::Kind::Level, false);
    ASSERT_EQ(levels.size(), 2u) << c.zoom;
    // Column levels are stacked downwards, so the pitch shows in y here and not in x.
    EXPECT_FLOAT_EQ(levels[1].square.center().y - levels[0].square.center().y, c.pitch) << c.zoom;
    EXPECT_FLOAT_EQ(levels[0].square.height(), c.side) << c.zoom;
    // The 3 extra points do not scale: 200 percent gives 30 * 2 + 3 = 63, 50 percent gives 11 * 2
    // + 3 = 25.
    EXPECT_FLOAT_EQ(vp.column_gutter_height, c.pitch * 2 + 3) << c.zoom;
  }
}

TEST(OutlineGutter, TogglesSendTheGroupsLinesAndLevel) {
  struct Case {
    const char* axis;
    const char* span;
    bool hide_first;
    const char* id;
    const char* label;
  };
  for (const Case& c : {Case{"rows", "5:9", false, "data.hideDetail", "\u2212"},
                        Case{"rows", "5:9", true, "data.showDetail", "+"},
                        Case{"cols", "C:F", false, "data.hideDetail", "\u2212"},
                        Case{"cols", "C:F", true, "data.showDetail", "+"}}) {
    GridWindow w;
    w.run("data.group", {{c.axis, c.span}});
    // Hiding the group's own span collapses it, which turns the toggle's label and command round.
    if (c.hide_first) w.run("data.hideDetail", {{c.axis, c.span}});
    const model::Sheet& sheet = w.sheet();
    const OutlineLayout l = outline_layout(viewport_of(sheet), sheet);
    // The axis is made a `std::string` so that the text is compared; two `const char*` would
    // compare addresses.
    auto toggles = buttons_of(l, OutlineButton::Kind::Toggle, std::string(c.axis) == "rows");
    ASSERT_EQ(toggles.size(), 1u) << c.axis << c.hide_first;
    EXPECT_EQ(outline_button_label(toggles[0]), c.label);
    auto [id, params] = outline_button_command(toggles[0]);
    EXPECT_EQ(id, c.id);
    // The command repeats the span as it was given to `data.group`, one-based rows or column
    // letters, with the level as a second key.
    EXPECT_EQ(params, (json{{c.axis, c.span}, {"level", 1}}));
    // A collapsed group draws no bar.
    EXPECT_EQ(l.bars.size(), c.hide_first ? 0u : 1u);
  }
}

TEST(OutlineGutter, AGroupWhoseSummaryIsScrolledAwayRunsItsBarToTheBottomWithoutAToggle) {
  GridWindow w;
  // The summary is row 201, far below a 600 point window, so there is no place on screen for the
  // toggle.
  w.run("data.group", {{"rows", "3:200"}});
  const model::Sheet& sheet = w.sheet();
  const GridViewport top = viewport_of(sheet);
  OutlineLayout l = outline_layout(top, sheet);
  EXPECT_TRUE(buttons_of(l, OutlineButton::Kind::Toggle, true).empty());
  ASSERT_EQ(l.bars.size(), 1u);
  // With the group's end out of view the bar is cut at the bottom edge of the viewport.
  EXPECT_FLOAT_EQ(l.bars[0].to.y, top.bottom);
  // Row 3 has index 2; the bar starts half a point below that row's top edge.
  EXPECT_FLOAT_EQ(l.bars[0].from.y, grid_row_y(top, 2) + 0.5f);
  EXPECT_TRUE(l.bars[0].tick.has_value());

  // Scrolled past the group's first rows: the bar starts at the top of the cells, without a tick.
  const GridViewport mid = viewport_of(sheet, {0, 1000});
  l = outline_layout(mid, sheet);
  ASSERT_EQ(l.bars.size(), 1u);
  EXPECT_FLOAT_EQ(l.bars[0].from.y, mid.origin.y + 0.5f);
  EXPECT_FALSE(l.bars[0].tick.has_value());

  // Scrolled past the whole group: neither bar nor toggle, the level buttons stay.
  const GridViewport below = viewport_of(sheet, {0, 100000});
  l = outline_layout(below, sheet);
  EXPECT_TRUE(l.bars.empty());
  EXPECT_TRUE(buttons_of(l, OutlineButton::Kind::Toggle, true).empty());
  // The level buttons depend on the sheet's depth and not on the scroll: one level, so 1 + 1 = 2
  // buttons.
  EXPECT_EQ(buttons_of(l, OutlineButton::Kind::Level, true).size(), 2u);
}

TEST(OutlineGutter, HitsReachOneAndAHalfPointsPastAButton) {
  GridWindow w;
  w.run("data.group", {{"rows", "5:9"}});
  const model::Sheet& sheet = w.sheet();
  const GridViewport vp = viewport_of(sheet);
  auto toggles = buttons_of(outline_layout(vp, sheet), OutlineButton::Kind::Toggle, true);
  ASSERT_EQ(toggles.size(), 1u);
  const Rect s = toggles[0].square;
  const float cy = s.center().y;
  struct Case {
    float x, y;
    bool hit;
  };
  // The probes move along one axis at a time from the centre. A distance of exactly 1.5 still
  // counts as a hit, and 1.6 no longer does, on the sides tried.
  for (const Case& c :
       {Case{s.center().x, cy, true}, Case{s.min.x - 1.5f, cy, true}, Case{s.max.x + 1.5f, cy, true},
        Case{s.center().x, s.max.y + 1.5f, true}, Case{s.min.x - 1.6f, cy, false},
        Case{s.max.x + 1.6f, cy, false}, Case{s.center().x, s.min.y - 1.6f, false}}) {
    auto hit = outline_button_at(vp, sheet, c.x, c.y);
    EXPECT_EQ(hit.has_value(), c.hit) << c.x << "," << c.y;
    if (hit) {
      EXPECT_EQ(hit->kind, OutlineButton::Kind::Toggle);
    }
  }
  // Outside both gutter strips nothing is hit.
  EXPECT_FALSE(outline_button_at(vp, sheet, vp.origin.x + 10, cy).has_value());
}

TEST(OutlineGutter, ASheetWithoutOutlineHasNoGutter) {
  GridWindow w;
  const model::Sheet& sheet = w.sheet();
  const GridViewport vp = viewport_of(sheet);
  // Without groups the gutter takes no room at all, not even the 3 extra points, so the headers
  // and cells are not shifted.
  EXPECT_EQ(vp.row_gutter_width, 0);
  EXPECT_EQ(vp.column_gutter_height, 0);
  const OutlineLayout l = outline_layout(vp, sheet);
  EXPECT_TRUE(l.buttons.empty());
  EXPECT_TRUE(l.bars.empty());
  EXPECT_FALSE(outline_button_at(vp, sheet, 5, 5).has_value());
}

TEST(OutlineGutter, ClicksInTheGridRunTheButtonsCommands) {
  GridWindow w;
  w.run("data.group", {{"rows", "5:9"}});
  // A first frame must run before the layout can be read, because the viewport is filled while the
  // grid is drawn.
  w.frame();
  auto click = [&](const OutlineButton& b) {
    const Vec2 at = b.square.center();
    // Move, press and release go into one frame; a second frame then lets the grid redraw with the
    // result of the click.
    w.frame({tk::PointerMovedEvent{at}, tk::PointerButtonEvent{at, tk::PointerButton::Primary, true, {}},
             tk::PointerButtonEvent{at, tk::PointerButton::Primary, false, {}}});
    w.frame();
  };
  auto row_hidden = [&](uint32_t row) {
    // Rows are zero-based here, and a row without a `LineInfo` counts as visible.
    const model::LineInfo* info = w.sheet().rows->find(row);
    return info && info->hidden;
  };
  // Computed anew at each call: hiding rows moves the summary row, so a toggle position taken
  // before a click is stale after it.
  auto layout = [&] { return outline_layout(*w.grid.viewport, w.sheet()); };
  ASSERT_TRUE(w.grid.viewport.has_value());

  auto toggles = buttons_of(layout(), OutlineButton::Kind::Toggle, true);
  ASSERT_EQ(toggles.size(), 1u);
  click(toggles[0]);
  EXPECT_FALSE(w.message_box.has_value());
  // Rows 5 to 9 are indexes 4 to 8. Index 9 is the summary row, which has to stay visible to carry
  // the toggle.
  for (uint32_t r = 4; r <= 8; ++r) EXPECT_TRUE(row_hidden(r)) << r;
  EXPECT_FALSE(row_hidden(9));

  toggles = buttons_of(layout(), OutlineButton::Kind::Toggle, true);
  ASSERT_EQ(toggles.size(), 1u);
  // The same toggle now reports the collapsed state, and so the second click expands the group.
  EXPECT_TRUE(toggles[0].collapsed);
  click(toggles[0]);
  for (uint32_t r = 4; r <= 8; ++r) EXPECT_FALSE(row_hidden(r)) << r;

  // Level 1 shows only the summaries; level 2 shows everything again.
  auto levels = buttons_of(layout(), OutlineButton::Kind::Level, true);
  ASSERT_EQ(levels.size(), 2u);
  click(levels[0]);
  // Row 7, index 6, stands for the group's detail rows.
  EXPECT_TRUE(row_hidden(6));
  // The buttons are fetched again, since the click on level 1 has changed the sheet and with it
  // the layout.
  click(buttons_of(layout(), OutlineButton::Kind::Level, true)[1]);
  EXPECT_FALSE(row_hidden(6));
}

}  // namespace
}  // namespace ui::grid
