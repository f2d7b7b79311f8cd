/*
 * Tests the slide that carries the selection frame from its old rectangle to a new one. Slider
 * holds the state that selection_slide keeps between calls and passes it a fresh frame number each
 * time, so a test only supplies range, target and time. A new range starts a slide from the last
 * rectangle, and later calls with the same range move it on until kSlideSeconds have passed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/grid/selection_slide.h"

namespace ui::grid {
namespace {

using painter::Rect;

namespace slide_test {

constexpr Rect kView{{0, 0}, {800, 600}};
// Cells are given as row, then column, both from 0, so kWide is A2:C4.
const core::RangeRef kA1{{0, 0}, {0, 0}}, kA2{{1, 0}, {1, 0}}, kB2{{1, 1}, {1, 1}}, kWide{{1, 0}, {3, 2}};

// Frame counters and times advance together, one frame per call.
struct Slider {
  SlideState state;
  uint64_t frame = 100;
  Rect at(const core::RangeRef& range, Rect target, double time, Rect view = kView, bool enabled = true,
          size_t sheet = 0) {
    // The counter goes up after use; a test that adds to it between two calls makes a gap, as if a
    // frame had not been drawn.
    return selection_slide(state, {7, sheet, range, target, view, time, frame++, enabled});
  }
};

}  // namespace slide_test

using namespace slide_test;

TEST(SelectionSlide, EasesOutOverTheSlideTime) {
  Slider s;
  const Rect a1{{0, 0}, {64, 20}}, a2{{0, 20}, {64, 40}};
  // The first call has no earlier rectangle to start from, so the target is returned as it is.
  EXPECT_EQ(s.at(kA1, a1, 5.0), a1);
  EXPECT_FALSE(s.state.sliding);
  EXPECT_EQ(s.at(kA2, a2, 5.0), a1) << "the slide starts where the frame was";
  EXPECT_TRUE(s.state.sliding);
  // Half way in time, (1 - 0.5)^3 = 12.5 % of the way is left.
  const Rect mid = s.at(kA2, a2, 5.06);
  // The move is 20 points, of which 2.5 are left: the top edge stands at 17.5 and the bottom edge
  // at 37.5.
  EXPECT_FLOAT_EQ(mid.min.y, 20 - 20 * 0.125f);
  EXPECT_FLOAT_EQ(mid.max.y, 40 - 20 * 0.125f);
  EXPECT_FLOAT_EQ(mid.min.x, 0);
  EXPECT_TRUE(s.state.sliding);
  EXPECT_EQ(s.at(kA2, a2, 5.0 + kSlideSeconds), a2);
  EXPECT_FALSE(s.state.sliding);
  EXPECT_EQ(s.at(kA2, a2, 6.0), a2);
}

TEST(SelectionSlide, EachCornerMovesSoTheFrameGrows) {
  Slider s;
  const Rect a2{{0, 20}, {64, 40}}, wide{{0, 20}, {192, 80}};
  s.at(kA2, a2, 1.0);
  s.at(kWide, wide, 1.0);
  const Rect mid = s.at(kWide, wide, 1.06);
  EXPECT_FLOAT_EQ(mid.min.x, 0);
  EXPECT_FLOAT_EQ(mid.min.y, 20);
  // The right edge has 16 of its 128 points left (176), the bottom edge 5 of its 40 (75), while
  // the top left corner does not move.
  EXPECT_FLOAT_EQ(mid.max.x, 192 - 128 * 0.125f);
  EXPECT_FLOAT_EQ(mid.max.y, 80 - 40 * 0.125f);
}

TEST(SelectionSlide, ALongMoveSlidesAtMostOneVisibleWidth) {
  Slider s;
  const Rect narrow{{0, 0}, {200, 600}};
  const Rect old_place{{-40, 0}, {24, 20}}, new_place{{200, 0}, {264, 20}};
  s.at(kA1, old_place, 2.0, narrow);
  // The way from -40 to 200 is 240 points, cut to the view's width of 200. Both x offsets are cut
  // alike, so the frame keeps its width of 64 and starts at 0.
  const Rect start = s.at(kB2, new_place, 2.0, narrow);
  EXPECT_FLOAT_EQ(s.state.offset[0], -200);
  EXPECT_FLOAT_EQ(s.state.offset[2], -200);
  EXPECT_FLOAT_EQ(start.min.x, 0);
  EXPECT_FLOAT_EQ(start.max.x, 64);
}

// The old frame only needs to overlap the area around the view, not lie
// inside it.
TEST(SelectionSlide, AFrameHalfOutsideTheViewStillSlides) {
  Slider s;
  const Rect partly_out{{-60, 0}, {-40, 20}}, inside{{0, 0}, {64, 20}};
  s.at(kA1, partly_out, 3.0);
  // The left edge moves 60 and the right edge 104, both below the view's width of 800, so nothing
  // is cut and the slide starts exactly at the old frame.
  EXPECT_EQ(s.at(kB2, inside, 3.0), partly_out);
  EXPECT_TRUE(s.state.sliding);
}

TEST(SelectionSlide, WhatShowsTheFrameAtOnce) {
  const Rect a1{{0, 0}, {64, 20}}, a2{{0, 20}, {64, 40}};
  struct Case {
    const char* what;
    Rect target;
    Rect view = kView;
    uint64_t frame_step = 1;
    bool enabled = true;
    size_t sheet = 0;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // The cases with target a2 differ in one setting from a move that does slide, so that setting
  // alone must stop it.
  const Case cases[] = {
      {"a cell scrolled far out of view", {{0, 700}, {64, 720}}},
      {"another sheet", a2, kView, 1, true, 1},
      {"a frame skipped between calls", a2, kView, 2},
      {"animations off", a2, kView, 1, false},
      {"a target that is not finite", {{0, 20}, {inf, 40}}},
  };
  for (const Case& c : cases) {
    Slider s;
    s.at(kA1, a1, 4.0);
    // A step of 2 adds one here, so the next call arrives two frames after the first.
    s.frame += c.frame_step - 1;
    EXPECT_EQ(s.at(kA2, c.target, 4.0, c.view, c.enabled, c.sheet), c.target) << c.what;
    EXPECT_FALSE(s.state.sliding) << c.what;
  }
}

TEST(SelectionSlide, TheSameRangeAgainContinuesTheSlide) {
  Slider s;
  const Rect a1{{0, 0}, {64, 20}}, a2{{0, 20}, {64, 40}};
  s.at(kA1, a1, 8.0);
  s.at(kA2, a2, 8.0);
  s.at(kA2, a2, 8.03);
  EXPECT_DOUBLE_EQ(s.state.start, 8.0);
  // Half of the time since 8.0 has passed, so the edge is at 17.5. Had the call at 8.03 started
  // the slide afresh, only a quarter would have passed and the edge would be near 11.6.
  EXPECT_FLOAT_EQ(s.at(kA2, a2, 8.06).min.y, 20 - 20 * 0.125f);
  // Switching animation off mid-way ends the slide on the spot.
  EXPECT_EQ(s.at(kA2, a2, 8.07, kView, false), a2);
  // Animation is on again and the slide's time would run until 8.12, but an ended slide does not
  // resume.
  EXPECT_EQ(s.at(kA2, a2, 8.08), a2);
}

}  // namespace
}  // namespace ui::grid
