#include <gtest/gtest.h>

#include "ui/recovery_panel.h"

namespace ui {
namespace {

TEST(RecoveredAge, Texts) {
  struct Case {
    uint64_t age;
    const char* text;
  } cases[] = {
      {0, "just now"},   {59, "just now"},    {60, "1 min ago"},     {3599, "59 min ago"},
      {3600, "1 h ago"}, {86399, "23 h ago"}, {86400, "1 days ago"}, {86400 * 400 + 5, "400 days ago"}};
  const uint64_t now = 1'800'000'000;
  for (const Case& c : cases) EXPECT_EQ(recovered_age_text_at(now - c.age, now), c.text) << c.age;
  EXPECT_EQ(recovered_age_text_at(now + 100, now), "just now") << "a time in the future";
  EXPECT_EQ(recovered_age_text_at(0, 86400 * 3), "3 days ago");
}

// Runs frames of the panel with injected input; remembers where the
// buttons were by their texts.
struct Panel {
  tk::Context ctx;
  double now = 0;
  std::vector<desktop::RecoveredDocument> docs;
  std::vector<std::string> seen;

  std::optional<RecoveryAction> frame(std::vector<tk::Event> events) {
    tk::RawInput in;
    in.screen_rect = painter::Rect{{0, 0}, {800, 600}};
    in.time = now += 0.5;
    in.events = std::move(events);
    std::optional<RecoveryAction> action;
    ctx.run(in, [&](tk::Context& c) {
      action = recovery_panel(c, docs, [&](std::string_view s) {
        seen.emplace_back(s);
        return s == "Open" ? std::string("Öffnen") : std::string(s);
      });
    });
    return action;
  }
  // The centre of the n-th clickable widget of the last frame, in order.
  tk::Vec2 widget(size_t n) const { return ctx.prev_widgets().at(n).rect.center(); }
  std::optional<RecoveryAction> click(tk::Vec2 p) {
    frame({tk::PointerMovedEvent{p}});
    return frame({tk::PointerButtonEvent{p, tk::PointerButton::Primary, true, {}},
                  tk::PointerButtonEvent{p, tk::PointerButton::Primary, false, {}}});
  }
};

TEST(RecoveryPanel, ButtonsReportTheirRow) {
  Panel p;
  p.docs = {{"Budget.xlsx", "", "", "", "/home/u/Budget.xlsx", 0}, {"Book1", "", "", "", std::nullopt, 0}};
  EXPECT_FALSE(p.frame({}));
  p.frame({});
  // Clickable widgets in drawing order: the title's close button, then per
  // row Delete and Open, then Close.
  ASSERT_EQ(p.ctx.prev_widgets().size(), 6u);
  tk::Vec2 close_x = p.widget(0), delete1 = p.widget(1), open1 = p.widget(2), delete2 = p.widget(3),
           open2 = p.widget(4), close = p.widget(5);
  EXPECT_GT(open1.x, 300) << "the buttons stand at the right";
  EXPECT_LT(open1.x, delete1.x) << "Delete at the right edge, Open to its left";
  EXPECT_GT(delete2.y, delete1.y);
  EXPECT_GE(p.ctx.prev_widgets()[5].rect.min.x, 16) << "anchored 16 points in";

  EXPECT_EQ(p.click(open2), (RecoveryAction{RecoveryAction::Kind::Open, 1}));
  EXPECT_EQ(p.click(delete1), (RecoveryAction{RecoveryAction::Kind::Delete, 0}));
  EXPECT_EQ(p.click(close), (RecoveryAction{RecoveryAction::Kind::Close, 0}));
  EXPECT_EQ(p.click(close_x), (RecoveryAction{RecoveryAction::Kind::Close, 0}));
  EXPECT_FALSE(p.frame({}));
  // Texts go through the translation, the age and the path do not.
  EXPECT_NE(std::find(p.seen.begin(), p.seen.end(), "Never saved"), p.seen.end());
  EXPECT_NE(std::find(p.seen.begin(), p.seen.end(), "Document Recovery"), p.seen.end());
}

TEST(RecoveryPanel, KeyboardActivatesTheFocusedButton) {
  Panel p;
  p.docs = {{"A", "", "", "", std::nullopt, 0}};
  p.frame({});
  p.frame({});
  // Tab to the first focusable widget (the title's close button), then on.
  tk::KeyEvent tab{tk::Key::Tab, std::nullopt, true, false, {}};
  p.frame({tab});
  p.frame({tab});
  p.frame({tab});
  EXPECT_EQ(p.frame({tk::KeyEvent{tk::Key::Enter, std::nullopt, true, false, {}}}),
            (RecoveryAction{RecoveryAction::Kind::Open, 0}));
}

}  // namespace
}  // namespace ui
