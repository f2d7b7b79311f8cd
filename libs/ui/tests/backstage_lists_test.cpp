// The Options page's lists, headless: the default font names (10,000 of them: only the rows in view are laid out and
// the list opens at the chosen name) and sizes, each sending only its part.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "interface_fonts.h"
#include "ui/backstage/backstage_lists.h"
#include "ui/theme/palette.h"

namespace ui {
namespace backstage_lists_test {
namespace {

using Json = nlohmann::json;

std::string fmt_name(int i) {
  std::string digits = std::to_string(i);
  return "Family " + std::string(5 - digits.size(), '0') + digits;
}

struct ListFrames {
  GuiState state = new_ui_state(engine::engine_new(), {});
  std::vector<std::pair<std::string, Json>> sent;
  tk::Context ctx{testing::interface_test_fonts()};
  double now = 0;
  std::vector<tk::WidgetRect> widgets;
  ListFrames() {
    install_visuals(ctx, false);
    state.command_observer = [this](std::string_view id, const Json& p) { sent.emplace_back(std::string(id), p); };
  }
  void frame(std::vector<tk::Event> events, const std::function<void(tk::Ui&)>& build) {
    tk::RawInput in;
    in.screen_rect = painter::Rect{{0, 0}, {600, 800}};
    in.time = now += 0.5;
    in.events = std::move(events);
    ctx.run(in, [&](tk::Context& c) {
      tk::Ui ui(c, tk::LayerId::background(), tk::Id::make("root"), c.available_rect(), c.screen_rect());
      build(ui);
      widgets.clear();
      for (const tk::WidgetRect& w : c.frame_widgets())
        if (w.sense.click && w.enabled && w.rect.width() > 12) widgets.push_back(w);
    });
  }
  static std::vector<tk::Event> click(tk::Vec2 p) {
    return {tk::PointerMovedEvent{p}, tk::PointerButtonEvent{p, tk::PointerButton::Primary, true, {}},
            tk::PointerButtonEvent{p, tk::PointerButton::Primary, false, {}}};
  }
};

TEST(BackstageLists, TenThousandFontsLayOutOnlyTheRowsInView) {
  std::vector<std::string> names;
  for (int i = 0; i < 10000; ++i) names.push_back(fmt_name(i));
  ListFrames f;
  auto build = [&](tk::Ui& ui) { standard_font_list(ui, f.state, "Family 07500", names); };
  f.frame({}, build);
  f.frame({}, build);
  EXPECT_LT(f.widgets.size(), 40u) << "rows outside the view are not laid out";
  ASSERT_FALSE(f.widgets.empty());
  // Opened at the chosen name: clicking a row in view sends a name near it.
  f.frame(ListFrames::click(f.widgets[f.widgets.size() / 2].rect.center()), build);
  ASSERT_EQ(f.sent.size(), 1u);
  EXPECT_EQ(f.sent[0].first, "options.standardFont");
  const std::string sent = f.sent[0].second["name"];
  EXPECT_EQ(f.sent[0].second.size(), 1u) << "only the name";
  const int index = std::stoi(sent.substr(7));
  EXPECT_NEAR(index, 7500, 20);
}

TEST(BackstageLists, SizesSendOnlyTheSize) {
  ListFrames f;
  auto build = [&](tk::Ui& ui) { standard_size_list(ui, f.state, 10.5); };
  f.frame({}, build);
  ASSERT_EQ(f.widgets.size(), 11u);
  f.frame(ListFrames::click(f.widgets[10].rect.center()), build);
  ASSERT_EQ(f.sent.size(), 1u);
  EXPECT_EQ(f.sent[0].second, (Json{{"size", 24.0}}));
}

}  // namespace
}  // namespace backstage_lists_test
}  // namespace ui
