// Copy and paste with real keys: Ctrl+C, Ctrl+X and Ctrl+V through the X
// server, between the program's own cells, from and to another X client's
// clipboard, and into every kind of text field.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

class ClipboardProcessTest : public RealInputTest {
 protected:
  std::string scratch() const { return (home_.root() / "clipboard.txt").string(); }
  // Another program takes the clipboard; waits until it holds the text.
  void offer(const std::string& text) {
    ASSERT_TRUE(offer_clipboard_text(display(), text, scratch()));
    for (int i = 0; i < 100 && clipboard_text(display()) != text; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(clipboard_text(display()), text);
  }
};

// The sales sample's table with its totals row, copied and pasted as a person
// does it: a drag selects it, Ctrl+C copies (and another program can read the
// text), a click and Ctrl+V paste it with its formulas moved and its formats,
// and one Ctrl+Z takes the whole paste back.
TEST_F(ClipboardProcessTest, CtrlCAndCtrlVCopyTheSalesTableWithFormulasAndFormats) {
  ASSERT_TRUE(start({"--sample", "sales"}));
  const WindowPoint last = cell_point("I11");
  const WindowPoint first = cell_point("B4");
  ASSERT_TRUE(x().drag(first, last));
  Json selected = wait_document([](const Json& d) { return d["selection"] == "B4:I11"; });
  ASSERT_EQ(selected["selection"], "B4:I11") << selected.dump();

  ASSERT_TRUE(x().key("ctrl+c"));
  std::optional<std::string> copied;
  for (int i = 0; i < 100; ++i) {
    copied = clipboard_text(display());
    if (copied && copied->starts_with("Region\t")) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(copied);
  EXPECT_TRUE(copied->starts_with("Region\tQ1\tQ2\tQ3\tQ4\tTotal\tGrowth\tTrend")) << *copied;
  EXPECT_NE(copied->find("North\t"), std::string::npos) << *copied;

  const WindowPoint target = cell_point("B30");
  ASSERT_TRUE(x().click(target));
  ASSERT_TRUE(x().key("ctrl+v"));
  Json pasted = wait_cell("B30", [](const Json& c) { return c["value"] == "Region"; });
  EXPECT_EQ(pasted["value"], "Region") << pasted.dump();
  EXPECT_EQ(cell("B31")["value"], "North");
  Json q1 = cell("C31");
  EXPECT_EQ(q1["value"], 48200) << q1.dump();
  EXPECT_NE(q1.dump().find("#,##0"), std::string::npos) << "the number format came along: " << q1.dump();
  EXPECT_EQ(cell("G31")["formula"], "=SUM(C31:F31)");
  EXPECT_EQ(cell("G31")["value"], 48200 + 51340 + 56010 + 61870);
  EXPECT_EQ(cell("H31")["formula"], "=F31/C31-1");
  EXPECT_NE(cell("H31").dump().find("0.0%"), std::string::npos) << cell("H31").dump();
  EXPECT_EQ(cell("B36")["value"], "Online");
  ASSERT_TRUE(screenshot("paste-sales-table.png"));
  // The source is untouched.
  EXPECT_EQ(cell("G5")["formula"], "=SUM(C5:F5)");

  // One undo entry for the whole paste.
  ASSERT_TRUE(x().key("ctrl+z"));
  Json undone = wait_cell("B30", [](const Json& c) { return c["value"].is_null(); });
  EXPECT_TRUE(undone["value"].is_null()) << undone.dump();
  EXPECT_TRUE(cell("G31")["formula"].is_null()) << cell("G31").dump();
  EXPECT_TRUE(cell("I37")["value"].is_null());
  EXPECT_EQ(cell("B4")["value"], "Region");
  EXPECT_EQ(cell("G5")["formula"], "=SUM(C5:F5)");
}

// Text that another program put on the clipboard pastes as cells, split at
// tabs into columns and at line ends into rows; a cut moves cells.
TEST_F(ClipboardProcessTest, CtrlVPastesAnotherProgramsTextAndCtrlXMovesCells) {
  ASSERT_TRUE(start());
  offer("Item\tCount\r\nPens\t12\r\nInk\t3.5\r\n");
  ASSERT_TRUE(x().click(cell_point("B2")));
  ASSERT_TRUE(x().key("ctrl+v"));
  Json item = wait_cell("B2", [](const Json& c) { return c["value"] == "Item"; });
  EXPECT_EQ(item["value"], "Item") << item.dump();
  EXPECT_EQ(cell("C2")["value"], "Count");
  EXPECT_EQ(cell("B3")["value"], "Pens");
  EXPECT_EQ(cell("C3")["value"], 12);
  EXPECT_EQ(cell("C4")["value"], 3.5);
  EXPECT_TRUE(cell("B5")["value"].is_null()) << "the last line end adds no row";
  EXPECT_EQ(inspect_document()["selection"], "B2:C4");

  // Ctrl+X on the pasted block, Ctrl+V at E2: the cells move.
  ASSERT_TRUE(x().key("ctrl+x"));
  wait_frame();
  ASSERT_TRUE(x().click(cell_point("E2")));
  ASSERT_TRUE(x().key("ctrl+v"));
  Json moved = wait_cell("E2", [](const Json& c) { return c["value"] == "Item"; });
  EXPECT_EQ(moved["value"], "Item") << moved.dump();
  EXPECT_EQ(cell("F3")["value"], 12);
  EXPECT_TRUE(cell("B2")["value"].is_null()) << cell("B2").dump();
  EXPECT_TRUE(cell("C4")["value"].is_null()) << cell("C4").dump();
}

// Whole rows copied or cut by their header offer the cell menu's direct
// insert item, though the copy itself keeps only the used part of the rows:
// copied rows are inserted as copies, cut rows move.
TEST_F(ClipboardProcessTest, RowsCopiedOrCutByTheirHeaderAreInsertedFromTheCellMenu) {
  ASSERT_TRUE(start());
  run_command(app(), "cell.set", {{"cell", "A2"}, {"input", "two"}});
  run_command(app(), "cell.set", {{"cell", "A4"}, {"input", "four"}});
  const int header_x = grid_rect()[0] + 8;
  auto menu_item = [&](const std::string& row_header, const std::string& keys, const std::string& at,
                       const std::string& label) {
    const WindowPoint header{header_x, cell_point(row_header).y};
    const std::string rows = row_header.substr(1) + ":" + row_header.substr(1);
    EXPECT_TRUE(x().click(header));
    wait_document([&](const Json& d) { return d["selection"] == rows; });
    EXPECT_TRUE(x().key(keys));
    wait_frame();
    EXPECT_TRUE(x().click(cell_point(at), 3));
    return wait_settled(label);
  };

  Json item = menu_item("A2", "ctrl+c", "A4", "Insert Copied Cells");
  ASSERT_FALSE(item.is_null()) << "no Insert Copied Cells after copying row 2";
  ASSERT_TRUE(x().click(centre_of(item)));
  Json moved = wait_cell("A5", [](const Json& c) { return c["value"] == "four"; });
  EXPECT_EQ(moved["value"], "four") << "row 4 moved down under the inserted copy";
  EXPECT_EQ(cell("A4")["value"], "two");
  EXPECT_EQ(cell("A2")["value"], "two");

  item = menu_item("A5", "ctrl+x", "A2", "Insert Cut Cells");
  ASSERT_FALSE(item.is_null()) << "no Insert Cut Cells after cutting row 5";
  ASSERT_TRUE(x().click(centre_of(item)));
  Json inserted = wait_cell("A2", [](const Json& c) { return c["value"] == "four"; });
  EXPECT_EQ(inserted["value"], "four") << "the cut row moved above row 2";
  EXPECT_EQ(cell("A3")["value"], "two");
  EXPECT_EQ(cell("A5")["value"], "two");
  EXPECT_TRUE(cell("A6")["value"].is_null()) << cell("A6").dump();
}

// Ctrl+V in the cell editor, the formula bar and a dialog's text field puts
// the clipboard's text at the caret.
TEST_F(ClipboardProcessTest, CtrlVPastesIntoTheCellEditorTheFormulaBarAndADialogField) {
  ASSERT_TRUE(start());
  offer("pasted");

  // The cell editor, opened by F2 on an empty cell.
  ASSERT_TRUE(x().click(cell_point("A3")));
  ASSERT_TRUE(x().key("F2"));
  ASSERT_TRUE(x().type("x"));
  ASSERT_TRUE(x().key("ctrl+v"));
  Json editing = wait_ui([](const Json& a) { return a["result"]["editor"]["text"] == "xpasted"; });
  EXPECT_EQ(editing["result"]["editor"]["text"], "xpasted") << editing["result"].dump();
  EXPECT_EQ(editing["result"]["editor"]["formulaBar"], false);
  ASSERT_TRUE(x().key("Return"));
  EXPECT_EQ(wait_cell("A3", [](const Json& c) { return c["value"] == "xpasted"; })["value"], "xpasted");

  // The formula bar: a click on its editor area edits the active cell there.
  ASSERT_TRUE(x().click(cell_point("C3")));
  const std::array<int, 4> grid = grid_rect();
  ASSERT_TRUE(x().click({grid[0] + grid[2] / 2, grid[1] - 15}));
  Json bar = wait_ui([](const Json& a) { return a["result"]["editor"].is_object(); });
  ASSERT_TRUE(bar["result"]["editor"].is_object()) << bar["result"].dump();
  EXPECT_EQ(bar["result"]["editor"]["formulaBar"], true) << bar["result"]["editor"].dump();
  ASSERT_TRUE(x().type("=LEN(\""));
  ASSERT_TRUE(x().key("ctrl+v"));
  ASSERT_TRUE(x().type("\")"));
  Json typed = wait_ui([](const Json& a) { return a["result"]["editor"]["text"] == "=LEN(\"pasted\")"; });
  EXPECT_EQ(typed["result"]["editor"]["text"], "=LEN(\"pasted\")") << typed["result"]["editor"].dump();
  ASSERT_TRUE(x().key("Return"));
  EXPECT_EQ(wait_cell("C3", [](const Json& c) { return c["value"] == 6; })["value"], 6);

  // A dialog's text field: Go To (F5) has its reference field focused.
  offer("D9");
  ASSERT_TRUE(x().key("F5"));
  Json dialog = wait_ui([](const Json& a) { return a["result"]["dialog"].is_object(); });
  ASSERT_EQ(dialog["result"]["dialog"]["name"], "goTo") << dialog["result"].dump();
  ASSERT_TRUE(x().key("ctrl+v"));
  Json filled = wait_ui(
      [](const Json& a) { return a["result"]["dialog"]["values"].dump().find("D9") != std::string::npos; });
  EXPECT_NE(filled["result"]["dialog"]["values"].dump().find("D9"), std::string::npos)
      << filled["result"]["dialog"].dump();
  ASSERT_TRUE(x().key("Return"));
  Json went = wait_document([](const Json& d) { return d["activeCell"] == "D9"; });
  EXPECT_EQ(went["activeCell"], "D9") << went.dump();
}

}  // namespace
}  // namespace tessary::testing
