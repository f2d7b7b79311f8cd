// Where cells lie on screen and which cell lies under a point, at every
// zoom, with frozen panes, hidden lines and far down a full sheet.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/sheet_geometry.h"
#include "ui/grid/grid_widget.h"
#include "ui/grid/selection.h"
#include "ui/grid/viewport.h"

namespace ui::grid {
namespace {

model::Sheet plain_sheet() { return model::sheet_new("Sheet1"); }

GridViewport viewport(const model::Sheet& sheet, ScrollOffset scroll = {}, Rect grid = {{0, 0}, {800, 600}}) {
  return grid_viewport_new(sheet, grid, scroll, build_grid_metrics(sheet));
}

TEST(GridGeometry, DefaultSizesPlaceEveryLine) {
  model::Sheet sheet = plain_sheet();
  GridViewport vp = viewport(sheet);
  // Headers of a sheet whose visible rows have up to two digits: 21 high, 28 wide.
  EXPECT_EQ(vp.column_header_height, 21);
  EXPECT_EQ(vp.row_header_width, 28);
  EXPECT_FLOAT_EQ(grid_column_x(vp, 3), vp.origin.x + 3 * 64);
  EXPECT_FLOAT_EQ(grid_row_y(vp, 7), vp.origin.y + 7 * 20);
  Rect r = grid_cell_rect(vp, sheet, 7, 3);
  EXPECT_FLOAT_EQ(r.width(), 64);
  EXPECT_FLOAT_EQ(r.height(), 20);
}

TEST(GridGeometry, HitTestsStayOnTheSheet) {
  model::Sheet sheet = plain_sheet();
  sheet.cols.mut().entry(1).hidden = true;
  GridViewport vp = viewport(sheet);
  struct Case {
    Vec2 at;
    uint32_t row, col;
  } cases[] = {
      {{vp.origin.x - 5, vp.origin.y + 1}, 0, 0},         // left of the cells: column 0
      {{vp.origin.x + 64 + 1, vp.origin.y + 21}, 1, 2},   // where hidden B was: C
      {{1e30f, 1e30f}, kRowLimit - 1, kColumnLimit - 1},  // beyond the last line
      {{std::numeric_limits<float>::infinity(), 0}, 0, kColumnLimit - 1},
      {{std::numeric_limits<float>::quiet_NaN(), 0}, 0, 0},
  };
  for (const Case& c : cases) {
    core::CellRef hit = grid_cell_at(vp, c.at);
    EXPECT_EQ(hit.row, c.row) << c.at.x << "," << c.at.y;
    EXPECT_EQ(hit.col, c.col) << c.at.x << "," << c.at.y;
  }
}

TEST(GridGeometry, FrozenBoundaryBelongsToTheScrollingPart) {
  model::Sheet sheet = plain_sheet();
  sheet.freeze = std::make_pair(0u, 2u);
  GridViewport vp = viewport(sheet, {64 * 5, 0});
  EXPECT_FLOAT_EQ(vp.frozen_extent_x, 128);
  EXPECT_EQ(grid_column_at(vp, vp.origin.x + vp.frozen_extent_x), 7u);
  EXPECT_EQ(grid_column_at(vp, vp.origin.x + vp.frozen_extent_x - 0.5f), 1u);
  // A frozen column stays put whatever the scroll.
  EXPECT_FLOAT_EQ(grid_column_x(vp, 1), vp.origin.x + 64);
  EXPECT_FLOAT_EQ(grid_column_x(vp, 7), vp.origin.x + 128);
}

TEST(GridGeometry, ZoomIsClampedAndHeadersStopShrinking) {
  struct Case {
    uint16_t percent;
    float zoom, header_height;
  } cases[] = {{0, 0.1f, 16}, {5, 0.1f, 16}, {50, 0.5f, 16}, {100, 1, 21}, {200, 2, 42}, {500, 4, 84}};
  for (const Case& c : cases) {
    model::Sheet sheet = plain_sheet();
    sheet.zoom = c.percent;
    GridViewport vp = viewport(sheet);
    EXPECT_FLOAT_EQ(vp.zoom, c.zoom) << c.percent;
    EXPECT_FLOAT_EQ(vp.column_header_height, c.header_height) << c.percent;
  }
}

TEST(GridGeometry, RowHeadersWidenWithTheDigitsOfTheLastVisibleRow) {
  model::Sheet sheet = plain_sheet();
  struct Case {
    double scroll_y;
    float width;
  } cases[] = {{0, 28}, {20 * 2000.0, 42}, {20 * 1048000.0, 63}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(viewport(sheet, {0, c.scroll_y}).row_header_width, c.width) << c.scroll_y;
}

// Far down a full sheet a float offset can only hold every other unit: rows
// are placed from a double difference, so they stay exactly 20 apart and a
// quarter-unit scroll still moves them.
TEST(GridGeometry, RowsNearTheEndOfTheSheetSitAtExactPositions) {
  model::Sheet sheet = plain_sheet();
  for (double extra : {0.0, 0.25, 0.5, 7.75}) {
    ScrollOffset scroll{0, model::row_top(sheet, 1048000) + extra};
    GridViewport vp = viewport(sheet, scroll);
    for (uint32_t row = 1048000; row < 1048030; ++row) {
      EXPECT_FLOAT_EQ(grid_row_y(vp, row + 1) - grid_row_y(vp, row), 20) << row;
      EXPECT_FLOAT_EQ(grid_row_y(vp, row), vp.origin.y + float((row - 1048000) * 20.0 - extra))
          << row << " +" << extra;
    }
    EXPECT_EQ(grid_row_at(vp, vp.origin.y + 1), 1048000u);
  }
  GridViewport a = viewport(sheet, {0, model::row_top(sheet, 1048500)});
  GridViewport b = viewport(sheet, {0, model::row_top(sheet, 1048500) + 0.25});
  EXPECT_FLOAT_EQ(grid_row_y(a, 1048510) - grid_row_y(b, 1048510), 0.25f);
}

TEST(GridGeometry, BrokenLineSizesCountAsNothing) {
  model::Sheet sheet = plain_sheet();
  sheet.rows.mut().entry(2).size = -50.0f;
  sheet.rows.mut().entry(3).size = std::numeric_limits<float>::quiet_NaN();
  sheet.rows.mut().entry(4).size = std::numeric_limits<float>::infinity();
  GridViewport vp = viewport(sheet);
  float previous = grid_row_y(vp, 0);
  for (uint32_t row = 1; row < 10; ++row) {
    float y = grid_row_y(vp, row);
    EXPECT_TRUE(std::isfinite(y)) << row;
    EXPECT_GE(y, previous) << row;
    previous = y;
  }
  EXPECT_FLOAT_EQ(grid_row_y(vp, 6), vp.origin.y + 60);
  EXPECT_FLOAT_EQ(grid_cell_rect(vp, sheet, 2, 0).height(), 0);
}

TEST(GridGeometry, PaneSpansFollowTheFrozenLines) {
  model::Sheet sheet = plain_sheet();
  sheet.freeze = std::make_pair(2u, 1u);
  GridViewport vp = viewport(sheet);
  EXPECT_EQ(pane_spans(vp, {{0, 0}, {5, 5}}).size(), 4u);
  EXPECT_EQ(pane_spans(vp, {{3, 3}, {5, 5}}).size(), 1u);
  EXPECT_EQ(pane_spans(vp, {{0, 3}, {1, 5}}).size(), 1u);
  model::Sheet open = plain_sheet();
  std::vector<Rect> whole = pane_spans(viewport(open), {{0, 0}, {0, 0}});
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_EQ(whole[0].max, Vec2(800, 600));
}

TEST(GridGeometry, FramePanesComeInDrawingOrder) {
  model::Sheet sheet = plain_sheet();
  sheet.freeze = std::make_pair(2u, 2u);
  std::vector<Pane> panes = frame_panes(viewport(sheet, {0, 200}));
  ASSERT_EQ(panes.size(), 4u);
  EXPECT_EQ(panes[0].cells.first_row, 12u);  // 2 frozen rows + 200 units scrolled
  EXPECT_EQ(panes[0].cells.first_col, 2u);
  EXPECT_EQ(panes[1].cells.last_row, 1u);
  EXPECT_EQ(panes[2].cells.last_col, 1u);
  EXPECT_EQ(panes[3].cells.last_row, 1u);
  EXPECT_EQ(panes[3].cells.last_col, 1u);
}

TEST(GridGeometry, ScrollPositionsSurviveASaveAndReopen) {
  model::Sheet sheet = plain_sheet();
  sheet.rows.mut().entry(4).size = 33.0f;
  for (double y : {0.0, 37.0, 40.0, 93.0, 20.0 * 5000 + 13}) {
    core::CellRef top = top_left_for_scroll(sheet, {130, y});
    model::Sheet reopened = sheet;
    reopened.view_top_left = top;
    ScrollOffset back = default_scroll_offset(reopened);
    EXPECT_EQ(model::row_at_offset(sheet, back.y + 0.01), top.row) << y;
    EXPECT_LE(back.y, y) << y;
    EXPECT_EQ(top.col, 2u);
  }
  // A saved top-left inside the frozen panes opens at the top.
  sheet.freeze = std::make_pair(5u, 0u);
  sheet.view_top_left = {2, 0};
  EXPECT_EQ(default_scroll_offset(sheet), ScrollOffset{});
  sheet.view = model::SheetView::PageLayout;
  sheet.view_top_left = {50, 3};
  EXPECT_EQ(default_scroll_offset(sheet), ScrollOffset{});
}

TEST(GridGeometry, ScrollClampKeepsTheEndReachableAndDropsNonsense) {
  model::Sheet sheet = plain_sheet();
  struct Case {
    ScrollOffset in, out;
  } cases[] = {
      {{-5, -5}, {0, 0}},
      {{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}, {0, 0}},
      {{1e12, 1e12}, {64.0 * 16364, 20.0 * 1048536}},
      {{100.5, 2000.25}, {100.5, 2000.25}},
  };
  for (const Case& c : cases) EXPECT_EQ(clamp_scroll(sheet, c.in), c.out);
}

// A view shorter than 40 rows (or narrower than 20 columns) still reaches
// the last row (column): its far edge meets the view's.
TEST(GridGeometry, ScrollClampReachesTheLastLineOfASmallView) {
  model::Sheet sheet = plain_sheet();
  struct Case {
    Vec2 span;
    ScrollOffset out;
  } cases[] = {
      {{640, 600}, {64.0 * 16384 - 640, 20.0 * 1048576 - 600}},  // 10 columns, 30 rows shown
      {{2560, 1000}, {64.0 * 16364, 20.0 * 1048536}},            // more than the minimum: as before
  };
  for (const Case& c : cases) EXPECT_EQ(clamp_scroll(sheet, {1e12, 1e12}, c.span), c.out);
  sheet.freeze = std::make_pair(3u, 2u);  // offsets start below and right of the frozen panes
  EXPECT_EQ(clamp_scroll(sheet, {1e12, 1e12}, {640, 600}),
            (ScrollOffset{64.0 * (16384 - 2) - 640, 20.0 * (1048576 - 3) - 600}));
}

TEST(GridGeometry, ScrollIntoViewLeavesFrozenAxesAlone) {
  model::Sheet sheet = plain_sheet();
  sheet.freeze = std::make_pair(3u, 0u);
  GridViewport vp = viewport(sheet, {0, 400});
  ScrollOffset s = scroll_cell_into_view(vp, sheet, {1, 0});
  EXPECT_EQ(s.y, 400);
  s = scroll_cell_into_view(vp, sheet, {5, 0});  // above the visible part: scroll back up
  EXPECT_EQ(s.y, 40);
  s = scroll_cell_into_view(vp, sheet, {200, 0});
  EXPECT_GT(s.y, 400);
  GridViewport moved = viewport(sheet, s);
  EXPECT_LE(grid_cell_rect(moved, sheet, 200, 0).max.y, moved.bottom - 2 + 0.01f);
}

// Two frozen rows over a pane scrolled ten rows down: a range from the
// frozen row 2 to row 6, which the scroll has moved out of view, is shown
// by the frozen pane alone, from row 2's top, open at the pane's foot.
TEST(GridGeometry, ARangeAcrossTheFreezeKeepsToItsOwnRowsInEachPane) {
  model::Sheet sheet = plain_sheet();
  sheet.freeze = std::make_pair(2u, 0u);
  const GridViewport vp = viewport(sheet, {0, 200});
  std::vector<Pane> panes = frame_panes(vp);
  ASSERT_EQ(panes.size(), 2u);
  const Pane& scrolled = panes[0];
  const Pane& frozen = panes[1];
  const core::RangeRef a2_b6{{1, 0}, {5, 1}};
  EXPECT_FALSE(range_rect_in_pane(vp, sheet, a2_b6, scrolled.cells, scrolled.clip));
  std::optional<Rect> top = range_rect_in_pane(vp, sheet, a2_b6, frozen.cells, frozen.clip);
  ASSERT_TRUE(top);
  EXPECT_FLOAT_EQ(top->min.y, grid_row_y(vp, 1)) << "row 1 was never copied";
  EXPECT_GT(top->max.y, frozen.clip.max.y) << "the range goes on below the frozen rows";
  EXPECT_FLOAT_EQ(top->min.x, grid_column_x(vp, 0));
  EXPECT_FLOAT_EQ(top->max.x, grid_column_x(vp, 2));

  // Rows 2 to 16 show in both panes; the scrolled pane's part is open at its top.
  const core::RangeRef a2_b16{{1, 0}, {15, 1}};
  std::optional<Rect> lower = range_rect_in_pane(vp, sheet, a2_b16, scrolled.cells, scrolled.clip);
  ASSERT_TRUE(lower);
  EXPECT_LT(lower->min.y, scrolled.clip.min.y);
  EXPECT_FLOAT_EQ(lower->max.y, grid_row_y(vp, 16));
  // A range inside one pane is its own rectangle.
  const core::RangeRef c13_d14{{12, 2}, {13, 3}};
  EXPECT_EQ(range_rect_in_pane(vp, sheet, c13_d14, scrolled.cells, scrolled.clip),
            std::optional<Rect>(grid_range_rect(vp, sheet, c13_d14)));
}

}  // namespace
}  // namespace ui::grid
