// What a person does in a dialog with real keys is what the dialog acts on:
// a position typed into Move or Copy moves the sheet there, the function
// named in the Formula Builder's search is the one Enter starts, and a Sort
// that would wreck a table says so and leaves the table whole.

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

// Table T on A2:C9 under a title in A1. The person selects A1:C8 and sorts
// it with the Sort dialog; an agent sorts the same range with sort_range.
// Both would sort T's header row into its data: both are refused, naming T.
TEST_F(TypedDialogProcessTest, ASortAcrossATablesHeaderRowIsRefusedNamingTheTable) {
  ASSERT_TRUE(start({}, {{"TESSARY_NO_PREFS", "1"}}));
  Json rows =
      Json::array({Json::array({"Fruit list", nullptr, nullptr}), Json::array({"Fruit", "Count", "Price"})});
  const char* fruit[] = {"pear", "fig", "kiwi", "apple", "plum", "lime", "date"};
  for (int r = 0; r < 7; ++r) rows.push_back(Json::array({fruit[r], 9 - r, 0.25 * (r + 1)}));
  run_command(app(), "range.setValues", {{"range", "A1"}, {"values", rows}});
  run_command(app(), "insert.table", {{"range", "A2:C9"}, {"name", "T"}, {"header", true}});
  auto table_whole = [&](const std::string& after) {
    const Json document = inspect_document();
    ASSERT_EQ(document["sheets"][0]["tables"].size(), 1u) << document.dump();
    EXPECT_EQ(document["sheets"][0]["tables"][0].value("range", ""), "A2:C9") << after;
    EXPECT_EQ(cell("A2")["value"], "Fruit") << after;
    EXPECT_EQ(cell("A3")["value"], "pear") << after;
    EXPECT_EQ(cell("B9")["value"], 3) << after;
  };

  ASSERT_TRUE(x().click(cell_point("A1")));
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(x().key("shift+Down"));
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(x().key("shift+Right"));
  wait_document([](const Json& d) { return d["selection"] == "A1:C8"; });
  ASSERT_TRUE(x().click(centre_of(wait_settled("Data"))));
  const Json sort_button = wait_settled("Sort");
  ASSERT_FALSE(sort_button.is_null()) << "no Sort button on the Data tab";
  ASSERT_TRUE(x().click(centre_of(sort_button)));
  ASSERT_FALSE(wait_dialog("sort").is_null());
  ASSERT_TRUE(x().key("Return"));
  const Json told = wait_ui([](const Json& a) { return a["result"]["message"].is_object(); })["result"];
  ASSERT_TRUE(told["message"].is_object()) << told.dump();
  EXPECT_NE(told["message"].value("text", "").find("the table \"T\""), std::string::npos) << told["message"];
  EXPECT_EQ(app().call("ui.message.dismiss")["ok"], true);
  ASSERT_TRUE(x().key("Escape"));
  wait_ui([](const Json& a) { return a["result"]["dialog"].is_null(); });
  table_whole("the Sort dialog");

  const std::vector<Json> answers =
      agent_calls({{"sort_range", {{"range", "A1:C8"}, {"keys", Json::array({"A"})}}}});
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0]["isError"], true) << answer_text(answers[0]);
  EXPECT_NE(answer_text(answers[0]).find("Sort the table's data rows, A3:C9"), std::string::npos)
      << answer_text(answers[0]);
  table_whole("sort_range");
}

}  // namespace
}  // namespace tessary::testing
