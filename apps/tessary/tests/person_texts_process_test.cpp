// What the real window says to a person, reached with real keys and clicks:
// failures as sentences without command ids or parameters, questions it
// asks instead of telling a program what to pass, values as the cells show
// them, and numbers typed into dialogs read as the region's cells read them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

class PersonTextsProcessTest : public RealInputTest {
 protected:
  Json command(const std::string& id, const Json& params = Json::object()) {
    return run_command(app(), id, params);
  }
  void set_cells(const std::vector<std::pair<std::string, std::string>>& cells) {
    for (const auto& [cell, input] : cells) command("cell.set", {{"cell", cell}, {"input", input}});
  }
  // The runs painted once the window shows `text`, or a failure.
  Json painted_with(const std::string& text) {
    Json texts;
    result_until(app(), "ui.drawnTexts", Json::object(), [&](const Json& result) {
      texts = result["texts"];
      return painted_containing(texts, text);
    });
    EXPECT_TRUE(painted_containing(texts, text)) << "never painted: " << text << "\n" << texts.dump();
    return texts;
  }
  // No painted run reads as a program's words.
  static void expect_person_words(const Json& texts) {
    for (const Json& run : texts) {
      const std::string text = run.value("text", "");
      for (const char* word : {"`", "command `", "pass `", "replace: true", "null", "{\"error\""})
        EXPECT_EQ(text.find(word), std::string::npos) << "painted: " << text;
    }
  }
  // The key tips' keys after Alt, one chord each.
  void key_tips(const std::string& keys) {
    ASSERT_TRUE(x().key("alt"));
    ASSERT_TRUE(x().key(keys));
  }
};

// Paste Special with nothing copied, Insert > PivotTable on an empty cell and
// Review > Next Comment among notes only: the reason alone, as a sentence.
TEST_F(PersonTextsProcessTest, RefusalsReadAsSentences) {
  ASSERT_TRUE(start());
  cell_point("D4");
  ASSERT_TRUE(x().key("ctrl+alt+v"));
  wait_ui([](const Json& a) { return a["result"]["dialog"]["name"] == "pasteSpecial"; });
  ASSERT_TRUE(x().key("Return"));
  Json texts = painted_with("The clipboard is empty.");
  expect_person_words(texts);
  EXPECT_EQ(inspect_ui()["message"]["text"], "The clipboard is empty.");
  ASSERT_TRUE(x().key("Return"));
  wait_ui([](const Json& a) { return a["result"]["message"].is_null(); });
  ASSERT_TRUE(x().key("Escape"));
  wait_ui([](const Json& a) { return a["result"]["dialog"].is_null(); });

  key_tips("n v");
  texts = painted_with("The reference isn't valid.");
  expect_person_words(texts);
  EXPECT_EQ(inspect_ui()["message"]["text"],
            "The reference isn't valid. Select a cell in a range with labeled columns.");
  ASSERT_TRUE(x().key("Return"));
  wait_ui([](const Json& a) { return a["result"]["message"].is_null(); });

  command("review.newNote", {{"cell", "B2"}, {"text", "a note"}});
  key_tips("r n");
  texts = painted_with("There are no comments in this workbook.");
  expect_person_words(texts);
}

// A PivotTable whose new field would cover typed data asks first, with
// Replace and Cancel; Cancel keeps the data, Replace writes the report.
TEST_F(PersonTextsProcessTest, PivotOverDataAsksReplaceOrCancel) {
  ASSERT_TRUE(start());
  set_cells({{"A1", "Name"}, {"B1", "Sales"}, {"A2", "North"}, {"B2", "12"}, {"A3", "South"}, {"B3", "30"}});
  command("selection.set", {{"range", "A1"}});
  command("insert.pivotTable", {{"destination", "Sheet1!D1"}});
  command("cell.set", {{"cell", "D4"}, {"input", "keep"}});
  command("selection.set", {{"range", "D1"}});
  command("pivot.fieldList");
  const std::string question = "There's already data in Sheet1!D4. Do you want to replace it?";
  for (const char* answer : {"Cancel", "Replace"}) {
    // The field's box in the pane, right of the cell that also says Name.
    Json name;
    result_until(app(), "ui.drawnTexts", Json::object(), [&](const Json& result) {
      for (const Json& run : result["texts"])
        if (run["text"] == "Name" && (name.is_null() || run["rect"][0] > name["rect"][0])) name = run;
      return !name.is_null() && name["rect"][0].get<double>() > grid_rect()[0] + 400;
    });
    ASSERT_FALSE(name.is_null());
    ASSERT_TRUE(x().click(centre_of(name)));
    Json texts = painted_with(question);
    expect_person_words(texts);
    EXPECT_TRUE(inspect_ui()["message"].is_null()) << "a question, not an OK box";
    const Json button = wait_settled(std::string(answer) == "Cancel" ? " Cancel " : "   Replace   ");
    ASSERT_FALSE(button.is_null()) << answer;
    ASSERT_TRUE(x().click(centre_of(button)));
    wait_ui([](const Json& a) { return a["result"]["dialog"].is_null(); });
    const Json d4 = cell("D4");
    if (std::string(answer) == "Cancel")
      EXPECT_EQ(d4["text"], "keep") << d4.dump();
    else
      EXPECT_NE(wait_cell("D4", [](const Json& c) { return c["text"] != "keep"; })["text"], "keep")
          << d4.dump();
  }
}

