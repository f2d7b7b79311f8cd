// The Insert tab, headless: chart galleries, the chart a recommendation
// selects, and Header & Footer.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <set>

#include "engine/document.h"
#include "engine/execution.h"
#include "ribbon_frames.h"
#include "ui/keytips/keytip_table.h"
#include "ui/panel_views.h"
#include "ui/ribbon/insert_tab.h"
#include "ui/ribbon/ribbon_controls.h"
#include "ui/ribbon/ribbon_tabs.h"
#include "ui/theme/palette.h"

namespace ui {
namespace {

using Json = nlohmann::json;

struct InsertFrames : testing::RibbonTestFrames {
  explicit InsertFrames(bool with_document = true) : RibbonTestFrames(with_document) {}
};

TEST(InsertTab, ChartMemberSelectsOnlyAValidId) {
  // An id has to be a whole number from 0 to 4294967295, the range of uint32_t. One more is
  // refused instead of wrapping to 0, and -1 instead of wrapping to the largest id. Fractions,
  // text and results that aren't objects give no chart.
  struct Case {
    Json result;
    std::optional<uint32_t> chart;
  } cases[] = {
      {{{"chart", 3}}, 3u},
      {{{"chart", 0}}, 0u},
      {{{"chart", 4294967295u}}, 4294967295u},
      {{{"chart", -1}}, std::nullopt},
      {{{"chart", 2.5}}, std::nullopt},
      {{{"chart", 4294967296u}}, std::nullopt},
      {{{"chart", "3"}}, std::nullopt},
      {Json::object(), std::nullopt},
      {Json::array({3}), std::nullopt},
      {Json(), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(chart_from_result(c.result), c.chart) << c.result.dump();
}

TEST(InsertTab, RecommendedChartFailureGoesToTheMessageBox) {
  InsertFrames f;  // an empty sheet: nothing to chart
  // A selection set beforehand, so that a failure which cleared or replaced it would be noticed.
  f.state.selected_chart = 7;
  insert_recommended_chart(ribbon_view(f.state));
  // The command is recorded although it fails, so the observer's list tells what was sent, not
  // what succeeded.
  ASSERT_EQ(f.sent.size(), 1u);
  EXPECT_EQ(f.sent[0].first, "insert.recommendedCharts");
  ASSERT_TRUE(f.state.message_box);
  EXPECT_EQ(f.state.message_box->first, "Varnell");
  EXPECT_FALSE(f.state.message_box->second.empty());
  EXPECT_EQ(f.state.selected_chart, 7u) << "a failure leaves the selection";
  EXPECT_FALSE(f.state.toast);
}

TEST(InsertTab, ChartGalleriesSendTypeAndAlwaysASubtype) {
  size_t entries = 0;
  for (const ChartGallery& g : chart_gallery_entries()) entries += g.entries.size();
  EXPECT_EQ(chart_gallery_entries().size(), 6u);
  EXPECT_EQ(entries, 24u);
  EXPECT_EQ(insert_symbol_entries().size(), 30u);

  InsertFrames f;
  f.state.dropdown_request = "insert.chart.column";
  std::vector<tk::WidgetRect> widgets;
  auto build = [&](tk::Ui& ui) {
    insert_tab(ribbon_view(f.state), ui);
    // Read inside the frame and after the tab, so the list includes the widgets of the menu the
    // request has opened.
    widgets = f.ctx.frame_widgets();
  };
  f.frame({}, build);
  EXPECT_FALSE(f.state.dropdown_request) << "the gallery took its request";
  ASSERT_TRUE(f.ctx.any_popup_open());
  // The open menu's first button is Clustered Column.
  std::optional<painter::Rect> first;
  // The menu lies on a layer of another order than the background the tab is drawn on. Skipping
  // background widgets leaves the menu's, and `!first` keeps the earliest drawn.
  for (const tk::WidgetRect& w : widgets)
    if (w.sense.click && w.layer.order != tk::LayerId::background().order && !first) first = w.rect;
  ASSERT_TRUE(first);
  f.frame(InsertFrames::click(first->center()), build);
  ASSERT_EQ(f.sent.size(), 1u);
  EXPECT_EQ(f.sent[0].first, "insert.chart");
  // The `subtype` member is there even for the plain variant; the comparison would fail if it were
  // left out.
  EXPECT_EQ(f.sent[0].second, (Json{{"type", "column"}, {"subtype", ""}}));
}

TEST(InsertTab, RequestInAnotherCaseOpensNothing) {
  InsertFrames f;
  f.state.dropdown_request = "Insert.Chart.Pie";
  f.frame({}, [&](tk::Ui& ui) { insert_tab(ribbon_view(f.state), ui); });
  EXPECT_FALSE(f.ctx.any_popup_open());
  // Requests are matched with their exact case, and one that no control recognises stays in place
  // instead of being dropped.
  EXPECT_EQ(f.state.dropdown_request, "Insert.Chart.Pie");
}

TEST(InsertTab, HeaderFooterSwitchesToPageLayoutOnlyWhenNeeded) {
  InsertFrames none(false);
  // Without a document there is no view to switch, so no command is sent, but the header editor is
  // still requested.
  insert_header_footer(ribbon_view(none.state));
  EXPECT_TRUE(none.sent.empty());
  EXPECT_TRUE(none.state.header_editor_requested);

  InsertFrames f;
  insert_header_footer(ribbon_view(f.state));
  ASSERT_EQ(f.sent.size(), 1u);
  EXPECT_EQ(f.sent[0].first, "view.pageLayout");
  EXPECT_TRUE(f.state.header_editor_requested);
  const engine::Document* doc = engine::active_document_or_null(f.state.engine);
  // Where the command isn't part of the build the view can't change, so the rest of the test would
  // have nothing to stand on.
  if (!command_in_this_build("view.pageLayout")) return;
  ASSERT_EQ(doc->workbook->sheets[0]->view, model::SheetView::PageLayout);
  f.sent.clear();
  // Reset, so that the second call has to set it again by itself, even though it sends no command.
  f.state.header_editor_requested = false;
  insert_header_footer(ribbon_view(f.state));
  EXPECT_TRUE(f.sent.empty()) << "already in the page-layout view";
  EXPECT_TRUE(f.state.header_editor_requested);
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

// Every drop-down a key tip can ask for on the Home, Insert and Formulas
// tabs opens there and takes the request.
TEST(RibbonDropDowns, EveryKeyTipDropDownOfTheseTabsOpens) {
  // The other prefixes belong to tabs drawn elsewhere.
  std::set<std::string_view> seen;
  for (const KeyTipRow& row : keytip_table()) {
    // Several rows may share a target, so each is tried once. The insertion comes before the check
    // of the prefix, so `seen` also holds the targets of other tabs.
    if (row.kind != 4 || !seen.insert(row.target).second) continue;
    std::string_view t = row.target;
    std::string tab;
    // `table.style` belongs to the Home tab in spite of its prefix.
    if (t.starts_with("home.") || t == "table.style")
      tab = "Home";
    else if (t.starts_with("insert."))
      tab = "Insert";
    else if (t.starts_with("formulas."))
      tab = "Formulas";
    else
      continue;
    InsertFrames f;
    f.state.ui.ribbon_tab = tab;
    f.state.dropdown_request = std::string(t);
    f.frame({}, [&](tk::Ui& ui) { ribbon_tab_body(ribbon_view(f.state), ui); });
    EXPECT_FALSE(f.state.dropdown_request) << t << " was not taken";
    EXPECT_TRUE(f.ctx.any_popup_open()) << t << " opened nothing";
  }
  // A loop over an empty or nearly empty table would pass without checking a thing. This counts
  // the distinct targets, including those skipped for their tab.
  EXPECT_GT(seen.size(), 20u);
}

}  // namespace
}  // namespace ui

#include "model/drawing.h"
#include "ui/ribbon/icon_picker.h"

namespace ui {
namespace {

TEST(IconPicker, ThirtyFourIconsSixToARow) {
  ASSERT_EQ(icon_keywords().size(), 34u);
  std::set<std::string_view> captions;
  // A set refuses a second equal key, so a repeated caption fails here. The caption is what gets
  // sent, and it must point to one icon.
  for (const IconKeyword& e : icon_keywords()) EXPECT_TRUE(captions.insert(e.keyword).second) << e.keyword;
  InsertFrames f;
  std::vector<painter::Rect> cells;
  f.frame({}, [&](tk::Ui& ui) {
    ui.vertical([&](tk::Ui& col) { icon_picker(CommandRunner(f.state), col); });
    for (const tk::WidgetRect& w : f.ctx.frame_widgets())
      if (w.sense.click) cells.push_back(w.rect);
  });
  ASSERT_EQ(cells.size(), 34u);
  // Cells with the same top edge form a row, and the map keeps the rows from top to bottom. 34
  // cells make five rows of six and a last one of four.
  std::map<float, size_t> per_row;
  for (const painter::Rect& c : cells) {
    EXPECT_EQ(c.size(), (painter::Vec2{kIconPickerCell, kIconPickerCell}));
    ++per_row[c.min.y];
  }
  std::vector<size_t> rows;
  for (auto& [y, n] : per_row) rows.push_back(n);
  EXPECT_EQ(rows, (std::vector<size_t>{6, 6, 6, 6, 6, 4}));
}

TEST(IconPicker, ACellInsertsItsCaptionAndClosesTheMenu) {
  struct Case {
    size_t index;
    const char* name;
    Icon icon;
  };
  // The 33rd shows the clock artwork under the name "clock".
  const Case cases[] = {{0, "check", Icon::Check},
                        {11, "lock", Icon::ProtectSheet},
                        {32, "clock", Icon::Time},
                        {33, "print", Icon::Print}};
  for (const Case& c : cases) {
    EXPECT_EQ(icon_keywords()[c.index].keyword, c.name);
    EXPECT_EQ(icon_keywords()[c.index].icon, c.icon) << c.name;
    InsertFrames f;
    f.state.dropdown_request = "insert.icons";
    std::vector<painter::Rect> cells;
    auto build = [&](tk::Ui& ui) {
      insert_tab(ribbon_view(f.state), ui);
      // The list is appended to and `build` runs in every frame, so without clearing, the second
      // frame would double it.
      cells.clear();
      for (const tk::WidgetRect& w : f.ctx.frame_widgets())
        if (w.sense.click && w.layer.order != tk::LayerId::background().order) cells.push_back(w.rect);
    };
    f.frame({}, build);
    ASSERT_TRUE(f.ctx.any_popup_open()) << "the key tip's request opened the picker";
    ASSERT_EQ(cells.size(), 34u);
    f.frame(InsertFrames::click(cells[c.index].center()), build);
    ASSERT_EQ(f.sent.size(), 1u) << c.name;
    EXPECT_EQ(f.sent[0].first, "insert.icons");
    EXPECT_EQ(f.sent[0].second, (Json{{"name", c.name}}));
    // The menu is closed by the end of the same frame that took the click.
    EXPECT_FALSE(f.ctx.any_popup_open()) << c.name;
    const engine::Document& doc = *engine::active_document_or_null(f.state.engine);
    // Each case starts with a blank document, so the single shape is the icon just inserted.
    ASSERT_EQ(doc.workbook->sheets[0]->shapes.size(), 1u) << "the icon was inserted";
  }
}

}  // namespace
}  // namespace ui
