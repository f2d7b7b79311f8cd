// The grid's gestures: where they are grabbed and what their drags and
// releases send, in a headless window.

#include <gtest/gtest.h>

#include "grid_test_support.h"
#include "model/sheet_cells.h"
#include "model/sheet_geometry.h"
#include "ui/grid/gestures.h"

namespace ui::grid {
namespace {

using testing::GridWindow;

// Tests the grid's mouse gestures at two levels: the functions that decide what a point or a line
// index means are called directly, and whole drags are played into a headless GridWindow. A drag
// is one list of events, with press, moves and release all in a single frame. The window must have
// run a frame before, since grab points are computed from its viewport, and the effects are then
// read from the sheet, the undo list or the toast.
std::vector<tk::Event> drag_events(Vec2 from, Vec2 to) {
  std::vector<tk::Event> e = {tk::PointerMovedEvent{from},
                              tk::PointerButtonEvent{from, tk::PointerButton::Primary, true, {}}};
  // Four equal steps bring the pointer exactly to the target before the button is released there:
  // a drag of 36 points passes 9, 18, 27 and 36.
  for (int i = 1; i <= 4; ++i) e.push_back(tk::PointerMovedEvent{from + (to - from) * (float(i) / 4)});
  e.push_back(tk::PointerButtonEvent{to, tk::PointerButton::Primary, false, {}});
  return e;
}

TEST(GridGestures, BorderBandAndInsideTests) {
  Rect r{{100, 100}, {200, 150}};
  std::vector<Rect> panes = {{{0, 0}, {400, 400}}};
  struct Case {
    Vec2 at;
    bool border, inside;
  } cases[] = {
      {{97, 125}, true, false},                                // exactly 3 outside
      {{96.5f, 125}, false, false}, {{102, 125}, true, true},  // 2 inside
      {{103, 125}, false, true},  // exactly 3 inside: the shrunk rectangle's edge
      {{150, 125}, false, true},
  };
  // The left edge is at x = 100. The band includes its outer limit 97 but not its inner limit 103,
  // and at 102 both tests hold, so code using the two has to decide which it asks first.
  for (const Case& c : cases) {
    EXPECT_EQ(point_on_rect_border(r, panes, c.at), c.border) << c.at.x;
    EXPECT_EQ(point_in_rect_in_panes(r, panes, c.at), c.inside) << c.at.x;
  }
  // A point counts only where a pane shows it. The same two points hit nothing once the pane lies
  // elsewhere.
  std::vector<Rect> elsewhere = {{{300, 300}, {400, 400}}};
  EXPECT_FALSE(point_on_rect_border(r, elsewhere, {97, 125}));
  EXPECT_FALSE(point_in_rect_in_panes(r, elsewhere, {150, 125}));
}

TEST(GridGestures, AutofitActsOnTheSelectionOrOneLine) {
  // Column 2 is inside the whole columns selected, so the command gets no parameters and acts on
  // the selection.
  std::vector<core::RangeRef> columns_b_d = {core::range_of_columns(1, 3)};
  EXPECT_EQ(autofit_column_action(columns_b_d, 2),
            (std::pair<std::string, nlohmann::json>{"home.autofitColumnWidth", nlohmann::json::object()}));
  // A single cell is not a whole column, so only the line at index 2 is named, as "C:C" or "3:3"
  // in one-based terms.
  std::vector<core::RangeRef> c5 = {{{4, 2}, {4, 2}}};
  EXPECT_EQ(autofit_column_action(c5, 2).second, (nlohmann::json{{"cols", "C:C"}}));
  EXPECT_EQ(autofit_row_action(c5, 2).second, (nlohmann::json{{"rows", "3:3"}}));
  std::vector<core::RangeRef> all = {core::range_full_sheet()};
  EXPECT_EQ(autofit_row_action(all, 2).second, nlohmann::json::object());
  EXPECT_EQ(autofit_column_action(all, 9).second, nlohmann::json::object());
}

TEST(GridGestures, ResizeHints) {
  // A column's width in characters leaves out 5 pixels and divides by 7: (12 - 5) / 7 = 1.00 and
  // (64 - 5) / 7 = 8.43. A row's height is three quarters of a point per pixel, so 20 pixels are
  // 15.
  EXPECT_EQ(column_width_hint(12), "Width: 1.00 (12 pixels)");
  EXPECT_EQ(column_width_hint(64), "Width: 8.43 (64 pixels)");
  EXPECT_EQ(row_height_hint(20), "Height: 15.00 (20 pixels)");
}

TEST(GridGestures, FillDownFollowsTheDataBeside) {
  model::Sheet sheet = model::sheet_new("S");
  for (uint32_t r = 0; r < 6; ++r) model::set_cell_value(sheet, r, 0, core::Value::number(r));
  EXPECT_EQ(fill_down_last_row(sheet, {{0, 1}, {0, 1}}), 5u);            // column B beside column A's data
  EXPECT_EQ(fill_down_last_row(sheet, {{0, 0}, {1, 0}}), std::nullopt);  // column A scans B: empty
  // The selection already ends on the last row of the neighbouring data, so there is nothing to
  // fill.
  EXPECT_EQ(fill_down_last_row(sheet, {{5, 1}, {5, 1}}), std::nullopt);
}

TEST(GridGestures, FreezeBarSnapsToTheNearerBoundary) {
  model::Sheet sheet = model::sheet_new("S");
  GridViewport vp = grid_viewport_new(sheet, {{0, 0}, {800, 600}}, {}, build_grid_metrics(sheet));
  EXPECT_EQ(freeze_index_at(vp, true, vp.origin.x - 5), 0u);
  // Columns are 64 wide and the switch comes at half of that: 20 past the second boundary goes
  // back to 2, 40 past it goes on to 3.
  EXPECT_EQ(freeze_index_at(vp, true, vp.origin.x + 64 * 2 + 20), 2u);
  EXPECT_EQ(freeze_index_at(vp, true, vp.origin.x + 64 * 2 + 40), 3u);
  // However far the pointer goes, the bar stops early enough to leave at least 40 points of
  // scrolling area.
  EXPECT_LE(vp.origin.x + 64.0f * float(freeze_index_at(vp, true, 10000)), vp.right - 40);
}

TEST(GridGestures, DraggingTheFillHandleFillsASeries) {
  GridWindow w;
  w.set("A1", "1");
  w.set("A2", "2");
  w.run("selection.set", {{"range", "A1:A2"}});
  w.frame();
  const GridViewport& vp = *w.grid.viewport;
  // The fill handle is grabbed at the bottom right corner of A2, the last cell selected.
  Vec2 handle = grid_cell_rect(vp, w.sheet(), 1, 0).max;
  Vec2 to = grid_cell_rect(vp, w.sheet(), 4, 0).center();
  w.frame(drag_events(handle, to));
  w.frame();
  const core::Value* a5 = model::value_ref_at(w.sheet(), 4, 0);
  ASSERT_TRUE(a5 && a5->is_number());
  // The series 1, 2 goes on with 3, 4 and 5 rather than repeating the two values.
  EXPECT_EQ(a5->as_number(), 5);
  EXPECT_EQ(w.grid.drag.kind, GridDrag::Kind::None);
}

TEST(GridGestures, DraggingAColumnBorderResizesItWithAHint) {
  GridWindow w;
  w.frame();
  const GridViewport& vp = *w.grid.viewport;
  Vec2 border{grid_column_x(vp, 2), vp.origin.y - vp.column_header_height / 2};  // between B and C
  w.frame(drag_events(border, border + Vec2{36, 0}));
  // Column B starts at 64 and the drag adds 36. The hint then reads (100 - 5) / 7 = 13.57.
  EXPECT_FLOAT_EQ(model::column_width(w.sheet(), 1), 100);
  ASSERT_TRUE(w.toast);
  EXPECT_EQ(w.toast->first, "Width: 13.57 (100 pixels)");
}

TEST(GridGestures, DraggingTheSelectionBorderMovesTheCells) {
  GridWindow w;
  w.set("B2", "moved");
  w.run("selection.set", {{"cell", "B2"}});
  w.frame();
  const GridViewport& vp = *w.grid.viewport;
  Rect b2 = grid_cell_rect(vp, w.sheet(), 1, 1);
  // One point inside the left edge is within the border band, and half way down it is clear of the
  // fill handle at the corner.
  Vec2 grab{b2.min.x + 1, b2.center().y};
  // Two columns right and three rows down takes B2 to D5.
  Vec2 to = grab + Vec2{64 * 2, 20 * 3};
  w.frame(drag_events(grab, to));
  w.frame();
  // The move is a cut and a paste: the paste uses the cut up.
  EXPECT_FALSE(w.engine.clipboard);
  EXPECT_FALSE(w.message_box);
  const core::Value* d5 = model::value_ref_at(w.sheet(), 4, 3);
  ASSERT_TRUE(d5 && d5->is_text());
  EXPECT_EQ(d5->as_text(), "moved");
  const core::Value* b2_after = model::value_ref_at(w.sheet(), 1, 1);
  EXPECT_TRUE(!b2_after || b2_after->is_empty());
}

TEST(GridGestures, AResizeDragLeavesOneUndoEntry) {
  struct Case {
    bool columns;
  } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    GridWindow w;
    w.frame();
    // Holding the pointer lets the test compare identity: undo has to bring back this very
    // workbook, not an equal copy.
    const engine::WorkbookPtr before = w.doc().workbook;
    const GridViewport& vp = *w.grid.viewport;
    Vec2 border = c.columns ? Vec2{grid_column_x(vp, 2), vp.origin.y - vp.column_header_height / 2}
                            : Vec2{vp.origin.x - vp.row_header_width / 2, grid_row_y(vp, 2)};
    w.frame(drag_events(border, border + (c.columns ? Vec2{40, 0} : Vec2{0, 30})));
    w.frame();
    ASSERT_EQ(w.doc().undo.size(), 1u) << c.columns;
    EXPECT_EQ(w.doc().undo.back().workbook, before);
    // A second drag, from the border's new place, is a gesture of its own.
    w.frame();
    // The first drag moved the border, so its place is taken again from the viewport of the frame
    // just run. Grabbing the old place would miss it.
    const GridViewport& moved = *w.grid.viewport;
    border = c.columns ? Vec2{grid_column_x(moved, 2), border.y} : Vec2{border.x, grid_row_y(moved, 2)};
    w.frame(drag_events(border, border + (c.columns ? Vec2{20, 0} : Vec2{0, 10})));
    EXPECT_EQ(w.doc().undo.size(), 2u) << c.columns;
    w.run("edit.undo", {{"steps", 2}});
    EXPECT_EQ(w.doc().workbook, before);
  }
}

// Ctrl+wheel notches in quick succession are one gesture: the sheet's zoom
// follows them through "view.zoom", smoothly or at once, and one undo puts
// the zoom from before the gesture back.
TEST(GridGestures, ACtrlWheelZoomIsOneUndoEntry) {
  for (bool animations : {false, true}) {
    GridWindow w;
    w.animations = animations;
    w.frame();
    const tk::Modifiers ctrl{.ctrl = true};
    for (int notch = 0; notch < 3; ++notch) {
      Vec2 at = w.grid.viewport->origin + Vec2{100, 100};
      w.frame({tk::PointerMovedEvent{at}, tk::ScrollEvent{{0, 50}, ctrl}});
    }
    // With animations the zoom reaches its target over many frames. The loop stops as soon as it
    // does, and the limit of 200 ends the test if it never arrives.
    for (int i = 0; i < 200 && w.sheet().zoom != 170; ++i) w.frame();
    EXPECT_EQ(w.sheet().zoom, 170) << animations;  // three levels up from 100
    EXPECT_EQ(w.doc().undo.size(), 1u) << animations;
    w.run("edit.undo", {});
    EXPECT_EQ(w.sheet().zoom, 100) << animations;
  }
}

}  // namespace
}  // namespace ui::grid
