// An edit in the window that changes nothing leaves the workbook saved and
// its undo list as it was: F2 then Enter on a cell, Format Cells confirmed
// without a change. Ctrl+Z afterwards takes back the last real edit. Real
// keys through the X server.

#include <gtest/gtest.h>

#include <string>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

class UnchangedEditProcessTest : public RealInputTest {
 protected:
  void select_cell(const std::string& ref) {
    run_command(app(), "selection.set", {{"cell", ref}});
    wait_document([&](const Json& d) { return d["activeCell"] == ref; });
  }
  std::string window_title() {
    const Json ui = inspect_ui();
    return ui["documents"][ui["activeDocument"].get<size_t>()].value("title", "");
  }
  // F2, then Enter once the editor is open; back when it closed again.
  void reenter(const std::string& ref) {
    select_cell(ref);
    ASSERT_TRUE(x().key("F2"));
    wait_ui([](const Json& a) { return a["result"]["editor"].is_object(); });
    ASSERT_TRUE(x().key("Return"));
    wait_ui([](const Json& a) { return a["result"]["editor"].is_null(); });
    wait_frame();
  }
};

TEST_F(UnchangedEditProcessTest, EnterOnAnUnchangedCellLeavesTheWorkbookSaved) {
  ASSERT_TRUE(start());
  struct Entry {
    const char* ref;
    const char* input;
  };
  // What people type, each read back into the editor in its own way.
  const Entry entries[] = {{"B2", "42"},        {"B3", "north"}, {"B4", "=B2*2"},
                           {"B5", "2/12/2026"}, {"B6", "0.1"},   {"B7", "$1,234.50"},
                           {"B8", "12%"},       {"B9", "=1/3"},  {"B10", "TRUE"}};
  for (const Entry& e : entries) run_command(app(), "cell.set", {{"cell", e.ref}, {"input", e.input}});
  // The last real edit, typed.
  select_cell("D2");
  ASSERT_TRUE(x().type("7"));
  ASSERT_TRUE(x().key("Return"));
  wait_cell("D2", [](const Json& c) { return c["value"] == 7; });
  run_command(app(), "file.saveAs", {{"path", (home_.root() / "Unchanged.xlsx").string()}});
  const Json saved = wait_document([](const Json& d) { return d["dirty"] == false; });
  const Json undo_before = saved["undo"];
  ASSERT_FALSE(undo_before.empty());
  const std::string title = window_title();
  ASSERT_EQ(title.find("Edited"), std::string::npos) << title;

  for (const Entry& e : entries) {
    SCOPED_TRACE(e.ref);
    const Json before = cell(e.ref);
    ASSERT_NO_FATAL_FAILURE(reenter(e.ref));
    EXPECT_EQ(cell(e.ref), before);
    const Json doc = inspect_document();
    EXPECT_EQ(doc["dirty"], false);
    EXPECT_EQ(doc["undo"], undo_before);
    EXPECT_EQ(window_title(), title);
  }

  // Format Cells opened and confirmed as it came.
  select_cell("B7");
  ASSERT_TRUE(x().key("ctrl+1"));
  wait_ui([](const Json& a) { return a["result"]["dialog"].is_object(); });
  ASSERT_TRUE(x().key("Return"));
  wait_ui([](const Json& a) { return a["result"]["dialog"].is_null(); });
  wait_frame();
  EXPECT_EQ(inspect_document()["dirty"], false);
  EXPECT_EQ(inspect_document()["undo"], undo_before);

  // Ctrl+Z takes back the 7, the last edit that changed something.
  select_cell("F9");
  ASSERT_TRUE(x().key("ctrl+z"));
  const Json undone = wait_cell("D2", [](const Json& c) { return c["value"].is_null(); });
  EXPECT_TRUE(undone["value"].is_null()) << undone.dump();
  EXPECT_EQ(cell("B2")["value"], 42);
  EXPECT_EQ(inspect_document()["dirty"], true);
}

// Numbers the editor shows in fewer digits than they hold, or with an
// exponent: Enter, Tab and Ctrl+Enter after F2 leave each as it was, its
// value and its format. A typed time or fraction holds every digit of what
// was typed, as the same text entered by a command does.
TEST_F(UnchangedEditProcessTest, ANumberEnteredAgainKeepsEveryDigit) {
  ASSERT_TRUE(start());
  const char* const inputs[] = {"0.30000000000000004", "12345678901234567890", "1.0000000000000002",
                                "1/2/2026 13:45"};
  for (size_t i = 0; i < std::size(inputs); ++i)
    run_command(app(), "cell.set", {{"cell", "B" + std::to_string(i + 2)}, {"input", inputs[i]}});
  for (const char* ending : {"Return", "Tab", "ctrl+Return"}) {
    SCOPED_TRACE(ending);
    for (size_t i = 0; i < std::size(inputs); ++i) {
      const std::string ref = "B" + std::to_string(i + 2);
      SCOPED_TRACE(ref);
      const Json before = cell(ref);
      select_cell(ref);
      ASSERT_TRUE(x().key("F2"));
      wait_ui([](const Json& a) { return a["result"]["editor"].is_object(); });
      ASSERT_TRUE(x().key(ending));
      wait_ui([](const Json& a) { return a["result"]["editor"].is_null(); });
      wait_frame();
      const Json after = cell(ref);
      EXPECT_EQ(after["value"], before["value"]) << after.dump();
      EXPECT_EQ(after["text"], before["text"]) << after.dump();
      EXPECT_EQ(after["style"]["num_fmt"], before["style"]["num_fmt"]) << after.dump();
    }
  }

  struct Typed {
    const char* ref;
    const char* keys;
    const char* same;  // a formula that computes what was typed
  };
  const Typed typed[] = {{"D2", "12:30", "=TIME(12,30,0)"},
                         {"D3", "1/2/2026 13:45", "=DATE(2026,1,2)+TIME(13,45,0)"},
                         {"D4", "1 1/3", "=4/3"}};
  for (const Typed& t : typed) {
    SCOPED_TRACE(t.keys);
    run_command(app(), "cell.set", {{"cell", "F2"}, {"input", t.same}});
    const Json meant = cell("F2")["value"];
    select_cell(t.ref);
    ASSERT_TRUE(x().type(t.keys));
    ASSERT_TRUE(x().key("Return"));
    const Json stored = wait_cell(t.ref, [](const Json& c) { return c["value"].is_number(); });
    EXPECT_EQ(stored["value"], meant) << stored.dump();
  }
  run_command(app(), "cell.set", {{"cell", "F3"}, {"input", "=INT(D2*1440)"}});
  EXPECT_EQ(cell("F3")["value"], 750);
}

}  // namespace
}  // namespace tessary::testing
