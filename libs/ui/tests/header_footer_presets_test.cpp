// The Header & Footer tab's preset menus and page-variant boxes, headless:
// the parameter key per page kind and section, the codes and labels, the
// editing ended before the command, sheet 0 once editing is over.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "engine/engine.h"
#include "interface_fonts.h"
#include "toolkit/ui.h"
#include "ui/panel_views.h"
#include "ui/ribbon/header_footer_presets.h"
#include "ui/theme/palette.h"

namespace ui {
namespace header_footer_presets_test {
namespace {

using Json = nlohmann::json;

// Runs a menu builder in a headless context over a blank document and records in `sent` what the
// command observer reports. The observer captures `this`, so an instance has to stay where it was
// constructed: after a copy or move it would still write to the old object.
struct PresetFrames {
  GuiState state = new_ui_state(engine::engine_new(), {});
  std::vector<std::pair<std::string, Json>> sent;
  tk::Context ctx{testing::interface_test_fonts()};
  double now = 0;
  PresetFrames() {
    install_visuals(ctx, false);
    engine::create_blank_document(state.engine);
    state.command_observer = [this](std::string_view id, const Json& p) { sent.emplace_back(std::string(id), p); };
  }
  // Draws `build` and then clicks its enabled control `index`.
  void click(size_t index, const std::function<void(tk::Ui&)>& build) {
    std::vector<painter::Rect> rects;
    auto run = [&](std::vector<tk::Event> events) {
      tk::RawInput in;
      in.screen_rect = painter::Rect{{0, 0}, {800, 600}};
      in.time = now += 0.5;
      in.events = std::move(events);
      ctx.run(in, [&](tk::Context& c) {
        tk::Ui ui(c, tk::LayerId::background(), tk::Id::make("root"), c.available_rect(), c.screen_rect());
        build(ui);
        rects.clear();
        // `index` in `click` counts the enabled clickable widgets in this order, so a new control
        // placed ahead of the others shifts the numbers the tests pass.
        for (const tk::WidgetRect& w : c.frame_widgets())
          if (w.sense.click && w.enabled) rects.push_back(w.rect);
      });
    };
    // The first frame carries no events and only finds where the controls are; the second moves to
    // the chosen one, presses and releases. `build` therefore runs in both frames.
    run({});
    // A failed ASSERT returns from `click` alone; the calling test carries on with its own checks.
    ASSERT_LT(index, rects.size());
    const tk::Vec2 p = rects[index].center();
    run({tk::PointerMovedEvent{p}, tk::PointerButtonEvent{p, tk::PointerButton::Primary, true, {}},
         tk::PointerButtonEvent{p, tk::PointerButton::Primary, false, {}}});
  }
};

TEST(HeaderFooterPresets, ParameterKeyPerPageKindAndSection) {
  // Kind 0 gives the plain key and 1 the even one; 2, 7 and 255 all give the first-page key, so an
  // unexpected kind still yields a valid name.
  struct Case {
    uint8_t kind, section;
    std::string_view key;
  } cases[] = {{0, 0, "header"},      {0, 1, "footer"},      {1, 0, "evenHeader"}, {1, 1, "evenFooter"},
               {2, 0, "firstHeader"}, {2, 1, "firstFooter"}, {7, 0, "firstHeader"}, {255, 1, "firstFooter"}};
  for (const Case& c : cases) EXPECT_EQ(header_footer_param_key(c.kind, c.section), c.key) << int(c.kind);
}

TEST(HeaderFooterPresets, LabelsShowNamesAndCodesNameFields) {
  const auto list = header_footer_preset_list(Language::en, "Budget", "Book1");
  const std::pair<std::string_view, std::string_view> expected[] = {
      {"(none)", ""},          {"Page 1", "&CPage &P"},           {"Page 1 of ?", "&CPage &P of &N"},
      {"Budget", "&C&A"},      {"Book1", "&C&F"},                 {"Budget, Page 1", "&C&A, Page &P"},
      {"Book1, Page 1", "&C&F, Page &P"}};
  // Has to be an ASSERT, since the loop below indexes both lists by the same `i`.
  ASSERT_EQ(list.size(), std::size(expected));
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].label, expected[i].first);
    EXPECT_EQ(list[i].code, expected[i].second);
  }
  // Only the first label is translated.
  const auto de = header_footer_preset_list(Language::de, "Budget", "Book1");
  EXPECT_EQ(de[0].label, "(keine)");
  EXPECT_EQ(de[1].label, "Page 1");
}

// The preset number doubles as the click index, which holds while the presets are the menu's only
// enabled clickable controls and keep list order. The third case has no sheet being edited and
// expects sheet 0; the others expect the edited sheet's index.
TEST(HeaderFooterPresets, PresetEndsEditingThenWritesTheSheet) {
  struct Case {
    uint8_t kind, section;
    std::optional<size_t> editing;
    size_t preset;
    Json expected;
  } cases[] = {
      {2, 1, 3, 0, {{"sheet", 3}, {"firstFooter", ""}}},
      {1, 0, 1, 2, {{"sheet", 1}, {"evenHeader", "&CPage &P of &N"}}},
      {0, 0, std::nullopt, 5, {{"sheet", 0}, {"header", "&C&A, Page &P"}}},
      {0, 1, 2, 4, {{"sheet", 2}, {"footer", "&C&F"}}},
  };
  for (const Case& c : cases) {
    PresetFrames f;
    HeaderFooterMenuInputs in{"Budget", "Book1", c.kind, c.section, c.editing};
    bool left = false;
    // 99 can't be mistaken for a real count: if the callback never ran, the check for 0 below
    // would fail too.
    size_t sent_when_left = 99;
    f.click(c.preset, [&](tk::Ui& ui) {
      header_footer_presets(CommandRunner(f.state), f.state.ui.language, ui, in, [&] {
        left = true;
        sent_when_left = f.sent.size();
      });
    });
    EXPECT_TRUE(left);
    EXPECT_EQ(sent_when_left, 0u) << "editing ends before the command runs";
    ASSERT_EQ(f.sent.size(), 1u);
    EXPECT_EQ(f.sent[0].first, "pageLayout.headerFooter");
    EXPECT_EQ(f.sent[0].second, c.expected);
  }
}

// The boxes start as false and true, and the callback receives the new value, not the current one:
// box 0 reports `differentFirst` as true, box 1 reports `differentOddEven` as false.
TEST(HeaderFooterPresets, PageBoxesEditAndKeepEditing) {
  for (size_t box = 0; box < 2; ++box) {
    PresetFrames f;
    std::vector<std::pair<std::string, bool>> edits;
    f.click(box, [&](tk::Ui& ui) {
      header_footer_page_options(ui, false, true, f.state.ui.language, [&](std::string_view key, bool on) {
        edits.emplace_back(std::string(key), on);
      });
    });
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0], box == 0 ? std::make_pair(std::string("differentFirst"), true)
                                 : std::make_pair(std::string("differentOddEven"), false));
    EXPECT_TRUE(f.sent.empty()) << "the view's edit routine runs the command";
  }
}

}  // namespace
}  // namespace header_footer_presets_test
}  // namespace ui
