// Each kind of thing a control, key tip or Search Commands result can do,
// done with real X keys in the real window and seen on it: a result that
// opens a dialog built from a listing command, one that opens a pane, one
// that runs a command on the cells, and key tips that open a ribbon menu.

#include <gtest/gtest.h>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

class ControlReachProcessTest : public RealInputTest {
 protected:
  // Search Commands, the query typed and Enter pressed on its first result.
  void run_search_result(const std::string& query) {
    ASSERT_TRUE(app().call("ui.dialog", {{"name", "commandSearch"}}).value("ok", false));
    wait_ui([](const Json& a) { return a["result"]["dialog"].value("name", "") == "commandSearch"; });
    ASSERT_TRUE(x().type(query));
    wait_painted(query, [](const Json&) { return true; });
    ASSERT_TRUE(x().key("Return"));
  }
};

TEST_F(ControlReachProcessTest, SearchResultsAndKeyTipsShowWhatTheyDo) {
  ASSERT_TRUE(start());
  run_command(app(), "cell.set", {{"cell", "B2"}, {"input", "120"}});
  run_command(app(), "formulas.defineName", {{"name", "Rate"}, {"refersTo", "=Sheet1!$B$2"}});
  ASSERT_TRUE(x().click(cell_point("B2")));

  // A dialog: Name Manager, whose command only lists the names.
  run_search_result("name manager");
  Json ui = wait_ui([](const Json& a) { return a["result"]["dialog"].value("name", "") == "nameManager"; });
  EXPECT_EQ(ui["result"]["dialog"]["name"], "nameManager") << ui.dump();
  EXPECT_FALSE(wait_painted("Rate", [](const Json&) { return true; }).is_null())
      << "the Name Manager opened without the workbook's name";
  ASSERT_TRUE(x().key("Escape"));
  wait_ui([](const Json& a) { return a["result"]["dialog"].is_null(); });

  // A pane: the Selection pane, whose command lists the sheet's objects.
  run_command(app(), "insert.shape", {{"kind", "rectangle"}, {"at", "D4"}});
  const Json objects = run_command(app(), "arrange.selectionPane", Json::object());
  ASSERT_EQ(objects.size(), 1u) << objects.dump();
  const std::string shape = objects[0].value("name", "");
  run_search_result("selection pane");
  ui = wait_ui([](const Json& a) { return a["result"].value("taskPane", Json()) == "selection"; });
  EXPECT_EQ(ui["result"]["taskPane"], "selection") << ui.dump();
  EXPECT_FALSE(wait_painted(shape, [](const Json&) { return true; }).is_null())
      << "the Selection pane does not list the sheet's shape";

  // A command on the cells: Bold on the active cell.
  ASSERT_TRUE(x().click(cell_point("B2")));
  run_search_result("home.bold");
  const Json bold =
      wait_cell("B2", [](const Json& c) { return c.dump().find("\"bold\":true") != std::string::npos; });
  EXPECT_NE(bold.dump().find("\"bold\":true"), std::string::npos) << bold.dump();

  // A menu: F10, H, B opens Borders, whose entries show their keys.
  ASSERT_TRUE(x().key("F10"));
  ASSERT_TRUE(x().key("h"));
  ASSERT_TRUE(x().key("b"));
  EXPECT_FALSE(wait_painted("More Borders\xE2\x80\xA6", [](const Json&) { return true; }).is_null())
      << "the Borders menu did not open";
  ASSERT_TRUE(x().key("Escape"));
}

}  // namespace
}  // namespace tessary::testing
