// Which texts the ribbon asks `tr` for in Portuguese: every tab drawn, with
// and without key tips, and every control clicked once in a fresh window so
// that its menu opens. Each key must be one a table holds, or one of a short
// list of texts no table has.

#include <gtest/gtest.h>

#include <set>

#include "engine/document.h"
#include "engine/engine.h"
#include "interface_fonts.h"
#include "model/chart.h"
#include "model/table.h"
#include "translation_key_list.h"
#include "ui/panel_views.h"
#include "ui/ribbon/ribbon_frame.h"
#include "ui/ribbon/ribbon_tabs.h"
#include "ui/theme/language.h"
#include "ui/theme/palette.h"

namespace ui {
namespace translation_coverage_test {
namespace {

// Merges the groups into one set, so a key listed twice counts once. An unreadable list gives an
// empty set, which the size check in the test catches.
std::set<std::string> all_table_keys() {
  std::set<std::string> keys;
  for (const auto& [group, group_keys] : testing::translation_key_groups())
    keys.insert(group_keys.begin(), group_keys.end());
  return keys;
}

// One ribbon with its own state and context, so that a menu opened by one click cannot affect the
// next. After each frame, rects holds the areas that can be clicked, in the order the context
// lists its widgets.
struct RibbonWindow {
  GuiState state = new_ui_state(engine::engine_new(), {});
  tk::Context ctx{testing::interface_test_fonts()};
  double now = 0;
  std::vector<painter::Rect> rects;

  explicit RibbonWindow(std::string_view tab) {
    install_visuals(ctx, false);
    engine::create_blank_document(state.engine);
    state.ui.language = Language::pt;
    state.ui.ribbon_tab = std::string(tab);
    engine::Document& doc = state.engine.documents[state.engine.active];
    // The table and chart go into a copy of the workbook, which then replaces the document's own,
    // so whoever still shares the old one sees no change.
    auto book = std::make_shared<model::Workbook>(*doc.workbook);
    model::Table table;
    table.name = "Sales";
    table.range = core::RangeRef{{0, 0}, {9, 3}};
    table.header_row = true;
    table.filter_button = true;
    book->sheets[0].mut().tables.push_back(table);
    model::Chart chart;
    chart.id = 2;
    book->sheets[0].mut().charts.push_back(chart);
    doc.workbook = book;
    // Must equal the chart's id set above, or the selection points at no chart.
    state.selected_chart = 2;
  }
  void frame(std::vector<tk::Event> events = {}) {
    tk::RawInput in;
    in.screen_rect = painter::Rect{{0, 0}, {1600, 900}};
    // Time moves on before each frame: the first runs at 0.5, the second at 1.0.
    in.time = now += 0.5;
    in.events = std::move(events);
    ctx.run(in, [&](tk::Context& c) {
      set_current_language(c, state.ui.language);
      title_bar(ribbon_view(state), c);
      ribbon(ribbon_view(state), c);
      rects.clear();
      // Read after both bars are drawn, so that this frame's widgets are listed. The title bar and
      // the first 30 units below it are left out and so are not clicked.
      for (const tk::WidgetRect& w : c.frame_widgets())
        if (w.sense.click && w.enabled && w.rect.min.y > kTitleBarHeight + 30) rects.push_back(w.rect);
    });
  }
};

TEST(TranslationCoverage, PortugueseRibbonAsksOnlyForKnownKeys) {
  const std::set<std::string> known = all_table_keys();
  // Stops here if the list is missing or cut short, since nearly every recorded key would then be
  // reported as unknown.
  ASSERT_EQ(known.size(), 982u);
  std::vector<std::string> recorded;
  std::vector<std::string_view> tabs(fixed_ribbon_tabs().begin(), fixed_ribbon_tabs().end());
  // These two tabs are added by hand to the fixed ones; the table and the selected chart in
  // RibbonWindow are there for them.
  tabs.push_back("Table Design");
  tabs.push_back("Chart Design");
  for (std::string_view tab : tabs) {
    RibbonWindow first(tab);
    record_tr_keys_for_testing(&recorded);
    first.frame();
    // An empty string, unlike no value, means key tips are showing with nothing typed yet, so the
    // second frame records their texts too.
    first.state.keytips.typed = std::string();
    first.frame();
    record_tr_keys_for_testing(nullptr);
    for (size_t i = 0; i < first.rects.size(); ++i) {
      RibbonWindow w(tab);
      // A first frame without recording lays out the widgets, so that there is a position to
      // click.
      w.frame();
      // The index comes from the other window's last frame, which had key tips, so this one may
      // list fewer areas.
      if (i >= w.rects.size()) break;
      const tk::Vec2 p = w.rects[i].center();
      record_tr_keys_for_testing(&recorded);
      // Move, press and release at one point make a full click within a single frame; the frame
      // after it draws the menu that the click opened.
      w.frame({tk::PointerMovedEvent{p}, tk::PointerButtonEvent{p, tk::PointerButton::Primary, true, {}},
               tk::PointerButtonEvent{p, tk::PointerButton::Primary, false, {}}});
      w.frame();
      record_tr_keys_for_testing(nullptr);
    }
  }
  // Texts the ribbon draws through `tr` that no table translates: they show
  // in English in every language.
  const std::set<std::string> no_table_holds = {"",
                                                "Arrow",
                                                "Bring\nForward",
                                                "Bring Forward",
                                                "Column",
                                                "Manage Rules…",
                                                "New Rule…",
                                                "No Fill",
                                                "Oval",
                                                "Place in Cell",
                                                "Place over Cells",
                                                "Rectangle",
                                                "Rotate",
                                                "Rotate Objects",
                                                "Rounded Rectangle",
                                                "Send\nBackward",
                                                "Send Backward",
                                                "Standard Colors",
                                                "Theme Colors",
                                                "Triangle",
                                                "Win/Loss",
                                                "₫ Vietnamese"};
  std::set<std::string> unknown;
  for (const std::string& k : recorded)
    if (!known.count(k)) unknown.insert(k);
  std::string listed;
  for (const std::string& k : unknown) listed += "\n  \"" + k + "\"";
  // Equality works both ways: a new untranslated text fails, and so does a listed one that gains a
  // translation or is no longer asked for.
  EXPECT_EQ(unknown, no_table_holds) << "keys no table holds:" << listed;
  EXPECT_GT(recorded.size(), 500u);
}

}  // namespace
}  // namespace translation_coverage_test
}  // namespace ui
