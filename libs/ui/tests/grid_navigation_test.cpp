// Zoom levels and the wheel-zoom gesture, scrollbar thumbs and ranges, the
// fill handle's target and Page Down's step.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/execution.h"
#include "engine/testing/execute_text.h"
#include "model/sheet_cells.h"
#include "ui/grid/keys.h"
#include "ui/grid/scrollbars.h"
#include "ui/grid/selection.h"
#include "ui/grid/selection_slide.h"
#include "ui/grid/view_cache.h"
#include "ui/grid/zoom.h"

namespace ui::grid {
namespace {

// Notches of a case feed one state, so fractions add up: two halves at 100 give 120. At the ends
// of the range, 400 and 10, a further notch outwards sets no target.
TEST(GridZoom, GestureStepsWholeLevels) {
  struct Case {
    uint16_t zoom;
    std::vector<std::pair<float, double>> notches;  // (notches, time)
    std::optional<uint16_t> target;
  } cases[] = {
      {100, {{1, 0}}, 120},
      {85, {{1, 0}}, 100},
      {100, {{1, 0}, {1, 0.2}}, 140},
      {100, {{1, 0}, {1, 1.0}}, 140},
      {100, {{0.5f, 0}}, std::nullopt},
      {100, {{0.5f, 0}, {0.5f, 0.3}}, 120},
      {400, {{3, 0}}, std::nullopt},
      {10, {{-2, 0}}, std::nullopt},
      {100, {{-1, 0}}, 85},
      {100, {{std::numeric_limits<float>::quiet_NaN(), 0}}, std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<WheelZoomState> state;
    // The zoom passed in stays the same for later notches, as when the view has not moved yet. The
    // second notch must step on from the pending target, 120 to 140; stepping from the zoom would
    // give 120 again.
    for (auto [n, t] : c.notches) zoom_gesture_step(state, n, t, 1, 0, c.zoom);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->target, c.target) << c.zoom << " " << c.notches.size();
  }
}

// From 115 the level 120 is passed over, being 4.3 percent away, and the step lands on 140; 88
// skips 85 for 70. The level 100 is taken however near it is (98 up, 104 down), and so is the end
// of the range (390 to 400). Values outside 10 to 400 step back among the levels: 5 to 12, 500 to
// 340.
TEST(GridZoom, AStepChangesTheZoomByAtLeastFivePercent) {
  struct Case {
    uint16_t zoom;
    bool in;
    uint16_t after;
  } cases[] = {
      {115, true, 140}, {135, true, 170}, {100, true, 120}, {96, true, 100},   {98, true, 100},
      {390, true, 400}, {400, true, 400}, {5, true, 12},    {125, false, 100}, {104, false, 100},
      {88, false, 70},  {11, false, 10},  {10, false, 10},  {500, false, 340}, {119, false, 100},
  };
  for (const Case& c : cases) EXPECT_EQ(zoom_step(c.zoom, c.in), c.after) << c.zoom << " " << c.in;
}

TEST(GridZoom, ApproachJumpsOrGlidesWithoutOvershooting) {
  WheelZoomState s;
  s.target = 400;
  s.base_zoom = 100;
  EXPECT_EQ(zoom_approach_value(s, 100, false, 0.016), 400);
  uint16_t zoom = 100;
  int frames = 0;
  while (zoom != 400 && frames < 1000) {
    auto next = zoom_approach_value(s, zoom, true, 0.016);
    ASSERT_TRUE(next);
    // Zoom is a whole number, so a frame has to gain at least 1; a small step rounded back to the
    // current value would stall the glide short of 400.
    EXPECT_GT(*next, zoom);
    EXPECT_LE(*next, 400);
    zoom = *next;
    // The state compares the zoom with the one it last knew. Left at 100, it would take the
    // glide's own progress for a change from elsewhere and give up.
    s.base_zoom = zoom;
    ++frames;
  }
  EXPECT_GT(frames, 2);
  EXPECT_EQ(zoom, 400);
  // Another change of the zoom cancels the approach.
  s.base_zoom = 150;
  EXPECT_FALSE(zoom_approach_value(s, 160, true, 0.016));
}

TEST(GridScrollbars, ThumbGeometry) {
  Thumb t = scrollbar_thumb(20, 100, 1000, 0, 24);
  EXPECT_FLOAT_EQ(t.length, 20);  // a track narrower than 24 is all thumb
  EXPECT_FLOAT_EQ(t.free, 0);
  // The thumb takes the view's share of view plus range: 400 * 100 / (100 + 300) = 100. That
  // leaves 300 of the track free, and scrolling 150 of 300 puts the thumb halfway along it, at
  // 150.
  t = scrollbar_thumb(400, 100, 300, 150, 24);
  EXPECT_FLOAT_EQ(t.length, 100);
  EXPECT_FLOAT_EQ(t.offset, 150);
  // With nothing to scroll, offset divided by range would be 0 / 0; the thumb must still get a
  // real position.
  t = scrollbar_thumb(400, 100, 0, 0, 24);
  EXPECT_FLOAT_EQ(t.offset, 0);
}

TEST(GridScrollbars, RangesReachPastTheUsedCells) {
  model::Sheet sheet = model::sheet_new("S");
  EXPECT_DOUBLE_EQ(hscroll_range(sheet, model::used_range(sheet), 0, 0), 26 * 64.0);
  model::set_cell_value(sheet, 0, 25, core::Value::number(1));
  auto used = model::used_range(sheet);
  EXPECT_DOUBLE_EQ(hscroll_range(sheet, used, 0, 0), 35 * 64.0);
  EXPECT_DOUBLE_EQ(hscroll_range(sheet, used, 0, 1e6), 1e6);  // never cuts the current offset off
  EXPECT_DOUBLE_EQ(vscroll_range(sheet, used, 0, 0), 100 * 20.0);
  // The current offset widens the range up to a limit: 1e12 is cut to 1048536 rows of 20.
  EXPECT_DOUBLE_EQ(vscroll_range(sheet, used, 0, 1e12), 20.0 * 1048536);
}

// Pointer positions are row, then column. The range grows along the larger overshoot: column 3 is
// three past A1:A2, so the result is A1:D2, while row 1, column 0 lies inside and changes nothing.
TEST(GridSelection, FillTargetGrowsAlongTheLongerWay) {
  core::RangeRef a1_a2{{0, 0}, {1, 0}};
  EXPECT_EQ(fill_target_range(a1_a2, 0, 3), (core::RangeRef{{0, 0}, {1, 3}}));
  EXPECT_EQ(fill_target_range(a1_a2, 8, 0), (core::RangeRef{{0, 0}, {8, 0}}));
  EXPECT_EQ(fill_target_range(a1_a2, 1, 0), a1_a2);
  // Three rows up and three columns left is a tie, which goes to the rows.
  EXPECT_EQ(fill_target_range({{5, 5}, {5, 5}}, 2, 2), (core::RangeRef{{2, 5}, {5, 5}}));
}

TEST(GridKeys, PageRowsNeverDivideByZero) {
  model::Sheet sheet = model::sheet_new("S");
  GridViewport vp = grid_viewport_new(sheet, {{0, 0}, {600, 421}}, {}, build_grid_metrics(sheet));
  EXPECT_EQ(page_rows(vp, sheet), 20u);
  // Heights of zero and below give the same 20 rows as the default height, not a division by zero
  // or a negative count.
  sheet.default_row_height = 0;
  EXPECT_EQ(page_rows(vp, sheet), 20u);
  sheet.default_row_height = -3;
  EXPECT_EQ(page_rows(vp, sheet), 20u);
  // No whole row of this height fits, but the step is held at 1 so that Page Down still moves.
  sheet.default_row_height = 1e30f;
  EXPECT_EQ(page_rows(vp, sheet), 1u);
}

}  // namespace
}  // namespace ui::grid

