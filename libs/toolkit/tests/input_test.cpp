/*
 * Feeds scripted events through fresh harnesses and reads back the input state the context derived
 * from them: clicks and their counts, drags, long touches, scroll, zoom and held keys. The timing
 * tests are tables in which each row sets the gaps between frames or the events' own times, and
 * the result depends on those gaps. Key name lookup and modifier matching are checked directly,
 * without a frame.
 */
#include <gtest/gtest.h>

#include "harness.h"
#include "toolkit/keys.h"

namespace tk {
namespace {

using testing::Harness;

TEST(KeyNames, ExactNamesCharactersAndUp) {
  // Names match by exact case, with "Up" accepted beside the "Arrow" names while "up" is refused.
  // Single letters are the exception: "a" and "Z" both find their key.
  struct Case {
    const char* name;
    std::optional<Key> key;
  } cases[] = {{"ArrowDown", Key::ArrowDown},
               {"Up", Key::ArrowUp},
               {"F35", Key::F35},
               {"BrowserBack", Key::BrowserBack},
               {"a", Key::A},
               {"Z", Key::Z},
               {"7", Key::Num7},
               {"+", Key::Plus},
               {" ", Key::Space},
               {"Questionmark", Key::Questionmark},
               {"up", std::nullopt},
               {"F36", std::nullopt},
               {"", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(key_from_name(c.name), c.key) << c.name;
  // Round trip over the whole enum: a key whose own name parses to nothing, or to another key,
  // fails here. It relies on the values running from 0 to kKeyCount - 1 without gaps.
  for (size_t i = 0; i < kKeyCount; ++i) EXPECT_EQ(key_from_name(key_name_for_testing(Key(i))), Key(i));
}

TEST(Input, ClickVersusDragAndDoubleClickTiming) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::vector<Event>, double>> frames;  // events, seconds before the frame
    uint32_t clicks;
    uint32_t max_count;
    bool dragged;
  };
  // `far` lies 20 points from `p` and counts as a drag; the wobble to {53, 52} is about 3.6 points
  // away and still clicks.
  Vec2 p{50, 50}, far{50, 70};
  std::vector<Case> cases = {
      {"click", {{{Harness::press(p), Harness::release(p)}, 0.02}}, 1, 1, false},
      {"small wobble still clicks",
       {{{Harness::press(p)}, 0.02}, {{Harness::move({53, 52}), Harness::release({53, 52})}, 0.02}},
       1,
       1,
       false},
      {"drag past the threshold",
       {{{Harness::press(p)}, 0.02}, {{Harness::move(far)}, 0.02}, {{Harness::release(far)}, 0.02}},
       0,
       0,
       true},
      {"double within 0.3 s",
       {{{Harness::press(p), Harness::release(p)}, 0.02}, {{Harness::press(p), Harness::release(p)}, 0.25}},
       2,
       2,
       false},
      {"two singles 0.4 s apart",
       {{{Harness::press(p), Harness::release(p)}, 0.02}, {{Harness::press(p), Harness::release(p)}, 0.4}},
       2,
       1,
       false},
      {"held too long", {{{Harness::press(p)}, 0.02}, {{Harness::release(p)}, 1.0}}, 0, 0, false},
  };
  for (const Case& c : cases) {
    Harness h;
    uint32_t clicks = 0, max_count = 0;
    bool dragged = false;
    for (auto& [events, dt] : c.frames) {
      h.frame(
          events, [](Ui&) {}, dt);
      // The list holds just the current frame's clicks, so it is read after each frame and summed.
      // A double click gives counts 1 and then 2, hence two clicks with a maximum of 2; two slow
      // singles give 1 and 1.
      for (const Click& k : h.ctx.input().pointer().clicks) {
        ++clicks;
        max_count = std::max(max_count, k.count);
      }
      // Sampled after each frame and kept, so a drag seen in one frame still counts after the
      // release.
      dragged |= h.ctx.input().pointer().is_decidedly_dragging();
    }
    EXPECT_EQ(clicks, c.clicks) << c.what;
    EXPECT_EQ(max_count, c.max_count) << c.what;
    EXPECT_EQ(dragged, c.dragged) << c.what;
  }
}

// A busy frame can outlast a double click: its second click then arrives a
// frame later. Clicks carrying their own times are timed by those, not by
// the frames they came in; a click without one falls back to frame time.
TEST(Input, ClicksAreTimedByTheirOwnTimesNotTheirFrames) {
  struct Case {
    const char* what;
    double frame_gap;                     // seconds between the two frames
    // Both times must be present for them to decide. With 10.0 and 10.06 the clicks are 60 ms
    // apart and make a double, although their frames are 0.5 s apart; with the second missing, the
    // 0.5 s between frames makes it a single.
    std::optional<double> first, second;  // when each click's press happened
    double hold;                          // press to release, by the events' times
    uint32_t second_count;                // 0: not a click
  };
  const std::vector<Case> cases = {
      {"double 60 ms apart in frames 0.5 s apart", 0.5, 10.0, 10.06, 0.01, 2},
      {"0.5 s apart in quick frames", 0.02, 10.0, 10.5, 0.01, 1},
      {"no event times: frames 0.5 s apart", 0.5, std::nullopt, std::nullopt, 0, 1},
      {"no event times: frames 0.1 s apart", 0.1, std::nullopt, std::nullopt, 0, 2},
      {"one time missing: frames decide", 0.5, 10.0, std::nullopt, 0.01, 1},
      {"held 1 s by the events' times in one frame", 0.5, 10.0, 12.0, 1.0, 0},
  };
  const Vec2 p{50, 50};
  auto button = [&](bool down, std::optional<double> t) {
    return PointerButtonEvent{p, PointerButton::Primary, down, {}, t};
  };
  // Keeps a missing time missing, so the release falls back to frame time together with its press.
  auto later = [](std::optional<double> t, double by) { return t ? std::optional<double>(*t + by) : t; };
  for (const Case& c : cases) {
    Harness h;
    h.frame({button(true, c.first), button(false, later(c.first, c.hold))}, [](Ui&) {});
    // A press held longer than 0.8 s is no click. The rows hold for 0, 0.01 or 1.0 s, so only the
    // last one expects an empty list already in the first frame.
    ASSERT_EQ(h.ctx.input().pointer().clicks.size(), c.hold <= 0.8 ? 1u : 0u) << c.what;
    h.frame(
        {button(true, c.second), button(false, later(c.second, c.hold))}, [](Ui&) {}, c.frame_gap);
    const auto& clicks = h.ctx.input().pointer().clicks;
    EXPECT_EQ(clicks.empty() ? 0u : clicks.back().count, c.second_count) << c.what;
  }
}

TEST(Input, LongTouchFiresOnceAfterHalfASecond) {
  Harness h;
  Vec2 p{10, 10};
  h.frame({Harness::press(p)}, [](Ui&) {});
  h.frame(
      {}, [](Ui&) {}, 0.3);
  EXPECT_FALSE(h.ctx.input().pointer().long_touched);
  // The press is now 0.6 s old, past the half second for the first time. The flag is up for this
  // frame alone: at 0.9 s the button is still down but the flag is gone.
  h.frame(
      {}, [](Ui&) {}, 0.3);
  EXPECT_TRUE(h.ctx.input().pointer().long_touched);
  h.frame(
      {}, [](Ui&) {}, 0.3);
  EXPECT_FALSE(h.ctx.input().pointer().long_touched);
  h.frame({Harness::release(p)}, [](Ui&) {});
  EXPECT_TRUE(h.ctx.input().pointer().clicks.empty()) << "a long touch is not also a click";
}

TEST(Input, ScrollZoomAndKeysHeld) {
  Harness h;
  // Scrolls of one frame add up, -30 and -10 to -40. Zoom factors multiply, but the negative one
  // is ignored: taken in, it would turn 1.1 into -3.3.
  h.frame({ScrollEvent{{0, -30}, {}}, ScrollEvent{{0, -10}, {}}, ZoomEvent{1.1f}, ZoomEvent{-3},
           KeyEvent{Key::Space, std::nullopt, true, false, {}}},
          [](Ui&) {});
  EXPECT_EQ(h.ctx.input().scroll_delta().y, -40);
  EXPECT_FLOAT_EQ(h.ctx.input().zoom_delta(), 1.1f);
  EXPECT_TRUE(h.ctx.input().key_down(Key::Space));
  EXPECT_TRUE(h.ctx.input().key_pressed(Key::Space));
  // No release event for Space is sent; the focus loss alone has to clear it. The frame also
  // carries no scroll, so the delta is back to 0 instead of keeping the last -40.
  h.frame({FocusEvent{false}}, [](Ui&) {});
  EXPECT_FALSE(h.ctx.input().key_down(Key::Space)) << "losing the window's focus releases held keys";
  EXPECT_EQ(h.ctx.input().scroll_delta().y, 0);
}

TEST(Modifiers, CommandMatchesCtrl) {
  // Only the last flag is set, and it is enough for a pattern that asks for Ctrl. Matching is
  // strict about extras, though: Shift held does not match a pattern of no modifiers.
  Modifiers cmd{false, false, false, false, true};
  EXPECT_TRUE(cmd.matches(Modifiers::ctrl_only()));
  EXPECT_FALSE(Modifiers::none().matches(Modifiers::ctrl_only()));
  EXPECT_FALSE(Modifiers::shift_only().matches(Modifiers::none()));
}

}  // namespace
}  // namespace tk
