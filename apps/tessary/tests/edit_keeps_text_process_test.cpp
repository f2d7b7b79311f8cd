// Opening an editor on a text cell and pressing Enter keeps the text: a text
// that would read as a number, a date, a formula, a boolean or an error
// comes into the editor with its leading apostrophe. What a person enters
// without asking for a change of kind leaves the cell holding the same kind:
// an unchanged Enter on the empty text, a list item picked from a validation
// drop-down, a completion taken from the column. Real keys and clicks
// through the X server.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

class EditKeepsTextProcessTest : public RealInputTest {
 protected:
  Json wait_editor() {
    return wait_ui([](const Json& a) { return a["result"]["editor"].is_object(); })["result"]["editor"];
  }
  void wait_closed() {
    wait_ui([](const Json& a) { return a["result"]["editor"].is_null(); });
  }
  void select(const std::string& ref) {
    run_command(app(), "selection.set", {{"cell", ref}});
    wait_document([&](const Json& d) { return d["activeCell"] == ref; });
  }
  // The cell as stored once the entry reached it: its value and kind.
  Json stored_after_enter(const std::string& ref) {
    wait_closed();
    wait_document([](const Json& d) { return d["activeCell"] != ""; });
    return cell(ref);
  }
};

struct TextCase {
  const char* input;   // as typed by the set-up command
  const char* stored;  // the text the cell holds
  const char* shown;   // what the editor opens on
};
constexpr TextCase kTexts[] = {
    {"'007", "007", "'007"},    {"'1/2", "1/2", "'1/2"},
    {"'=1+1", "=1+1", "'=1+1"}, {"'TRUE", "TRUE", "'TRUE"},
    {"'#N/A", "#N/A", "'#N/A"}, {"'12%", "12%", "'12%"},
    {"'-A1", "-A1", "'-A1"},    {"''quoted", "'quoted", "''quoted"},
    {"' 5", " 5", "' 5"},       {"plain words", "plain words", "plain words"},
};

// F2 then Enter, and a click into the formula bar then Enter: the cell holds
// the same text afterwards, and the editor showed the apostrophe only where
// the text needs it.
TEST_F(EditKeepsTextProcessTest, EnterOnAnUnchangedTextKeepsIt) {
  ASSERT_TRUE(start());
  for (size_t i = 0; i < std::size(kTexts); ++i)
    run_command(app(), "cell.set", {{"cell", "B" + std::to_string(i + 2)}, {"input", kTexts[i].input}});
  ASSERT_TRUE(x().move(cell_point("D2")));
  const std::array<int, 4> g = grid_rect();
  for (size_t i = 0; i < std::size(kTexts); ++i) {
    const TextCase& c = kTexts[i];
    const std::string ref = "B" + std::to_string(i + 2);
    SCOPED_TRACE(c.input);
    ASSERT_EQ(cell(ref)["value"], c.stored);

    select(ref);
    ASSERT_TRUE(x().key("F2"));
    EXPECT_EQ(wait_editor()["text"], c.shown);
    ASSERT_TRUE(x().key("Return"));
    Json after = stored_after_enter(ref);
    EXPECT_EQ(after["value"], c.stored) << after.dump();
    EXPECT_TRUE(after["formula"].is_null()) << after.dump();

    select(ref);
    ASSERT_TRUE(x().click({g[0] + g[2] / 2, g[1] - 15}));
    Json bar = wait_editor();
    EXPECT_EQ(bar["formulaBar"], true) << bar.dump();
    EXPECT_EQ(bar["text"], c.shown);
    ASSERT_TRUE(x().key("Return"));
    after = stored_after_enter(ref);
    EXPECT_EQ(after["value"], c.stored) << after.dump();
    EXPECT_TRUE(after["formula"].is_null()) << after.dump();
  }
  // A cell formatted as Text takes its input as typed: no apostrophe is
  // added, and none is lost.
  run_command(app(), "home.numberFormat", {{"range", "C2"}, {"format", "@"}});
  run_command(app(), "cell.set", {{"cell", "C2"}, {"input", "007"}});
  select("C2");
  ASSERT_TRUE(x().key("F2"));
  EXPECT_EQ(wait_editor()["text"], "007");
  ASSERT_TRUE(x().key("Return"));
  EXPECT_EQ(stored_after_enter("C2")["value"], "007");
  // The formula bar paints the apostrophe the editor will open on.
  select("B2");
  EXPECT_FALSE(wait_painted("'007", [](const Json&) { return true; }).is_null());
}

