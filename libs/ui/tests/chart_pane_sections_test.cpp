// The Format Chart pane's sections for the selected chart, headless: the
// title committed on leaving the field (empty too), the element boxes and
// axis titles, the series rows with their fallbacks, and the size draft kept
// while a field is active and sent when it stops, unless Escape was pressed.

#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "engine/engine.h"
#include "interface_fonts.h"
#include "model/sheet_cells.h"
#include "toolkit/testing/access_nodes.h"
#include "ui/panel_views.h"
#include "ui/panes/chart_pane_sections.h"
#include "ui/theme/palette.h"

namespace ui {
namespace chart_pane_sections_test {
namespace {

using Json = nlohmann::json;

// Runs one pane section headless, frame after frame, over a single state and toolkit context, so
// focus and an unsent draft carry over between calls of frame. Commands pile up in sent across
// frames, while rects and access describe only the latest one.
struct SectionFrames {
  GuiState state = new_ui_state(engine::engine_new(), {});
  std::vector<std::pair<std::string, Json>> sent;
  tk::Context ctx{testing::interface_test_fonts()};
  double now = 0;
  // Tests pick a widget by its place in this list, so adding a clickable or focusable widget ahead
  // of another in a section shifts the indexes they use.
  std::vector<painter::Rect> rects;
  std::vector<tk::AccessNode> access;

  explicit SectionFrames(bool with_document = true) {
    install_visuals(ctx, false);
    // The series rows are read back by what they report.
    ctx.set_accessibility_enabled(true);
    if (with_document) engine::create_blank_document(state.engine);
    // The observer holds the address of this object, so a SectionFrames must stay where it was
    // built: in a copy, commands would still be recorded in the original.
    state.command_observer = [this](std::string_view id, const Json& p) { sent.emplace_back(std::string(id), p); };
  }
  void frame(std::vector<tk::Event> events, const std::function<void(tk::Ui&)>& build) {
    tk::RawInput in;
    in.screen_rect = painter::Rect{{0, 0}, {800, 600}};
    // The clock advances before it is read: the first frame runs at 0.5 and clicks in successive
    // frames are half a second apart.
    in.time = now += 0.5;
    in.events = std::move(events);
    tk::FullOutput out = ctx.run(in, [&](tk::Context& c) {
      tk::Ui ui(c, tk::LayerId::background(), tk::Id::make("root"), c.available_rect(), c.screen_rect());
      build(ui);
      // Collected after build, once the section has placed its widgets, and cleared first so that
      // no rectangle of an earlier frame is left to click on.
      rects.clear();
      for (const tk::WidgetRect& w : c.frame_widgets())
        if ((w.sense.click || w.sense.focusable) && w.enabled) rects.push_back(w.rect);
    });
    access = std::move(out.platform.access_nodes);
  }
  // A whole click fits in one frame: the pointer moves to the point first, then presses and
  // releases there.
  static std::vector<tk::Event> click(tk::Vec2 p) {
    return {tk::PointerMovedEvent{p}, tk::PointerButtonEvent{p, tk::PointerButton::Primary, true, {}},
            tk::PointerButtonEvent{p, tk::PointerButton::Primary, false, {}}};
  }
  static std::vector<tk::Event> escape() { return {tk::KeyEvent{tk::Key::Escape, std::nullopt, true, false, {}}}; }
};

TEST(ChartPaneSections, TitleCommitsOnLeavingTheField) {
  for (const std::optional<std::string>& title : {std::optional<std::string>(), std::optional<std::string>("Sales")}) {
    SectionFrames f;
    model::Chart chart;
    chart.id = 3;
    chart.title = title;
    // The section is drawn from this local chart, which no sent command changes, so what is sent
    // can be compared with the values set here.
    auto build = [&](tk::Ui& ui) { chart_title_section(pane_view(f.state), ui, chart); };
    f.frame({}, build);
    // The first frame only lays the field out; its rectangle is needed before anything can be
    // clicked.
    ASSERT_FALSE(f.rects.empty());
    f.frame(SectionFrames::click(f.rects[0].center()), build);
    f.frame({}, build);
    EXPECT_TRUE(f.sent.empty()) << "nothing is sent while the field has the focus";
    // The point is on the 800 by 600 screen but away from the field, so the click takes the focus,
    // and the command must come in that same frame.
    f.frame(SectionFrames::click({700, 500}), build);
    ASSERT_EQ(f.sent.size(), 1u);
    // An unchanged text, and an empty one, are sent as they stand.
    EXPECT_EQ(f.sent[0].second, (Json{{"chart", 3}, {"title", title.value_or("")}}));
  }
}

TEST(ChartPaneSections, ElementBoxesToggle) {
  for (size_t box = 0; box < 2; ++box) {
    SectionFrames f;
    model::Chart chart;
    chart.id = 8;
    chart.gridlines = true;
    auto build = [&](tk::Ui& ui) { chart_elements_section(pane_view(f.state), ui, chart); };
    f.frame({}, build);
    // Both axis title rows follow the boxes, in each frame.
    for (const char* row : {"Horizontal axis title:", "Vertical axis title:"})
      EXPECT_NE(tk::access_node_by_name(f.access, row), nullptr) << row;
    // The boxes come first, data labels at 0 and gridlines at 1, which is why the loop index can
    // pick the box to click.
    ASSERT_EQ(f.rects.size(), 4u) << "two boxes and two title fields";
    f.frame(SectionFrames::click(f.rects[box].center()), build);
    ASSERT_EQ(f.sent.size(), 1u);
    // Each box sends the opposite of what the chart holds, and only its own key: gridlines was set
    // to true above, so false is sent.
    const Json expected = box == 0 ? Json{{"chart", 8}, {"dataLabels", true}} : Json{{"chart", 8}, {"gridlines", false}};
    EXPECT_EQ(f.sent[0].second, expected);
    EXPECT_NE(tk::access_node_by_name(f.access, "Vertical axis title:"), nullptr);
  }
}

TEST(ChartPaneSections, SeriesRowsFallBackToNumberAndGrey) {
  model::Chart chart;
  chart.id = 1;
  chart.series.resize(3);
  {
    // Without a workbook no reference can be resolved, yet each series still gets a row, numbered
    // from one: index 0 becomes "Series 1".
    const std::vector<SeriesRowInfo> rows = series_row_infos(nullptr, 0, chart);
    ASSERT_EQ(rows.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(rows[i].name, "Series " + std::to_string(i + 1));
      EXPECT_EQ(rows[i].colour.r, 0xA0);
      EXPECT_EQ(rows[i].colour.a, 255);
    }
  }
  SectionFrames f;
  engine::Document& doc = f.state.engine.documents[f.state.engine.active];
  // The cells are written into a copy that then replaces the document's workbook, so the rows
  // collected from book and the state behind the pane see the same sheet.
  auto book = std::make_shared<model::Workbook>(*doc.workbook);
  model::Sheet& sheet = book->sheets[0].mut();
  model::set_cell_value(sheet, 0, 1, core::Value::text("North"));
  model::set_cell_value(sheet, 1, 1, core::Value::number(4));
  doc.workbook = book;
  // Only the first series has a name, given as a formula with its equals sign; the other two stay
  // unnamed.
  chart.series[0].name = "=Sheet1!$B$1";
  chart.series[0].values = "Sheet1!$B$2";
  const std::vector<SeriesRowInfo> rows = series_row_infos(book.get(), 0, chart);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].name, "North");
  EXPECT_EQ(rows[0].colour.a, 255) << "drawn fully opaque";
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].index, i);
  // Each series gets its row, named as collected, with its own Fill menu.
  f.frame({}, [&](tk::Ui& ui) {
    chart_series_section(pane_view(f.state), ui, chart, book.get(), 0, *book->theme);
  });
  for (const SeriesRowInfo& row : rows) {
    const tk::AccessNode* label = tk::access_node_by_name(f.access, row.name);
    ASSERT_NE(label, nullptr) << row.index;
    EXPECT_EQ(label->role, tk::AccessRole::Label) << row.index;
  }
  size_t fill_menus = 0;
  // The menus share one name, so they are counted rather than looked up.
  for (const tk::AccessNode& node : f.access)
    if (node.name == "Fill\xE2\x80\xA6") ++fill_menus;
  EXPECT_EQ(fill_menus, rows.size());
}

