// The ribbon as a person uses it with real X input: collapsed and expanded
// again it shows its tab whole, whatever is selected; a click on a button's
// words does what a click on its icon does.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

class RibbonGesturesProcessTest : public RealInputTest {
 protected:
  bool collapsed(bool wanted) {
    return wait_ui([&](const Json& a) {
             return a["result"]["ui"]["ribbonCollapsed"] == wanted;
           })["result"]["ui"]["ribbonCollapsed"] == wanted;
  }
  // The run of `text` painted in the ribbon's body, below its tab strip.
  Json ribbon_run(const std::string& text) {
    const Json texts = settled_texts();
    double strip_bottom = 0;
    for (const Json& run : texts)
      if (run["text"] == "Home") strip_bottom = run["rect"][3];
    for (const Json& run : texts)
      if (run["text"] == text && double(run["rect"][1]) > strip_bottom) return run;
    return Json();
  }
  // The runs painted in the ribbon's body, between its tab strip (the row
  // of "Home") and the formula bar.
  size_t ribbon_body_runs() {
    const Json texts = settled_texts();
    double strip_bottom = 0;
    for (const Json& run : texts)
      if (run["text"] == "Home") strip_bottom = run["rect"][3];
    const double grid_top = grid_rect()[1];
    size_t n = 0;
    for (const Json& run : texts)
      if (double(run["rect"][1]) > strip_bottom && double(run["rect"][3]) < grid_top - 36) ++n;
    return n;
  }
};

struct CollapseRow {
  const char* selected;
  // Selects it with real input.
  std::function<bool()> select;
};

TEST_F(RibbonGesturesProcessTest, CollapsedAndExpandedTheRibbonShowsItsTab) {
  ASSERT_TRUE(start({}, {{"TESSARY_NO_PREFS", "1"}}));
  run_command(app(), "range.setValues",
              {{"range", "A1"},
               {"values", Json::array({Json::array({"Quarter", "Amount"}), Json::array({"Q1", 10}),
                                       Json::array({"Q2", 30}), Json::array({"Q3", 20})})}});
  run_command(app(), "insert.chart", {{"range", "A1:B4"}, {"at", "D3"}, {"width", 360}, {"height", 220}});
  const WindowPoint d3 = cell_point("D3"), e4 = cell_point("E4");
  const WindowPoint on_chart{(d3.x + e4.x) / 2 + 40, (d3.y + e4.y) / 2 + 40};
  const size_t expanded = ribbon_body_runs();
  ASSERT_GT(expanded, 5u) << "the ribbon's body paints too little to compare with";
  const std::vector<CollapseRow> rows = {
      {"a cell", [&] { return x().click(cell_point("B2")); }},
      {"a chart",
       [&] {
         return x().click(on_chart) && !wait_ui([](const Json& a) {
                                          return !a["result"]["selectedObject"].is_null();
                                        })["result"]["selectedObject"]
                                            .is_null();
       }},
  };
  // The active tab clicked collapses the ribbon and clicked again expands
  // it; so does Ctrl+F1.
  const std::vector<std::pair<const char*, std::function<bool()>>> toggles = {
      {"Ctrl+F1", [&] { return x().key("ctrl+F1"); }},
      {"a click on the active tab", [&] { return x().click(centre_of(wait_settled("Home"))); }},
  };
  for (const CollapseRow& row : rows)
    for (const auto& [gesture, toggle] : toggles) {
      SCOPED_TRACE(std::string(row.selected) + " selected, " + gesture);
      run_command(app(), "ui.ribbonTab", {{"tab", "Home"}});
      ASSERT_TRUE(row.select());
      ASSERT_TRUE(toggle());
      ASSERT_TRUE(collapsed(true));
      ASSERT_TRUE(toggle());
      ASSERT_TRUE(collapsed(false));
      EXPECT_GE(ribbon_body_runs(), expanded) << "the expanded ribbon is blank";
    }

  // The chart's own tab, collapsed and expanded by clicks on it, and the
  // ribbon collapsed on Home expanded by a click on the chart's tab.
  auto click_tab = [&](const char* tab) { return x().click(centre_of(wait_settled(tab))); };
  const std::vector<std::pair<const char*, const char*>> tabs = {{"Chart Design", "Chart Design"},
                                                                 {"Home", "Chart Design"}};
  for (const auto& [collapsing, expanding] : tabs) {
    SCOPED_TRACE(std::string("collapsed on ") + collapsing + ", expanded by " + expanding);
    run_command(app(), "ui.ribbonTab", {{"tab", "Insert"}});
    ASSERT_TRUE(rows[1].select());
    ASSERT_TRUE(click_tab(collapsing));
    wait_ui([&](const Json& a) { return a["result"]["ui"]["ribbonTab"] == collapsing; });
    ASSERT_GT(ribbon_body_runs(), 5u);
    ASSERT_TRUE(click_tab(collapsing));
    ASSERT_TRUE(collapsed(true));
    ASSERT_TRUE(click_tab(expanding));
    ASSERT_TRUE(collapsed(false));
    EXPECT_EQ(inspect_ui()["ui"]["ribbonTab"], expanding);
    EXPECT_GT(ribbon_body_runs(), 5u) << "the expanded ribbon is blank";
  }

  // The chart's tab left behind once the chart is no longer selected, with
  // the ribbon collapsed meanwhile or not: the ribbon goes back to a tab it
  // can show.
  for (const bool collapse : {true, false}) {
    SCOPED_TRACE(collapse ? "the chart left while the ribbon is collapsed" : "the chart left");
    run_command(app(), "ui.ribbonTab", {{"tab", "Home"}});
    ASSERT_TRUE(rows[1].select());
    ASSERT_TRUE(click_tab("Chart Design"));
    wait_ui([&](const Json& a) { return a["result"]["ui"]["ribbonTab"] == "Chart Design"; });
    if (collapse) {
      ASSERT_TRUE(click_tab("Chart Design"));
      ASSERT_TRUE(collapsed(true));
    }
    ASSERT_TRUE(rows[0].select());
    wait_ui([](const Json& a) { return a["result"]["selectedObject"].is_null(); });
    if (collapse) {
      ASSERT_TRUE(x().key("ctrl+F1"));
      ASSERT_TRUE(collapsed(false));
    }
    EXPECT_GT(ribbon_body_runs(), 5u) << "the expanded ribbon is blank";
  }

  // So does a table's tab once the active cell leaves the table.
  run_command(
      app(), "range.setValues",
      {{"range", "A20"}, {"values", Json::array({Json::array({"Name", "Count"}), Json::array({"a", 1})})}});
  run_command(app(), "insert.table", {{"range", "A20:B21"}});
  ASSERT_TRUE(x().click(cell_point("A21")));
  ASSERT_TRUE(click_tab("Table Design"));
  wait_ui([&](const Json& a) { return a["result"]["ui"]["ribbonTab"] == "Table Design"; });
  ASSERT_TRUE(x().click(cell_point("D25")));
  EXPECT_GT(ribbon_body_runs(), 5u) << "the table's tab left the ribbon blank";
}

