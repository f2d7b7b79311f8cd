// The File screen's lists, headless: what to print and how to scale it, the
// Save As type, and the Options page's default font names (10,000 of them:
// only the rows in view are laid out and the list opens at the chosen name)
// and sizes, each sending only its part.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "engine/engine.h"
#include "interface_fonts.h"
#include "list_screen.h"
#include "ui/backstage/backstage_lists.h"
#include "ui/panel_views.h"
#include "ui/theme/language.h"
#include "ui/theme/palette.h"

namespace ui {
namespace backstage_lists_test {
namespace {

using Json = nlohmann::json;

// Pads to five digits, so 42 gives "Family 00042" and names sort in number order. i has to lie
// between 0 and 99999: a sixth digit would make the unsigned subtraction wrap around.
std::string fmt_name(int i) {
  std::string digits = std::to_string(i);
  return "Family " + std::string(5 - digits.size(), '0') + digits;
}

// Runs a list in a bare context without the rest of the File screen. `widgets` describes the
// latest frame only, so a frame has to run before a test can aim a click at a row.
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
      // Leaves out narrow widgets, so that an index into `widgets` counts the rows of the list.
      for (const tk::WidgetRect& w : c.frame_widgets())
        if (w.sense.click && w.enabled && w.rect.width() > 12) widgets.push_back(w);
    });
  }
  // Move, press and release are all delivered in one frame, so a single call to frame makes a
  // whole click.
  static std::vector<tk::Event> click(tk::Vec2 p) {
    return {tk::PointerMovedEvent{p}, tk::PointerButtonEvent{p, tk::PointerButton::Primary, true, {}},
            tk::PointerButtonEvent{p, tk::PointerButton::Primary, false, {}}};
  }
};

TEST(BackstageLists, TenThousandFontsLayOutOnlyTheRowsInView) {
  std::vector<std::string> names;
  for (int i = 0; i < 10000; ++i) names.push_back(fmt_name(i));
  ListFrames f;
  auto build = [&](tk::Ui& ui) { standard_font_list(ui, file_screen_view(f.state), "Family 07500", names); };
  f.frame({}, build);
  f.frame({}, build);
  // All 10,000 names would give as many widgets; a bound of 40 leaves room for row height to vary.
  EXPECT_LT(f.widgets.size(), 40u) << "rows outside the view are not laid out";
  ASSERT_FALSE(f.widgets.empty());
  // Opened at the chosen name: clicking a row in view sends a name near it.
  f.frame(ListFrames::click(f.widgets[f.widgets.size() / 2].rect.center()), build);
  ASSERT_EQ(f.sent.size(), 1u);
  EXPECT_EQ(f.sent[0].first, "options.standardFont");
  const std::string sent = f.sent[0].second["name"];
  EXPECT_EQ(f.sent[0].second.size(), 1u) << "only the name";
  // "Family " is seven characters long, so the digits start at index 7; stoi reads "07500" as
  // 7500.
  const int index = std::stoi(sent.substr(7));
  // The clicked row is the middle one in view, so it may differ a little from the chosen name. A
  // list that opened at its top would give an index near 0.
  EXPECT_NEAR(index, 7500, 20);
}

// 10.5 is not among the eleven sizes, yet the list still works: the last row, index 10, sends 24
// and no font name.
TEST(BackstageLists, SizesSendOnlyTheSize) {
  ListFrames f;
  auto build = [&](tk::Ui& ui) { standard_size_list(ui, file_screen_view(f.state), 10.5); };
  f.frame({}, build);
  ASSERT_EQ(f.widgets.size(), 11u);
  f.frame(ListFrames::click(f.widgets[10].rect.center()), build);
  ASSERT_EQ(f.sent.size(), 1u);
  EXPECT_EQ(f.sent[0].second, (Json{{"size", 24.0}}));
}