// Forecast Sheet with a word for the confidence level names the field the
// person typed into.
TEST_F(PersonTextsProcessTest, ForecastNamesTheFieldNotTheParameter) {
  ASSERT_TRUE(start());
  set_cells({{"A1", "Day"},
             {"B1", "Units"},
             {"A2", "1"},
             {"B2", "10"},
             {"A3", "2"},
             {"B3", "12"},
             {"A4", "3"},
             {"B4", "15"},
             {"A5", "4"},
             {"B5", "14"}});
  command("selection.set", {{"range", "A1:B5"}});
  key_tips("a f c");
  wait_ui([](const Json& a) { return a["result"]["dialog"]["name"] == "forecastSheet"; });
  ASSERT_EQ(app().call("ui.dialog.set", {{"field", "confidence"}, {"value", "most"}})["ok"], true);
  ASSERT_TRUE(x().key("Return"));
  Json texts = painted_with("must be a number.");
  expect_person_words(texts);
  EXPECT_EQ(inspect_ui()["message"]["text"],
            "\xE2\x80\x9C"
            "Confidence level (%)\xE2\x80\x9D must be a number.");
}

// The Name Manager's Value column and the status bar read as the cells do.
TEST_F(PersonTextsProcessTest, NameManagerAndStatusBarShowValuesAsCellsDo) {
  ASSERT_TRUE(start());
  set_cells({{"B1", "Amount"},
             {"B2", "300000"},
             {"B3", "1/1/2027"},
             {"C1", "88"},
             {"C2", "45"},
             {"C3", "12.9"},
             {"E1", "Sales"},
             {"E2", "1000"},
             {"E3", "2000"},
             {"E4", "1388"}});
  command("home.numberFormat", {{"range", "B2"}, {"code", "$#,##0"}});
  command("home.numberFormat", {{"range", "E2:E4"}, {"code", "#,##0.00"}});
  const std::pair<const char*, const char*> names[] = {
      {"Price", "=Sheet1!$B$2"}, {"Due", "=Sheet1!$B$3"},         {"Blank", "=Sheet1!$F$9"},
      {"Rate", "=0.065"},        {"Scores", "=Sheet1!$C$1:$C$3"}, {"Loop", "=Loop+1"}};
  for (const auto& [name, refers] : names)
    command("formulas.defineName", {{"name", name}, {"refersTo", refers}});
  key_tips("m n");
  Json texts = painted_with("{88;45;12.9}");
  for (const char* shown : {"$300,000", "1/1/2027", "0.065", "#CIRC!"})
    EXPECT_TRUE(painted_containing(texts, shown)) << shown;
  expect_person_words(texts);
  for (const char* program : {"300000.0", "46388", "[[", "0.065000"})
    EXPECT_FALSE(painted_containing(texts, program)) << program;
  ASSERT_TRUE(x().key("Escape"));
  wait_ui([](const Json& a) { return a["result"]["dialog"].is_null(); });

  // A header above amounts, selected from it: the figures take the
  // amounts' format, not ten decimals.
  const WindowPoint last = cell_point("E4");
  const WindowPoint header = cell_point("E1");
  ASSERT_TRUE(x().click(header));
  ASSERT_TRUE(x().click(last, 1, 1, "shift"));
  wait_document([](const Json& d) { return d["selection"] == "E1:E4"; });
  texts = painted_with("Average: ");
  EXPECT_TRUE(painted_containing(texts, "Sum: 4,388.00")) << texts.dump();
  EXPECT_TRUE(painted_containing(texts, "Average: 1,462.67")) << texts.dump();
}

// Search Commands offers no command the window cannot start, and Scale to
// Fit shows the controls that set it instead of making an empty undo entry.
TEST_F(PersonTextsProcessTest, SearchCommandsOffersWhatAPersonCanStart) {
  ASSERT_TRUE(start());
  command("ui.dialog", {{"name", "commandSearch"}});
  wait_settled("Type a command, e.g. freeze, chart, bold\xE2\x80\xA6");
  ASSERT_TRUE(x().type("resize"));
  Json texts = painted_with("resize");
  settled_texts();
  texts = settled_texts();
  EXPECT_FALSE(painted_containing(texts, "Resize Table")) << texts.dump();
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(x().key("BackSpace"));
  ASSERT_TRUE(x().type("scale to"));
  painted_with("Scale to Fit");
  const size_t undo_before = inspect_document().value("undo", Json::array()).size();
  ASSERT_TRUE(x().key("Return"));
  const Json shown = wait_ui([](const Json& a) { return a["result"]["ui"]["ribbonTab"] == "Page Layout"; });
  EXPECT_EQ(shown["result"]["ui"]["ribbonTab"], "Page Layout");
  EXPECT_TRUE(shown["result"]["message"].is_null()) << shown.dump();
  EXPECT_EQ(inspect_document().value("undo", Json::array()).size(), undo_before) << "no empty undo entry";
}