TEST(ChartPaneSections, SizeDraftSentWhenTheFieldStops) {
  struct Case {
    bool escape;
    float width;
    Json sent_width;
  } cases[] = {{false, 480, 480.0}, {true, 480, nullptr}, {false, NAN, nullptr}};
  for (const Case& c : cases) {
    SectionFrames f;
    model::Chart chart;
    chart.id = 6;
    chart.anchor.width = c.width;
    chart.anchor.height = 300;
    auto build = [&](tk::Ui& ui) { chart_size_section(pane_view(f.state), ui, chart); };
    f.frame({}, build);
    ASSERT_GE(f.rects.size(), 2u);
    f.frame(SectionFrames::click(f.rects[0].center()), build);
    f.frame({}, build);
    EXPECT_TRUE(f.sent.empty());
    if (c.escape) {
      f.frame(SectionFrames::escape(), build);
      // One more frame after Escape, so a draft sent late, once the field has stopped, would be
      // noticed too.
      f.frame({}, build);
      EXPECT_TRUE(f.sent.empty()) << "Escape drops the draft and sends nothing";
      continue;
    }
    f.frame(SectionFrames::click({700, 500}), build);
    ASSERT_EQ(f.sent.size(), 1u);
    // Both sizes travel in one command although only one field was clicked, and nothing was typed,
    // so they are the chart's own.
    EXPECT_EQ(f.sent[0].second, (Json{{"chart", 6}, {"width", c.sent_width}, {"height", 300.0}}));
  }
}

}  // namespace
}  // namespace chart_pane_sections_test
}  // namespace ui
