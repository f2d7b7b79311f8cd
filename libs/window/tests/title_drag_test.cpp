#include "window/title_drag.h"

#include <gtest/gtest.h>

#include <cmath>

namespace window {
namespace {

TEST(TitleDragTest, PressesOutsideTheControlsMoveTheWindow) {
  // A 38-point bar across a 1000-point window, the toolbar at the left and
  // the command strip at the right.
  const TitleDragArea drag{{0, 0, 1000, 38}, {{0, 6, 230, 32}, {880, 6, 1000, 32}}};
  struct Case {
    float x, y;
    bool drags;
  };
  const Case cases[] = {
      {500, 19, true},                            // the centred title
      {240, 19, true},                            // between the toolbar and the title
      {100, 2, true},                             // above a toolbar button
      {100, 19, false},                           // on a toolbar button
      {229.9f, 31.9f, false}, {230, 19, true},    // a hole's right edge is outside it
      {900, 19, false},                           // on the right-side strip
      {999.9f, 37.9f, true},  {1000, 19, false},  // past the bar
      {500, 38, false},                           // the ribbon below
      {-1, 19, false},        {NAN, 19, false},  {500, INFINITY, false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_title_drag_point(drag, c.x, c.y), c.drags) << c.x << "," << c.y;
}

TEST(TitleDragTest, AnEmptyAreaNeverDrags) {
  const TitleDragArea none;
  EXPECT_FALSE(is_title_drag_point(none, 0, 0));
  const TitleDragArea all_holes{{0, 0, 100, 38}, {{0, 0, 100, 38}}};
  EXPECT_FALSE(is_title_drag_point(all_holes, 50, 19));
}

TEST(TitleDragTest, TwoQuickNearbyPressesMakeOneDoubleClick) {
  struct Press {
    uint32_t ms;
    float x, y;
    bool double_click;
  };
  struct Sequence {
    const char* what;
    std::vector<Press> presses;
  };
  const Sequence sequences[] = {
      {"quick pair", {{1000, 10, 10, false}, {1300, 11, 9, true}}},
      {"at the interval", {{1000, 10, 10, false}, {1500, 10, 10, true}}},
      {"too slow", {{1000, 10, 10, false}, {1501, 10, 10, false}}},
      {"too far", {{1000, 10, 10, false}, {1100, 15, 10, false}}},
      {"third press starts anew",
       {{0, 5, 5, false}, {100, 5, 5, true}, {200, 5, 5, false}, {300, 5, 5, true}}},
      {"slow then quick", {{0, 5, 5, false}, {900, 5, 5, false}, {1000, 5, 5, true}}},
      {"across the clock's wrap", {{0xFFFFFF00u, 5, 5, false}, {0x00000010u, 5, 5, true}}},
  };
  for (const Sequence& s : sequences) {
    DoubleClickTracker tracker;
    for (size_t i = 0; i < s.presses.size(); ++i) {
      const Press& p = s.presses[i];
      EXPECT_EQ(tracker.press(p.ms, p.x, p.y), p.double_click) << s.what << ", press " << i;
    }
  }
}

}  // namespace
}  // namespace window
