// What a person types into a dialog with real keys is what the dialog acts
// on: a position typed into Move or Copy moves the sheet there, and the
// function named in the Formula Builder's search is the one Enter starts.

#include <gtest/gtest.h>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

class TypedDialogProcessTest : public RealInputTest {
 protected:
  // The open dialog once it is `name`, null when it does not come.
  Json wait_dialog(const std::string& name) {
    const Json shown = wait_ui([&](const Json& a) {
      const Json& d = a["result"]["dialog"];
      return d.is_object() && d.value("name", "") == name;
    });
    const Json& d = shown["result"]["dialog"];
    return d.is_object() && d.value("name", "") == name ? d : Json();
  }
  Json sheet_names() {
    const Json document = inspect_document();
    Json names = Json::array();
    for (const Json& sheet : document["sheets"]) names.push_back(sheet["name"]);
    return names;
  }
};

// The dialog's number field sends the position as a JSON number written
// 2.0, which is the whole number 2.
TEST_F(TypedDialogProcessTest, MoveOrCopyMovesTheSheetToThePositionTyped) {
  ASSERT_TRUE(start({}, {{"TESSARY_NO_PREFS", "1"}}));
  for (const char* name : {"Second", "Third"}) run_command(app(), "home.insertSheet", {{"name", name}});
  run_command(app(), "sheet.activate", {{"sheet", 0}});
  ASSERT_EQ(sheet_names(), Json::array({"Sheet1", "Second", "Third"}));

  ASSERT_TRUE(x().click(centre_of(wait_settled("Sheet1")), 3));
  const Json item = wait_settled("Move or Copy\xE2\x80\xA6");
  ASSERT_FALSE(item.is_null()) << "no tab menu";
  ASSERT_TRUE(x().click(centre_of(item)));
  ASSERT_FALSE(wait_dialog("moveSheet").is_null());
  const Json label = wait_settled("Before sheet (position, 0 = first):");
  ASSERT_FALSE(label.is_null()) << painted_texts().dump();
  // The field stands under its label.
  ASSERT_TRUE(
      x().click({int(label["rect"][0].get<double>()) + 40, int(label["rect"][3].get<double>()) + 22}));
  ASSERT_TRUE(x().key("ctrl+a"));
  ASSERT_TRUE(x().type("2"));
  const Json typed = wait_ui([](const Json& a) {
    const Json& d = a["result"]["dialog"];
    return d.is_object() && d["values"].value("to", Json()) == 2;
  });
  ASSERT_EQ(typed["result"]["dialog"]["values"]["to"], 2) << typed.dump();
  ASSERT_TRUE(x().key("Return"));
  wait_ui([](const Json& a) { return a["result"]["dialog"].is_null(); });
  EXPECT_TRUE(inspect_ui()["message"].is_null()) << inspect_ui()["message"].dump();
  EXPECT_EQ(sheet_names(), Json::array({"Second", "Third", "Sheet1"})) << app().call("engine.journal").dump();
}

// Searching "sum" lists SUM first, so Enter starts =SUM( rather than the
// first function whose description speaks of sums.
TEST_F(TypedDialogProcessTest, TheFormulaBuildersSearchPutsTheFunctionNamedFirst) {
  ASSERT_TRUE(start({}, {{"TESSARY_NO_PREFS", "1"}}));
  ASSERT_TRUE(x().click(cell_point("B2")));
  wait_document([](const Json& d) { return d["activeCell"] == "B2"; });
  ASSERT_TRUE(x().key("shift+F3"));
  ASSERT_FALSE(wait_dialog("insertFunction").is_null());
  ASSERT_TRUE(x().type("sum"));
  ASSERT_FALSE(wait_settled("sum").is_null()) << "the search was not typed";
  ASSERT_TRUE(x().key("Return"));
  const Json editing = wait_ui([](const Json& a) { return a["result"]["editor"].is_object(); });
  EXPECT_EQ(editing["result"]["editor"].value("text", ""), "=SUM(") << editing["result"].dump();
  ASSERT_TRUE(x().key("Escape"));
}

}  // namespace
}  // namespace tessary::testing
