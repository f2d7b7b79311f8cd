// The what-if commands from the ribbon, with real X clicks and keys: a data
// table made through its dialog, scenarios added, shown and summarised
// through the Scenario Manager, and the advanced filter from its key tips.

#include <gtest/gtest.h>

#include <string>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

class WhatIfDialogsProcessTest : public RealInputTest {
 protected:
  std::string dialog_name() {
    const Json d = inspect_ui()["dialog"];
    return d.is_object() ? d.value("name", "") : "";
  }
  bool dialog_shown(const std::string& name) {
    wait_ui([&](const Json& a) {
      const Json& d = a["result"]["dialog"];
      return d.is_object() && d.value("name", "") == name;
    });
    return dialog_name() == name;
  }
  bool no_dialog() {
    wait_ui([](const Json& a) { return a["result"]["dialog"].is_null(); });
    return dialog_name().empty();
  }
  bool click_text(const std::string& text) {
    const Json run = wait_settled(text);
    return !run.is_null() && x().click(centre_of(run));
  }
  // Data > What-If Analysis > `entry`; a click on the Data tab already
  // shown would collapse the ribbon.
  bool what_if(const std::string& entry) {
    if (inspect_ui()["ui"]["ribbonTab"] != "Data" && !click_text("Data")) return false;
    return click_text("What-If") && click_text(entry);
  }
};

TEST_F(WhatIfDialogsProcessTest, ADataTableAndScenariosAreMadeFromTheWindow) {
  ASSERT_TRUE(start({}, {{"TESSARY_NO_PREFS", "1"}}));
  // B1 feeds B2; a one-variable table D1:E4 down the column, its formula at E1.
  run_command(app(), "cell.set", {{"cell", "B1"}, {"input", "5"}});
  run_command(app(), "cell.set", {{"cell", "B2"}, {"input", "=B1*2"}});
  run_command(
      app(), "range.setValues",
      {{"range", "D2"}, {"values", Json::array({Json::array({1}), Json::array({2}), Json::array({3})})}});
  run_command(app(), "cell.set", {{"cell", "E1"}, {"input", "=B2"}});
  ASSERT_TRUE(x().move(cell_point("H20")));
  run_command(app(), "selection.set", {{"range", "D1:E4"}});

  ASSERT_TRUE(what_if("Data Table\xE2\x80\xA6"));
  ASSERT_TRUE(dialog_shown("dataTable")) << "no Data Table dialog";
  // The first field (the row input cell) stays blank; the column's input is B1.
  ASSERT_TRUE(x().key("Tab"));
  ASSERT_TRUE(x().type("B1"));
  ASSERT_TRUE(x().key("Return"));
  ASSERT_TRUE(no_dialog()) << inspect_ui()["message"].dump();
  EXPECT_EQ(
      wait_cell("E4", [](const Json& c) { return c.value("value", Json()) == 6; }).value("value", Json()), 6);
  EXPECT_EQ(cell("E2").value("value", Json()), 2);

  // A scenario of B1 as it is, 5, added through the manager.
  run_command(app(), "selection.set", {{"cell", "B1"}});
  ASSERT_TRUE(what_if("Scenario Manager\xE2\x80\xA6"));
  ASSERT_TRUE(dialog_shown("scenarioManager")) << "no Scenario Manager";
  ASSERT_TRUE(click_text("Add\xE2\x80\xA6"));
  ASSERT_TRUE(dialog_shown("scenarioAdd"));
  ASSERT_TRUE(x().type("Base"));
  ASSERT_TRUE(x().key("Return"));
  // Back in the manager, which lists it.
  ASSERT_TRUE(dialog_shown("scenarioManager")) << inspect_ui()["message"].dump();
  ASSERT_FALSE(wait_settled("Base    B1").is_null()) << "the scenario is not listed";
  const Json listed = run_command(app(), "data.scenarioManager", Json::object());
  ASSERT_EQ(listed["scenarios"].size(), 1u) << listed.dump();
  EXPECT_EQ(listed["scenarios"][0]["name"], "Base");
  EXPECT_EQ(listed["scenarios"][0]["values"], Json::array({5}));

  // B1 changed meanwhile; Show puts the scenario's value back.
  ASSERT_TRUE(x().key("Escape"));
  ASSERT_TRUE(no_dialog());
  run_command(app(), "cell.set", {{"cell", "B1"}, {"input", "9"}});
  ASSERT_TRUE(what_if("Scenario Manager\xE2\x80\xA6"));
  ASSERT_TRUE(dialog_shown("scenarioManager"));
  ASSERT_TRUE(click_text("Base    B1"));
  ASSERT_TRUE(click_text("Show"));
  EXPECT_EQ(
      wait_cell("B1", [](const Json& c) { return c.value("value", Json()) == 5; }).value("value", Json()), 5);

  // Summary, of the result cell B2.
  ASSERT_TRUE(click_text("Summary\xE2\x80\xA6"));
  ASSERT_TRUE(dialog_shown("scenarioSummary"));
  ASSERT_TRUE(x().key("ctrl+a"));
  ASSERT_TRUE(x().type("B2"));
  ASSERT_TRUE(x().key("Return"));
  const Json sheets = wait_document([](const Json& d) {
    return d["sheets"].dump().find("Scenario Summary") != std::string::npos;
  })["sheets"];
  EXPECT_NE(sheets.dump().find("Scenario Summary"), std::string::npos) << sheets.dump();
}

// The Advanced filter, reached by its key tips, gathers its ranges in a
// dialog instead of failing for want of them.
TEST_F(WhatIfDialogsProcessTest, TheAdvancedFilterAsksForItsRanges) {
  ASSERT_TRUE(start({}, {{"TESSARY_NO_PREFS", "1"}}));
  run_command(app(), "range.setValues",
              {{"range", "A1"},
               {"values", Json::array({Json::array({"Item", "Cost"}), Json::array({"Taxi", 12}),
                                       Json::array({"Lunch", 9}), Json::array({"Hotel", 80})})}});
  run_command(app(), "range.setValues",
              {{"range", "D1"}, {"values", Json::array({Json::array({"Cost"}), Json::array({">10"})})}});
  ASSERT_TRUE(x().move(cell_point("H20")));
  run_command(app(), "selection.set", {{"range", "A1:B4"}});
  ASSERT_TRUE(x().key("alt"));
  ASSERT_TRUE(x().key("a"));
  ASSERT_TRUE(x().key("q"));
  ASSERT_TRUE(dialog_shown("advancedFilter")) << inspect_ui()["message"].dump();
  // The list range is the selection; the criteria range comes next.
  ASSERT_TRUE(x().key("Tab"));
  ASSERT_TRUE(x().type("D1:D2"));
  ASSERT_TRUE(x().key("Return"));
  ASSERT_TRUE(no_dialog()) << inspect_ui()["message"].dump();
  // Lunch, at 9, is filtered out: row 3 hidden.
  const Json sheet = saved_sheet();
  EXPECT_TRUE(sheet["rows"]["2"].value("hidden", false)) << sheet["rows"].dump();
}

}  // namespace
}  // namespace tessary::testing
