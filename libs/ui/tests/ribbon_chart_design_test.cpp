// The Chart Design tab, headless: empty without a selected chart, each
// button's command or dialog naming the chart, the two menus' parameters,
// the Format Pane switch, Delete Chart clearing the selection, and key tips.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "engine/execution.h"
#include "ribbon_frames.h"
#include "ui/dialogs/dialog.h"
#include "ui/keytips/keytip_badges.h"
#include "ui/panel_views.h"
#include "ui/ribbon/chart_design_tab.h"
#include "ui/ribbon/ribbon_tabs.h"
#include "ui/theme/palette.h"

namespace ui {
namespace chart_design_test {
namespace {

using Json = nlohmann::json;

struct ChartFrames : testing::RibbonTestFrames {
  ChartFrames() : RibbonTestFrames(true, tk::Direction::TopDown) {}
  // Draws `build`, then clicks its enabled control `index`.
  void click_control(size_t index, const std::function<void(tk::Ui&)>& build) {
    std::vector<painter::Rect> rects;
    auto draw = [&](tk::Ui& ui) {
      build(ui);
      rects = clickable();
    };
    frame({}, draw);
    ASSERT_LT(index, rects.size());
    frame(click(rects[index].center()), draw);
  }
  void tab_row(tk::Ui& ui) {
    ui.horizontal([&](tk::Ui& row) { chart_design_tab(ribbon_view(state), row); });
  }
};

TEST(ChartDesignTab, EmptyWithoutASelectedChart) {
  ChartFrames f;
  f.state.ui.ribbon_tab = "Chart Design";
  f.frame({}, [&](tk::Ui& ui) { ribbon_tab_body(ribbon_view(f.state), ui); });
  EXPECT_TRUE(f.clickable().empty());
  f.state.selected_chart = 7;
  f.frame({}, [&](tk::Ui& ui) { ribbon_tab_body(ribbon_view(f.state), ui); });
  EXPECT_FALSE(f.clickable().empty()) << "the ribbon body draws the tab for a selected chart";
}

TEST(ChartDesignTab, EachButtonActsOnTheSelectedChart) {
  // The seven buttons in drawing order; "menu" opens a drop-down and sends nothing.
  struct Case {
    std::string_view command;
    std::string_view dialog;
  } cases[] = {{"menu", ""},       {"chart.switchRowColumn", ""}, {"", "selectData"}, {"menu", ""},
               {"pane", ""},       {"", "chartTitle"},            {"chart.delete", ""}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    ChartFrames f;
    f.state.selected_chart = 42;
    f.state.task_pane = "formatShape";
    f.click_control(i, [&](tk::Ui& ui) { f.tab_row(ui); });
    const bool deleted = c.command == "chart.delete";
    if (c.command == "menu" || c.command == "pane" || !c.dialog.empty()) {
      EXPECT_TRUE(f.sent.empty());
    } else {
      ASSERT_EQ(f.sent.size(), 1u);
      EXPECT_EQ(f.sent[0].first, c.command);
      EXPECT_EQ(f.sent[0].second, (Json{{"chart", 42}}));
    }
    if (!c.dialog.empty()) {
      // A dialog this build has no form for says so instead.
      if (f.state.dialog)
        EXPECT_EQ(f.state.dialog->id, c.dialog);
      else
        EXPECT_TRUE(f.state.message_box);
    }
    EXPECT_EQ(f.state.task_pane, std::optional<std::string>(c.command == "pane" ? "formatChart" : "formatShape"));
    // Delete Chart clears the selection in the same frame, whatever the command answered.
    EXPECT_EQ(f.state.selected_chart.has_value(), !deleted);
  }
}

TEST(ChartDesignTab, ElementMenuSendsEachSetting) {
  const Json expected[] = {
      {{"chart", 5}, {"legend", "bottom"}},  {{"chart", 5}, {"legend", "right"}},
      {{"chart", 5}, {"legend", "top"}},     {{"chart", 5}, {"legend", "none"}},
      {{"chart", 5}, {"dataLabels", true}},  {{"chart", 5}, {"dataLabels", false}},
      {{"chart", 5}, {"gridlines", true}},   {{"chart", 5}, {"gridlines", false}},
  };
  ASSERT_EQ(chart_element_menu_items().size(), 9u) << "eight entries and a separator";
  EXPECT_EQ(chart_element_menu_items()[4].label, "-");
  for (size_t i = 0; i < std::size(expected); ++i) {
    ChartFrames f;
    f.click_control(i, [&](tk::Ui& ui) { chart_element_menu(ribbon_view(f.state), ui, 5); });
    ASSERT_EQ(f.sent.size(), 1u) << i;
    EXPECT_EQ(f.sent[0].first, "chart.set");
    EXPECT_EQ(f.sent[0].second, expected[i]);
  }
}

TEST(ChartDesignTab, TypeMenuAlwaysSendsASubtype) {
  const std::span<const ChartTypeEntry> entries = chart_type_entries();
  ASSERT_EQ(entries.size(), 12u);
  for (size_t i = 0; i < entries.size(); ++i) {
    ChartFrames f;
    f.click_control(i, [&](tk::Ui& ui) { chart_type_menu(ribbon_view(f.state), ui, 9); });
    ASSERT_EQ(f.sent.size(), 1u) << i;
    EXPECT_EQ(f.sent[0].second,
              (Json{{"chart", 9}, {"type", entries[i].type}, {"subtype", entries[i].subtype}}));
    EXPECT_TRUE(f.sent[0].second["subtype"].is_string()) << "an empty subtype is a text, not null";
  }
  EXPECT_EQ(entries[3].label, "Line");
  EXPECT_EQ(entries[3].subtype, "markers");
  EXPECT_EQ(entries[5].label, "Pie");
  EXPECT_EQ(entries[5].subtype, "");
}

TEST(ChartDesignTab, NoKeyTipRowNamesTheseTargets) {
  // The key-tip table's chart rows name other commands, so the tab shows no badge.
  const std::string_view prefix_targets[] = {"chart.set", "column", "bar",       "line",   "area",   "pie",
                                             "doughnut",  "scatter", "radar", "waterfall", "funnel", "treemap"};
  for (std::string_view typed : {"", "P", "A", "R", "W", "J"}) {
    for (std::string_view t : prefix_targets) EXPECT_TRUE(keytip_group_prefixes(typed, {&t, 1}).empty()) << t;
    for (std::string_view t : {"chart.switchRowColumn", "chartTitle", "chart.delete"})
      EXPECT_EQ(keytip_label(typed, t), std::nullopt) << typed << " " << t;
  }
}

}  // namespace
}  // namespace chart_design_test
}  // namespace ui
