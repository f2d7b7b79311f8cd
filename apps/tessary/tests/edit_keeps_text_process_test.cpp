// Opening an editor on a text cell and pressing Enter keeps the text: a text
// that would read as a number, a date, a formula, a boolean or an error
// comes into the editor with its leading apostrophe, with real keys and
// clicks through the X server.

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

}  // namespace
}  // namespace tessary::testing
