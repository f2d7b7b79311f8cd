// The More info window: its default size, the flag that opens and closes
// it, the scroll limit and the stored notices.

#include <gtest/gtest.h>

#include <cmath>

#include "interface_fonts.h"
#include "toolkit/scroll_area.h"
#include "ui/about/more_info_window.h"
#include "ui/about/notices.h"
#include "ui/theme/language.h"
#include "ui/theme/palette.h"

namespace ui {
namespace more_info_window_test {

// The cases fit a rule of the screen's width less 80 held to 320..720 and its height less 120 held
// to 240..620. A screen of 600 x 400 gives 520 x 280, while 300 x 200 would give 220 x 80 and is
// raised to 320 x 240.
TEST(MoreInfoWindow, DefaultSizeFollowsTheScreenWithinLimits) {
  struct Case {
    float w, h, dw, dh;
  } cases[] = {{1920, 1080, 720, 620}, {600, 400, 520, 280}, {300, 200, 320, 240}, {0, 0, 320, 240}};
  for (const Case& c : cases) {
    painter::Vec2 size = more_info_default_size(painter::Rect::from_min_size({0, 0}, {c.w, c.h}));
    EXPECT_EQ(size.x, c.dw) << c.w;
    EXPECT_EQ(size.y, c.dh) << c.h;
  }
  painter::Vec2 odd = more_info_default_size(painter::Rect::from_min_size({0, 0}, {NAN, INFINITY}));
  EXPECT_TRUE(std::isfinite(odd.x) && std::isfinite(odd.y));
}

TEST(MoreInfoNotices, UnscrambleToTheirTextsAndBack) {
  const auto notices = unscramble_notices(stored_notices());
  ASSERT_EQ(notices.size(), 3u);
  EXPECT_EQ(notices[0].first, "NOTICE");
  EXPECT_EQ(notices[1].first, "LICENSE-MIT");
  EXPECT_EQ(notices[2].first, "LICENSE-APACHE");
  EXPECT_NE(notices[0].second.find("HarfBuzz"), std::string::npos);
  EXPECT_EQ(notices[1].second.rfind("MIT License", 0), 0u);
  EXPECT_NE(notices[2].second.find("Apache License"), std::string::npos);
  EXPECT_NE(notices[2].second.find("END OF TERMS AND CONDITIONS"), std::string::npos);
  for (size_t i = 0; i < notices.size(); ++i) {
    // Stored bytes are not the text, and scrambling the text gives them back.
    const std::span<const uint8_t> stored = stored_notices()[i].scrambled;
    ASSERT_EQ(stored.size(), notices[i].second.size()) << i;
    EXPECT_NE(std::string(stored.begin(), stored.end()), notices[i].second) << i;
    // The seed takes the notice's position and its stored size, so moving a notice in the list or
    // changing its length calls for scrambling its bytes again.
    uint64_t state = notice_seed(i, stored.size());
    // XOR with the same key byte undoes itself, so applying the key to the plain text must give
    // the stored byte. One state runs through the loop, so the bytes are taken in order from the
    // first.
    for (size_t k = 0; k < stored.size(); ++k)
      ASSERT_EQ(uint8_t(uint8_t(notices[i].second[k]) ^ notice_key_byte(state)), stored[k]) << i << " " << k;
  }
}

TEST(MoreInfoNotices, InvalidBytesBecomeReplacementCharacters) {
  // Scrambling the invalid bytes under the seed of position 0 stores them.
  const std::string raw = "ok \xFF\xC3";
  std::vector<uint8_t> stored(raw.size());
  uint64_t state = notice_seed(0, raw.size());
  for (size_t k = 0; k < raw.size(); ++k) stored[k] = uint8_t(uint8_t(raw[k]) ^ notice_key_byte(state));
  const StoredNotice notice{"X", stored};
  const auto out = unscramble_notices(std::span<const StoredNotice>(&notice, 1));
  // 0xFF cannot occur in UTF-8, and 0xC3 begins a two-byte character that the text ends before
  // completing. Each becomes U+FFFD, three bytes long, so five bytes in give nine out.
  EXPECT_EQ(out[0].second, "ok \xEF\xBF\xBD\xEF\xBF\xBD");
}

// The texts the window's body paints, in drawing order.
std::vector<std::string> painted_body_texts(const AboutInfo& info) {
  tk::Context ctx{testing::interface_test_fonts()};
  install_visuals(ctx, false);
  tk::RawInput in;
  in.screen_rect = painter::Rect::from_min_size({0, 0}, {720, 4000});
  std::vector<std::string> painted;
  ctx.run(in, [&](tk::Context& c) {
    tk::Ui ui(c, tk::LayerId::background(), tk::Id::make("root"), c.available_rect(), c.screen_rect());
    about_more_info_body(ui, info);
    // The shapes are read inside the callback, while the frame is still being built, and layer by
    // layer; texts with no laid-out job are passed over.
    for (const tk::LayerId& layer : c.layers().layer_ids_for_testing())
      for (const painter::ShapeWithClip& s : c.layers().list(layer))
        if (auto* t = std::get_if<painter::TextShape>(&s.shape.v); t && t->galley && t->galley->job)
          painted.push_back(t->galley->job->text);
  });
  return painted;
}

// The text painted right after the heading `heading`; empty when none is.
std::string text_after(const std::vector<std::string>& painted, std::string_view heading) {
  auto it = std::find(painted.begin(), painted.end(), heading);
  // A missing heading and a heading painted last both give an empty string, so callers need to
  // test for empty before they check that something is absent from the text.
  return it == painted.end() || it + 1 == painted.end() ? std::string() : *(it + 1);
}

TEST(MoreInfoNotices, TemplatesKeepToTheirRoles) {
  const AboutInfo info{"Varnell", "ombrath-varnell", "1.6.19", "2611131939"};
  const std::vector<std::string> painted = painted_body_texts(info);
  const std::string contact = text_after(painted, kMoreInfoHeadings[2]);
  ASSERT_FALSE(contact.empty()) << "no contact text under the third heading";
  EXPECT_EQ(contact.find("{app}"), std::string::npos);
  EXPECT_NE(contact.find("ombrath-varnell"), std::string::npos);
  // No address is known yet, so none is given.
  for (const char* address : {"http", "www.", "@"}) EXPECT_EQ(contact.find(address), std::string::npos) << address;
  EXPECT_NE(text_after(painted, kMoreInfoHeadings[0]).find("trademarks"), std::string::npos);
  // The exact lengths pin the headings' wording: an edit that changes the length of one has to
  // change its number here as well.
  EXPECT_EQ(kMoreInfoHeadings[0].size(), 40u);
  EXPECT_EQ(kMoreInfoHeadings[1].size(), 51u);
  EXPECT_EQ(kMoreInfoHeadings[2].size(), 42u);
}

// Runs the window over successive frames of one context, so the open flag, language and scroll
// state carry over from frame to frame. The clock moves 0.05 s a frame, and painted holds the
// texts of the latest frame alone.
struct WindowFrames {
  tk::Context ctx{testing::interface_test_fonts()};
  double now = 0;
  painter::Vec2 screen{1280, 800};
  WindowFrames() { install_visuals(ctx, false); }
  void frame(std::vector<tk::Event> events = {}) {
    tk::RawInput in;
    in.screen_rect = painter::Rect::from_min_size({0, 0}, screen);
    in.time = now += 0.05;
    in.events = std::move(events);
    painted.clear();
    ctx.run(in, [&](tk::Context& c) {
      // Called on each frame whether or not the window is open; the flag kept in the context
      // decides if it draws.
      open_about_more_info(c);
      for (const tk::LayerId& layer : c.layers().layer_ids_for_testing())
        for (const painter::ShapeWithClip& s : c.layers().list(layer))
          if (auto* t = std::get_if<painter::TextShape>(&s.shape.v); t && t->galley && t->galley->job)
            painted.push_back(t->galley->job->text);
    });
  }
  std::vector<std::string> painted;
  bool shows(std::string_view text) { return std::find(painted.begin(), painted.end(), text) != painted.end(); }
};

TEST(MoreInfoWindow, TheFlagAloneOpensItAndEscapeClosesIt) {
  WindowFrames w;
  w.frame();
  EXPECT_FALSE(more_info_flag(w.ctx).has_value()) << "closed, it writes nothing";
  EXPECT_FALSE(w.shows("More info"));
  request_more_info(w.ctx);
  w.frame();
  w.frame();
  EXPECT_TRUE(w.shows("More info"));
  EXPECT_TRUE(w.shows("Close"));
  EXPECT_TRUE(w.shows(std::string(kMoreInfoHeadings[0])));
  EXPECT_EQ(more_info_flag(w.ctx), std::optional<bool>(true));
  w.frame({tk::KeyEvent{tk::Key::Escape, std::nullopt, true, false, {}}});
  // Closing leaves the flag present and false, unlike the empty flag before the first request. The
  // window's absence is checked one frame later.
  EXPECT_EQ(more_info_flag(w.ctx), std::optional<bool>(false));
  w.frame();
  EXPECT_FALSE(w.shows("More info"));
}

TEST(MoreInfoWindow, TitleAndButtonFollowTheLanguageHeadingsDoNot) {
  WindowFrames w;
  set_current_language(w.ctx, Language::es);
  request_more_info(w.ctx);
  w.frame();
  w.frame();
  EXPECT_TRUE(w.shows(std::string(tr(Language::es, "More info"))));
  EXPECT_TRUE(w.shows(std::string(tr(Language::es, "Close"))));
  EXPECT_TRUE(w.shows(std::string(kMoreInfoHeadings[2])));
}

TEST(MoreInfoWindow, TheScrollLimitFollowsTheDefaultHeight) {
  WindowFrames w;
  w.screen = {1920, 1080};
  request_more_info(w.ctx);
  w.frame();
  w.frame();
  // The id has to repeat the nesting under which the scroll area is made; if a level is renamed,
  // the lookup finds no state and the assertion below fails.
  const tk::Id scroll = tk::Id::make(kMoreInfoWindowId).with("more_info").with("more_info_scroll");
  std::optional<tk::ScrollState> state = w.ctx.data().get_temp<tk::ScrollState>(scroll);
  ASSERT_TRUE(state);
  // A screen 1080 high gives the default height of 620, and 90 of it lies outside the scrolled
  // part, which leaves a viewport of 530.
  EXPECT_EQ(state->viewport_height, 620 - 90);
  EXPECT_GT(state->content_height, state->viewport_height) << "the notices scroll";
}

}  // namespace more_info_window_test
}  // namespace ui