// The current value has to match exactly. "arial" selects nothing beside "Arial", and neither does
// a size between two rows, such as 10.5.
TEST(BackstageLists, TheFontAndSizeRowsSelectOnlyTheCurrentValue) {
  std::vector<std::string> names = {"Aptos", "Arial", "Calibri"};
  for (const auto& [current, selected] : {std::pair<std::string, size_t>{"Arial", 1}, {"arial", 0}, {"Wingdings", 0}}) {
    ListFrames f;
    testing::ListScreen s;
    EXPECT_EQ(s.frame([&](tk::Ui& ui) {
                 standard_font_list(ui, file_screen_view(f.state), current, names);
               }).highlighted.size(),
              selected)
        << current;
  }
  // The expected values are row numbers, not sizes: 11 is in row 3 and 24 in row 10.
  for (const auto& [size, selected] :
       {std::pair<double, std::vector<size_t>>{11, {3}}, {24, {10}}, {10.5, {}}, {0, {}}}) {
    ListFrames f;
    testing::ListScreen s;
    testing::ListFrame frame =
        s.frame([&](tk::Ui& ui) { standard_size_list(ui, file_screen_view(f.state), size); });
    EXPECT_EQ(frame.selected_rows(), selected) << size;
    EXPECT_TRUE(s.drew(frame, "8") && s.drew(frame, "24")) << "shortest decimal texts";
  }
}

// A value that matches no row, such as "docx" or "XLSX", leaves the list without a selection but
// still usable: a click on row 1 sets "csv" from any start.
TEST(BackstageLists, SaveTypeSelectsByValueAndLabelsAreTranslated) {
  for (const auto& [type, selected] : {std::pair<std::string_view, std::vector<size_t>>{"xlsx", {0}}, {"pdf", {3}},
                                       {"docx", {}}, {"XLSX", {}}}) {
    testing::ListScreen s;
    std::string_view save_type = type;
    auto body = [&](tk::Ui& ui) { save_type_list(ui, save_type, desktop::Language::de); };
    testing::ListFrame frame = s.frame(body);
    ASSERT_EQ(frame.widgets.size(), 4u);
    EXPECT_EQ(frame.selected_rows(), selected) << type;
    EXPECT_TRUE(s.drew(frame, tr(desktop::Language::de, "Web Page (*.html)")));
    s.click(body, frame.widgets[1].rect.center());
    EXPECT_EQ(save_type, "csv");
  }
}

// An unknown value selects no row and is not corrected by drawing; only a click changes it.
// `changed` has to stay false until then, since it tells the caller that the person made a choice.
TEST(BackstageLists, ScopeAndFitListsSetTheirValueAndTheChangedFlag) {
  for (const auto& [scope, selected] :
       {std::pair<uint8_t, std::vector<size_t>>{0, {0}}, {2, {2}}, {3, {}}, {255, {}}}) {
    testing::ListScreen s;
    uint8_t value = scope;
    bool changed = false;
    auto body = [&](tk::Ui& ui) { print_scope_list(ui, desktop::Language::en, value, changed); };
    testing::ListFrame frame = s.frame(body);
    ASSERT_EQ(frame.widgets.size(), 3u);
    EXPECT_EQ(frame.selected_rows(), selected) << int(scope);
    EXPECT_FALSE(changed);
    // Row 1 is clicked from each start, so scopes 3 and 255 also end at 1.
    s.click(body, frame.widgets[1].rect.center());
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(changed);
  }
  // The fit is compared as text with its case, so "Rows" doesn't select row 4 as "rows" does.
  for (const auto& [fit, selected] : {std::pair<std::string_view, std::vector<size_t>>{"pageSetup", {0}},
                                      {"rows", {4}}, {"Rows", {}}, {"fitAll", {}}, {"", {}}}) {
    testing::ListScreen s;
    std::string_view value = fit;
    bool changed = false;
    auto body = [&](tk::Ui& ui) { print_fit_list(ui, value, desktop::Language::en, changed); };
    testing::ListFrame frame = s.frame(body);
    ASSERT_EQ(frame.widgets.size(), 5u);
    EXPECT_EQ(frame.selected_rows(), selected) << fit;
    EXPECT_TRUE(s.drew(frame, "Fit All Columns on One Page"));
    s.click(body, frame.widgets[2].rect.center());
    EXPECT_EQ(value, "sheet");
    EXPECT_TRUE(changed);
  }
}

}  // namespace
}  // namespace backstage_lists_test
}  // namespace ui