namespace ui::grid {
namespace {

TEST(GridSelectionSlide, AStepSlidesAndAJumpDoesNot) {
  SlideState state;
  Rect clip{{0, 0}, {800, 600}};
  Rect a1{{0, 0}, {64, 20}}, a2{{0, 20}, {64, 40}};
  EXPECT_EQ(selection_slide(state, {1, 0, {{0, 0}, {0, 0}}, a1, clip, 10.0, 5, true}), a1);
  // One row down in the next frame: the frame starts where it was and slides.
  Rect start = selection_slide(state, {1, 0, {{1, 0}, {1, 0}}, a2, clip, 10.0, 6, true});
  EXPECT_EQ(start, a1);
  EXPECT_TRUE(state.sliding);
  // After 0.06 seconds the top edge is strictly between the old 0 and the new 20; at 10.2 the
  // exact target comes back and sliding is cleared.
  Rect mid = selection_slide(state, {1, 0, {{1, 0}, {1, 0}}, a2, clip, 10.06, 7, true});
  EXPECT_GT(mid.min.y, 0);
  EXPECT_LT(mid.min.y, 20);
  EXPECT_EQ(selection_slide(state, {1, 0, {{1, 0}, {1, 0}}, a2, clip, 10.2, 8, true}), a2);
  EXPECT_FALSE(state.sliding);
  // Without animation, or on another sheet, the frame is where the selection is.
  EXPECT_EQ(selection_slide(state, {1, 0, {{0, 0}, {0, 0}}, a1, clip, 11.0, 9, false}), a1);
  // The cell moves one row down with animation on, as in the slide above, so the change of sheet
  // from 0 to 1 is what prevents it.
  EXPECT_EQ(selection_slide(state, {1, 1, {{1, 0}, {1, 0}}, a2, clip, 11.0, 10, true}), a2);
}

TEST(GridViewCache, SelectionStatisticsTexts) {
  engine::Engine engine = engine::engine_new();
  engine::create_blank_document(engine);
  engine::Document& doc = engine.documents[0];
  for (auto [cell, input] : {std::pair{"A1", "1"}, std::pair{"A2", "2"}, std::pair{"B1", "x"}})
    ASSERT_TRUE(engine::engine_execute_text(engine, "cell.set", {{"cell", cell}, {"input", input}}));
  ViewCache cache;
  auto set = [&](const char* range) {
    ASSERT_TRUE(engine::engine_execute_text(engine, "selection.set", {{"range", range}}));
  };
  set("A1");
  EXPECT_TRUE(selection_stats(cache, doc, {})->empty());
  set("A1:A2");
  EXPECT_EQ(*selection_stats(cache, doc, {}),
            (std::vector<std::string>{"Sum: 3", "Count: 2", "Average: 1.5"}));
  // Holding the first result keeps its address in use, so equal pointers prove sharing and not a
  // reused allocation.
  StatsTexts same = selection_stats(cache, doc, {});
  EXPECT_EQ(same.get(), selection_stats(cache, doc, {}).get());  // served from the cache
  set("B1:B2");
  EXPECT_EQ(*selection_stats(cache, doc, {}), (std::vector<std::string>{"Count: 1"}));
  set("A1:B2,A1:A2");  // overlapping ranges count their cells once
  // Count takes in the text x, while Average divides by the two numbers alone: 3 / 2 = 1.5.
  EXPECT_EQ(*selection_stats(cache, doc, {}),
            (std::vector<std::string>{"Sum: 3", "Count: 3", "Average: 1.5"}));
}

// The figures read as the amounts they come from: in the numbers' format
// when the active cell is a header above them, and under General as a cell
// shows a number, not with ten decimals.
TEST(GridViewCache, SelectionStatisticsReadAsTheirCells) {
  engine::Engine engine = engine::engine_new();
  engine::create_blank_document(engine);
  engine::Document& doc = engine.documents[0];
  const std::pair<const char*, const char*> cells[] = {{"A1", "Sales"}, {"A2", "1000"},   {"A3", "2000"},
                                                       {"A4", "1388"},  {"B1", "1"},      {"B2", "2"},
                                                       {"B3", "2.388"}, {"B4", "=6388/7"}};
  for (const auto& [cell, input] : cells)
    ASSERT_TRUE(engine::engine_execute_text(engine, "cell.set", {{"cell", cell}, {"input", input}}));
  ASSERT_TRUE(
      engine::engine_execute_text(engine, "home.numberFormat", {{"range", "A2:A4"}, {"code", "#,##0.00"}}));
  ViewCache cache;
  ASSERT_TRUE(engine::engine_execute_text(engine, "selection.set", {{"range", "A1:A4"}, {"active", "A1"}}));
  // The header counts but is not averaged: 4388 / 3 = 1462.67.
  EXPECT_EQ(*selection_stats(cache, doc, {}),
            (std::vector<std::string>{"Sum: 4,388.00", "Count: 4", "Average: 1,462.67"}));
  ASSERT_TRUE(engine::engine_execute_text(engine, "selection.set", {{"range", "B4"}}));
  ASSERT_TRUE(engine::engine_execute_text(engine, "selection.set", {{"range", "B3:B4"}}));
  // 6388/7 plus 2.388 is 914.95942857..., which is shown rounded to ten significant digits.
  EXPECT_EQ(*selection_stats(cache, doc, {}),
            (std::vector<std::string>{"Sum: 914.9594286", "Count: 2", "Average: 457.4797143"}));
}

TEST(GridViewCache, LargeSelectionsAreMeasuredOnAWorker) {
  engine::Engine engine = engine::engine_new();
  engine::create_blank_document(engine);
  std::vector<nlohmann::json> rows;
  for (int r = 0; r < 25000; ++r) rows.push_back({1});
  ASSERT_TRUE(
      engine::engine_execute_text(engine, "range.setValues", {{"range", "A1:A25000"}, {"values", rows}}));
  ASSERT_TRUE(engine::engine_execute_text(engine, "selection.set", {{"range", "A:A"}}));
  ViewCache cache;
  std::atomic<int> repaints{0};
  StatsTexts first = selection_stats(cache, engine.documents[0], [&] { ++repaints; });
  EXPECT_TRUE(first->empty());  // nothing known yet for this document
  ASSERT_TRUE(cache.pending_stats);
  StatsTexts got;
  // Waits at most 500 * 10 ms, five seconds; an empty list means the worker is not done yet.
  for (int i = 0; i < 500 && (!got || got->empty()); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Polling with an empty callback leaves the first call as the one source of repaints, so the
    // count of 1 below belongs to it alone.
    got = selection_stats(cache, engine.documents[0], {});
  }
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, (std::vector<std::string>{"Sum: 25000", "Count: 25000", "Average: 1"}));
  EXPECT_EQ(repaints.load(), 1);
}

}  // namespace
}  // namespace ui::grid