// A formula the region's reading refuses is explained as the engine's own
// refusals are: the tokens quoted for a person, not in a program's
// backticks. Poland reads "1,2" as one number, so ",3" is where it stops.
TEST_F(PersonTextsProcessTest, FormulaProblemsInACommaRegionReadAsSentences) {
  ASSERT_TRUE(start());
  command("app.region.set", {{"region", "pl-PL"}});
  cell_point("B2");
  ASSERT_TRUE(x().type("=SUMA({1,2,3})"));
  ASSERT_TRUE(x().key("Return"));
  const Json shown = wait_ui([](const Json& a) { return !a["result"]["message"].is_null(); })["result"];
  const std::string text = shown["message"].value("text", "");
  EXPECT_TRUE(text.starts_with("There's a problem with this formula: ")) << text;
  EXPECT_EQ(text.find('`'), std::string::npos) << text;
  EXPECT_NE(text.find("\xE2\x80\x9C"), std::string::npos) << "the token is quoted: " << text;
  expect_person_words(painted_with("There's a problem with this formula"));
  ASSERT_TRUE(x().key("Return"));
  wait_ui([](const Json& a) { return a["result"]["message"].is_null(); });
  EXPECT_EQ(inspect_ui()["editor"].value("text", ""), "=SUMA({1,2,3})") << "the entry stays to be mended";
  ASSERT_TRUE(x().key("Escape"));
  EXPECT_EQ(cell("B2")["formula"], nullptr);
}

// Numbers typed into dialogs read as the region's cells read them: Greater
// Than "1000,5" in Poland highlights 2000; Goal Seek takes "12,000" in the US.
TEST_F(PersonTextsProcessTest, DialogNumbersFollowTheRegion) {
  ASSERT_TRUE(start());
  command("app.region.set", {{"region", "pl-PL"}});
  set_cells({{"A1", "2000"}, {"A2", "10"}});
  const WindowPoint big = cell_point("A1");
  const WindowPoint small = cell_point("A2");
  command("selection.set", {{"range", "A1:A2"}});
  key_tips("h l h");
  const Json greater = wait_settled("Greater Than\xE2\x80\xA6");
  ASSERT_FALSE(greater.is_null());
  ASSERT_TRUE(x().click(centre_of(greater)));
  wait_ui([](const Json& a) { return a["result"]["dialog"]["name"] == "cfQuick"; });
  ASSERT_TRUE(x().type("1000,5"));
  wait_ui([](const Json& a) { return a["result"]["dialog"]["values"]["value"] == "1000,5"; });
  ASSERT_TRUE(x().key("Return"));
  wait_ui([](const Json& a) { return a["result"]["dialog"].is_null(); });
  const Json rules = command("home.manageRules");
  ASSERT_EQ(rules["rules"].size(), 1u) << rules.dump();
  EXPECT_EQ(rules["rules"][0]["rule"]["CellIs"]["a"], "1000.5") << "a number, not the text \"1000,5\"";
  // 2000 is painted with the rule's light red fill, 10 is not; both looked
  // at left of their right-aligned digits.
  command("selection.set", {{"range", "C9"}});
  std::optional<painter::PixelImage> shot = settled_screenshot("region-rule.png");
  ASSERT_TRUE(shot);
  const painter::PaintColor red = painter::PaintColor::from_rgb(0xFF, 0xC7, 0xCE);
  EXPECT_EQ(shot->at(size_t(big.x - 22), size_t(big.y)), red) << "the cell above 1000,5 is highlighted";
  EXPECT_NE(shot->at(size_t(small.x - 22), size_t(small.y)), red);

  command("app.region.set", {{"region", "en-US"}});
  set_cells({{"B1", "100"}, {"B2", "=B1*30"}});
  cell_point("B2");
  key_tips("a w g");
  wait_ui([](const Json& a) { return a["result"]["dialog"]["name"] == "goalSeek"; });
  ASSERT_TRUE(x().type("B2"));
  ASSERT_TRUE(x().key("Tab"));
  ASSERT_TRUE(x().type("12,000"));
  ASSERT_TRUE(x().key("Tab"));
  ASSERT_TRUE(x().type("B1"));
  ASSERT_TRUE(x().key("Return"));
  const Json b1 = wait_cell("B1", [](const Json& c) { return c["text"] == "400"; });
  EXPECT_EQ(b1["text"], "400") << "Goal Seek took 12,000 as the number: " << inspect_ui().dump();
  EXPECT_TRUE(inspect_ui()["message"].is_null());
}

}  // namespace
}  // namespace tessary::testing