// A click on the words of a button whose icon and label stand side by side.
struct LabelRow {
  const char* words;
  // What the click did, checked once the window shows it.
  std::function<bool()> did;
};

TEST_F(RibbonGesturesProcessTest, AClickOnAButtonsLabelPressesTheButton) {
  ASSERT_TRUE(start({}, {{"TESSARY_NO_PREFS", "1"}}));
  run_command(app(), "cell.set", {{"cell", "B2"}, {"input", "words"}});
  auto popup = [this] {
    const bool open =
        wait_ui([](const Json& a) { return a["result"].value("popup", false); })["result"].value("popup",
                                                                                                 false);
    if (open) EXPECT_TRUE(x().key("Escape"));
    return open;
  };
  const std::vector<LabelRow> rows = {
      {"Wrap Text",
       [&] {
         auto wrapped = [](const Json& c) { return c["style"]["align"]["wrap"] == true; };
         return wrapped(wait_cell("B2", wrapped));
       }},
      {"Merge & Center",
       [&] {
         const Json b2_c2 = {{"start", {{"col", 1}, {"row", 1}}}, {"end", {{"col", 2}, {"row", 1}}}};
         auto merged = [&] { return saved_sheet().value("merges", Json::array()) == Json::array({b2_c2}); };
         for (int i = 0; i < 100 && !merged(); ++i) wait_frame();
         return merged();
       }},
      // Labels that were always part of their buttons, which must stay so.
      {"Insert", popup},
      {"Delete", popup},
      {"Format", popup},
  };
  for (const LabelRow& row : rows) {
    SCOPED_TRACE(row.words);
    run_command(app(), "selection.set", {{"range", "B2:C2"}});
    const Json label = ribbon_run(row.words);
    ASSERT_FALSE(label.is_null()) << "not painted in the ribbon";
    ASSERT_TRUE(x().click(centre_of(label)));
    EXPECT_TRUE(row.did()) << "the click on the words did nothing";
  }
}

}  // namespace
}  // namespace tessary::testing