// Ctrl+' brings the text above into the editor and Ctrl+Shift+' its value:
// Enter stores the same text below it, never the number it looks like.
TEST_F(EditKeepsTextProcessTest, TheCellAboveComesDownAsText) {
  ASSERT_TRUE(start());
  run_command(app(), "cell.set", {{"cell", "C2"}, {"input", "'007"}});
  run_command(app(), "cell.set", {{"cell", "D2"}, {"input", "'=1+1"}});
  ASSERT_TRUE(x().move(cell_point("F2")));
  for (const char* chord : {"ctrl+apostrophe", "ctrl+shift+apostrophe"}) {
    SCOPED_TRACE(chord);
    for (const char* column : {"C", "D"}) {
      const std::string above = std::string(column) + "2", below = std::string(column) + "3";
      select(below);
      ASSERT_TRUE(x().key(chord));
      wait_editor();
      ASSERT_TRUE(x().key("Return"));
      Json after = stored_after_enter(below);
      EXPECT_EQ(after["value"], cell(above)["value"]) << after.dump();
      EXPECT_TRUE(after["formula"].is_null()) << after.dump();
      run_command(app(), "cell.set", {{"cell", below}, {"input", ""}});
    }
  }
}

// F2 then Enter, and a click into the formula bar then Enter, on a cell that
// holds the empty text: the editor shows nothing and the cell keeps its text.
TEST_F(EditKeepsTextProcessTest, AnUnchangedEmptyTextStaysText) {
  ASSERT_TRUE(start());
  run_command(app(), "cell.set", {{"cell", "B2"}, {"input", "'"}});
  ASSERT_EQ(cell("B2")["type"], "text");
  ASSERT_TRUE(x().move(cell_point("D2")));
  const std::array<int, 4> g = grid_rect();
  for (const bool bar : {false, true}) {
    SCOPED_TRACE(bar ? "formula bar" : "F2");
    select("B2");
    if (bar)
      ASSERT_TRUE(x().click({g[0] + g[2] / 2, g[1] - 15}));
    else
      ASSERT_TRUE(x().key("F2"));
    EXPECT_EQ(wait_editor()["text"], "");
    ASSERT_TRUE(x().key("Return"));
    wait_closed();
    wait_document([](const Json& d) { return d["activeCell"] == "B3"; });
    const Json after = cell("B2");
    EXPECT_EQ(after["type"], "text") << after.dump();
    EXPECT_EQ(after["value"], "") << after.dump();
  }
}

// A list of texts that look like numbers, a date and a formula: each picked
// item is stored as the text the list names, a number item as the number.
TEST_F(EditKeepsTextProcessTest, APickedListItemIsTheItem) {
  ASSERT_TRUE(start());
  run_command(app(), "data.validation",
              {{"range", "C2:C9"}, {"type", "list"}, {"formula1", "007,1/2,4321,zz"}});
  struct Pick {
    const char* item;
    const char* type;
    Json value;
  };
  const Pick picks[] = {{"007", "text", "007"}, {"1/2", "text", "1/2"}, {"4321", "number", 4321}};
  int row = 2;
  for (const Pick& p : picks) {
    SCOPED_TRACE(p.item);
    const std::string ref = "C" + std::to_string(row++);
    ASSERT_TRUE(x().click(cell_point(ref)));
    wait_document([&](const Json& d) { return d["activeCell"] == ref; });
    ASSERT_TRUE(x().key("alt+Down"));
    wait_ui([](const Json& a) { return a["result"]["popup"] == true; });
    const Json run = wait_settled("zz");
    ASSERT_FALSE(run.is_null());
    const Json item = wait_settled(p.item);
    ASSERT_FALSE(item.is_null());
    ASSERT_TRUE(x().click(centre_of(item)));
    const Json after = wait_cell(ref, [](const Json& c) { return c["type"] != "empty"; });
    EXPECT_EQ(after["type"], p.type) << after.dump();
    EXPECT_EQ(after["value"], p.value) << after.dump();
    EXPECT_EQ(after["text"], p.item) << after.dump();
  }
}

// Typing the start of a text of the column and Enter takes the completion:
// the cell holds that text, never the date or number it would read as.
TEST_F(EditKeepsTextProcessTest, ATakenCompletionStaysText) {
  ASSERT_TRUE(start());
  run_command(app(), "cell.set", {{"cell", "A1"}, {"input", "'1/2"}});
  run_command(app(), "cell.set", {{"cell", "A2"}, {"input", "'1e5"}});
  for (const char* typed : {"1/", "1e"}) {
    SCOPED_TRACE(typed);
    ASSERT_TRUE(x().click(cell_point("A3")));
    wait_document([](const Json& d) { return d["activeCell"] == "A3"; });
    ASSERT_TRUE(x().type(typed));
    wait_editor();
    ASSERT_TRUE(x().key("Return"));
    wait_closed();
    const Json after = wait_cell("A3", [](const Json& c) { return c["type"] != "empty"; });
    const Json source = cell(std::string(typed) == "1/" ? "A1" : "A2");
    EXPECT_EQ(after["type"], "text") << after.dump();
    EXPECT_EQ(after["value"], source["value"]) << after.dump();
    run_command(app(), "cell.set", {{"cell", "A3"}, {"input", ""}});
  }
}

}  // namespace
}  // namespace tessary::testing
