// Where what a person types and sorts lands, through the X server's own keys
// and pointer: a dialog's number box, a check box under Enter, the Alt
// chords, a formula built across sheets, a selected chart, and a sort from
// one cell of a filtered list.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "real_input_test.h"

namespace tessary::testing {
namespace typing_target_test {

using Json = nlohmann::json;

class TypingTargetProcessTest : public RealInputTest {
 protected:
  void select(const std::string& range) { run_command(app(), "selection.set", {{"range", range}}); }
  Json wait_dialog(bool shown) {
    return wait_ui([&](const Json& a) { return a["result"]["dialog"].is_object() == shown; })["result"];
  }
  Json wait_active(const std::string& cell) {
    return wait_document([&](const Json& d) { return d["activeCell"] == cell; });
  }
  // Alt, then the key tips' letters one press each ("h o h").
  bool key_tips(const std::string& letters) { return x().key("alt") && x().key(letters); }
};

// Every number box a dialog opens with has the keyboard, its number picked:
// typing replaces it, and Enter confirms what was typed.
TEST_F(TypingTargetProcessTest, ADialogsFirstNumberBoxTakesWhatIsTyped) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(x().move(cell_point("C3")));
  struct Case {
    const char* tips;
    const char* dialog;
    const char* field;
  } cases[] = {{"h o h", "rowHeight", "height"},
               {"h o w", "columnWidth", "chars"},
               {"h o d", "defaultWidth", "width"},
               {"p s p", "pageSetup", "left"},
               {"w q", "zoom", "percent"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    ASSERT_TRUE(key_tips(c.tips));
    const Json shown = wait_dialog(true);
    ASSERT_EQ(shown["dialog"].value("name", ""), c.dialog) << shown.dump();
    ASSERT_TRUE(x().type("40"));
    const Json typed = wait_ui([&](const Json& a) { return a["result"]["dialog"]["values"][c.field] == 40; });
    EXPECT_EQ(typed["result"]["dialog"]["values"][c.field], 40) << typed["result"]["dialog"].dump();
    if (std::string(c.dialog) == "zoom") {
      ASSERT_TRUE(x().key("Return"));
      wait_dialog(false);
      const Json doc = wait_document([](const Json& d) { return d["sheets"][0]["zoom"] == 40; });
      EXPECT_EQ(doc["sheets"][0]["zoom"], 40);
    } else {
      ASSERT_TRUE(x().key("Escape"));
      wait_dialog(false);
    }
  }
}

// Under a French region a number box shows "0,7" and reads "0,8"; OK
// takes it, and the box shows it so when the dialog opens again.
TEST_F(TypingTargetProcessTest, ANumberBoxReadsAndShowsTheRegionsDecimalMark) {
  ASSERT_TRUE(start());
  run_command(app(), "app.region.set", {{"region", "fr-FR"}});
  ASSERT_TRUE(x().move(cell_point("C3")));
  auto left_margin = [](const Json& ui) {
    const Json& left = ui["dialog"]["values"]["left"];
    return left.is_number() ? left.get<double>() : -1.0;
  };
  ASSERT_TRUE(key_tips("p s p"));
  Json shown = wait_dialog(true);
  ASSERT_EQ(shown["dialog"].value("name", ""), "pageSetup") << shown.dump();
  EXPECT_NEAR(left_margin(shown), 0.7, 1e-6) << shown["dialog"].dump();
  EXPECT_FALSE(wait_painted("0,7", [](const Json& run) { return !run.is_null(); }).is_null())
      << "no 0,7 painted";
  ASSERT_TRUE(x().type("0,8"));
  const Json typed = wait_ui([&](const Json& a) { return std::fabs(left_margin(a["result"]) - 0.8) < 1e-6; });
  EXPECT_NEAR(left_margin(typed["result"]), 0.8, 1e-6) << typed["result"]["dialog"].dump();
  ASSERT_TRUE(x().key("Return"));
  const Json closed = wait_dialog(false);
  EXPECT_TRUE(closed["dialog"].is_null()) << closed["dialog"].dump();
  EXPECT_TRUE(closed["message"].is_null()) << closed["message"].dump();
  ASSERT_TRUE(key_tips("p s p"));
  shown = wait_dialog(true);
  EXPECT_NEAR(left_margin(shown), 0.8, 1e-6) << shown["dialog"].dump();
  EXPECT_FALSE(wait_painted("0,8", [](const Json& run) { return !run.is_null(); }).is_null())
      << "no 0,8 painted";
  ASSERT_TRUE(x().key("Escape"));
  wait_dialog(false);
}

// The function tip opens under the cell being edited, wherever the last
// one opened: its name label starts between the centres of the cell's left
// neighbour and the cell, a little below the cell.
TEST_F(TypingTargetProcessTest, TheFunctionTipSitsUnderTheEditedCell) {
  ASSERT_TRUE(start());
  for (const char* ref : {"A2", "L20", "C5"}) {
    SCOPED_TRACE(ref);
    const std::string cell(ref);
    const WindowPoint at = cell_point(cell);
    const WindowPoint left =
        cell == "A2" ? WindowPoint{at.x - 40, at.y} : cell_point(cell == "L20" ? "K20" : "B5");
    const WindowPoint below = cell_point(cell.substr(0, 1) + std::to_string(std::stoi(cell.substr(1)) + 2));
    ASSERT_TRUE(x().click(at));
    ASSERT_TRUE(x().type("=SUM("));
    const Json tip = wait_painted(
        "SUM(", [&](const Json& run) { return !run.is_null() && run["rect"][1].get<double>() > at.y; });
    ASSERT_FALSE(tip.is_null()) << "no function tip";
    const double tip_x = tip["rect"][0].get<double>(), tip_y = tip["rect"][1].get<double>();
    EXPECT_GT(tip_x, left.x) << tip.dump();
    EXPECT_LT(tip_x, at.x) << tip.dump();
    EXPECT_GT(tip_y, at.y) << tip.dump();
    EXPECT_LT(tip_y, below.y + 10) << tip.dump();
    ASSERT_TRUE(x().key("Escape"));
    wait_ui([](const Json& a) { return a["result"]["editor"].is_null(); });
  }
}

// Enter with the focus on a check box confirms the dialog as it stands;
// Space ticks the box. Text to Columns splits on the delimiters shown.
TEST_F(TypingTargetProcessTest, EnterOnAFocusedCheckBoxConfirmsWithoutTickingIt) {
  ASSERT_TRUE(start());
  run_command(app(), "cell.set", {{"cell", "A1"}, {"input", "a b,c"}});
  run_command(app(), "cell.set", {{"cell", "A3"}, {"input", "a b,c"}});
  ASSERT_TRUE(x().move(cell_point("E8")));
  struct Case {
    const char* cell;
    std::vector<std::string> keys;  // after the dialog opens in its first text box, "Other"
    std::vector<const char*> split;
  } cases[] = {{"A1", {"shift+Tab", "Return"}, {"a b", "c", ""}},
               {"A3", {"shift+Tab", "space", "Return"}, {"a", "b", "c"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cell));
    select(c.cell);
    wait_active(c.cell);
    ASSERT_TRUE(key_tips("a e"));
    ASSERT_EQ(wait_dialog(true)["dialog"].value("name", ""), "textToColumns");
    for (const std::string& k : c.keys) ASSERT_TRUE(x().key(k));
    wait_dialog(false);
    const std::string row = std::string(c.cell).substr(1);
    const Json second = wait_cell("B" + row, [&](const Json& v) { return v["value"] == c.split[1]; });
    EXPECT_EQ(second["value"], c.split[1]) << second.dump();
    EXPECT_EQ(cell("A" + row)["value"], c.split[0]);
    const Json third = cell("C" + row)["value"];
    if (*c.split[2])
      EXPECT_EQ(third, c.split[2]);
    else
      EXPECT_TRUE(third.is_null()) << third.dump();
  }
}

// Enter presses the button Tab reached: on Cancel (or the title bar's
// close button) the dialog closes with nothing done, on OK it confirms, and
// with the focus in the number box Enter is OK's.
TEST_F(TypingTargetProcessTest, EnterPressesTheButtonTabReached) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(x().move(cell_point("E8")));
  struct Case {
    const char* tabs;  // from the number box
    bool confirmed;
  } cases[] = {{"", true}, {"Tab", true}, {"Tab Tab", false}, {"shift+Tab", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.tabs + "\"");
    const size_t undo_before = inspect_document()["undo"].size();
    ASSERT_TRUE(key_tips("h o h"));
    ASSERT_EQ(wait_dialog(true)["dialog"].value("name", ""), "rowHeight");
    ASSERT_TRUE(x().type("40"));
    wait_ui([](const Json& a) { return a["result"]["dialog"]["values"]["height"] == 40; });
    if (*c.tabs) {
      ASSERT_TRUE(x().key(c.tabs));
    }
    ASSERT_TRUE(x().key("Return"));
    wait_dialog(false);
    // The frame that closed the dialog ran its command, if any.
    const Json doc = inspect_document();
    EXPECT_EQ(doc["undo"].size() > undo_before, c.confirmed) << doc["undo"].dump();
    if (c.confirmed) {
      EXPECT_EQ(doc["undo"][0], "Row Height");
      run_command(app(), "edit.undo", Json::object());
    }
    EXPECT_TRUE(inspect_ui()["editor"].is_null()) << "the typed number reached a cell";
  }
}

// Tabs and the Return after them read in one late frame: Return presses the
// button the Tabs reached, not the number box's OK.
TEST_F(TypingTargetProcessTest, EnterAfterTabsReadInOneLateFramePressesTheButtonReached) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(x().move(cell_point("E8")));
  const size_t undo_before = inspect_document()["undo"].size();
  ASSERT_TRUE(key_tips("h o h"));
  ASSERT_EQ(wait_dialog(true)["dialog"].value("name", ""), "rowHeight");
  send_while_stopped([&] {
    ASSERT_TRUE(x().type("40"));
    ASSERT_TRUE(x().key("Tab Tab Return"));
  });
  wait_dialog(false);
  const Json doc = inspect_document();
  EXPECT_EQ(doc["undo"].size(), undo_before) << "Cancel confirmed: " << doc["undo"].dump();
}

// Alt+= runs AutoSum and Ctrl+Alt+= and Ctrl+Alt+- zoom, on the US layout
// and on the French one, where "-" lies on the 6 and the key at US "-"'s
// place types ")": the keys' "=", "-" and ")" reach no cell.
TEST_F(TypingTargetProcessTest, AltChordsRunTheirCommandsAndTypeNothing) {
  if (!tool_present("setxkbmap")) GTEST_SKIP() << "setxkbmap is missing";
  ASSERT_TRUE(start());
  const UsLayoutOnExit restore{display()};
  run_command(app(), "range.setValues", {{"range", "A1"}, {"values", Json::array({{1, 4}, {2, 5}, {3, 6}})}});
  struct Step {
    const char* chord;
    int zoom;
  };
  struct Layout {
    const char* name;
    const char* total;
    const char* formula;
    const char* blank;
    std::vector<Step> steps;
  } layouts[] = {{"us", "A4", "=SUM(A1:A3)", "D2", {{"ctrl+alt+equal", 110}, {"ctrl+alt+minus", 100}}},
                 {"fr",
                  "B4",
                  "=SUM(B1:B3)",
                  "E2",
                  {{"ctrl+alt+equal", 110}, {"ctrl+alt+minus", 100}, {"ctrl+alt+parenright", 90}}}};
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    ASSERT_EQ(run_tool(display(), {"setxkbmap", layout.name}), 0);
    ASSERT_TRUE(x().click(cell_point(layout.total)));
    wait_active(layout.total);
    ASSERT_TRUE(x().key("alt+equal"));
    ASSERT_TRUE(x().key("Return"));
    const Json sum = wait_cell(layout.total, [&](const Json& c) { return c["formula"] == layout.formula; });
    EXPECT_EQ(sum["formula"], layout.formula) << sum.dump();

    ASSERT_TRUE(x().click(cell_point(layout.blank)));
    wait_active(layout.blank);
    for (const Step& st : layout.steps) {
      SCOPED_TRACE(st.chord);
      ASSERT_TRUE(x().key(st.chord));
      const Json doc = wait_document([&](const Json& d) { return d["sheets"][0]["zoom"] == st.zoom; });
      EXPECT_EQ(doc["sheets"][0]["zoom"], st.zoom);
      EXPECT_TRUE(inspect_ui()["editor"].is_null()) << "the chord's character opened the editor";
    }
    EXPECT_TRUE(cell(layout.blank)["value"].is_null());
  }
}

// Alt+Shift+Right groups the selected rows (a block of cells groups its
// rows) or columns, and Alt+Shift+Left ungroups them, whichever key of the
// chord goes down first, on the US layout and on the French one: with them
// grouped, showing only the outline's first level hides them, so a step
// from A1 lands past them.
TEST_F(TypingTargetProcessTest, AltShiftArrowsGroupAndUngroupTheSelection) {
  if (!tool_present("setxkbmap")) GTEST_SKIP() << "setxkbmap is missing";
  ASSERT_TRUE(start());
  const UsLayoutOnExit restore{display()};
  ASSERT_TRUE(x().move(cell_point("E8")));
  struct Step {
    const char* selection;
    const char* chord;
    const char* label;
    const char* past_a1;  // one step from A1 along the grouped lines, with only the first level shown
  } steps[] = {{"B2:C4", "alt+shift+Right", "Group", "A5"}, {"B2:C4", "alt+shift+Left", "Ungroup", "A2"},
               {"2:4", "shift+alt+Right", "Group", "A5"},   {"2:4", "shift+alt+Left", "Ungroup", "A2"},
               {"B:C", "alt+shift+Right", "Group", "D1"},   {"B:C", "alt+shift+Left", "Ungroup", "B1"}};
  for (const char* layout : {"us", "fr"}) {
    ASSERT_EQ(run_tool(display(), {"setxkbmap", layout}), 0);
    for (const Step& st : steps) {
      SCOPED_TRACE(std::string(layout) + " " + st.selection + " " + st.chord);
      const bool columns = std::string(st.selection) == "B:C";
      const size_t undo_before = inspect_document()["undo"].size();
      select(st.selection);
      wait_document([&](const Json& d) { return d["selection"] == st.selection; });
      ASSERT_TRUE(x().key(st.chord));
      const Json doc = wait_document(
          [&](const Json& d) { return d["undo"].size() > undo_before && d["undo"][0] == st.label; });
      ASSERT_EQ(doc["undo"][0], st.label) << doc["undo"].dump();
      EXPECT_TRUE(inspect_ui()["editor"].is_null()) << "the chord opened the editor";
      const char* axis = columns ? "cols" : "rows";
      run_command(app(), "data.showLevels", {{axis, 1}});
      run_command(app(), "selection.set", {{"cell", "A1"}});
      run_command(app(), "selection.move", {{"dr", columns ? 0 : 1}, {"dc", columns ? 1 : 0}});
      EXPECT_EQ(inspect_document()["activeCell"], st.past_a1);
      run_command(app(), "data.showLevels", {{axis, 8}});
    }
  }
}

// A formula built across sheets by keys and clicks: after a click on the
// other sheet's tab, clicks add references and the keys still type, and
// Enter puts the formula in the cell it was begun in. So too when the
// window reads the steps late, several in one frame: the tab's click read
// with the typing before it adds to the formula the typing began.
TEST_F(TypingTargetProcessTest, AFormulaIsBuiltAcrossSheetsByKeysAndClicks) {
  ASSERT_TRUE(start());
  run_command(app(), "home.insertSheet", Json::object());
  run_command(app(), "sheet.rename", {{"sheet", 0}, {"name", "A"}});
  run_command(app(), "sheet.rename", {{"sheet", 1}, {"name", "B"}});
  run_command(app(), "sheet.activate", {{"sheet", 1}});
  run_command(app(), "range.setValues", {{"range", "A1"}, {"values", Json::array({{5}, {7}})}});
  run_command(app(), "sheet.activate", {{"sheet", 0}});
  const Json size = inspect_ui()["window"];
  // The strip's second tab, as the tabs of one-letter names are laid out.
  const WindowPoint second_tab(88 + 72 + 36, size[1].get<int>() - 26 - 16);
  struct Case {
    const char* name;
    const char* cell;
    const char* below;
    size_t late_from, late_to;  // the steps sent while the window is stopped
  } cases[] = {{"each step in a frame of its own", "B2", "B3", 0, 0},
               {"the typing and the tab's click in one late frame", "C4", "C5", 1, 3},
               {"all of it in one late frame", "D6", "D7", 0, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Learned before the edit: a point is found by a click, which in a
    // formula would add a reference.
    const WindowPoint a1 = cell_point("A1");
    const WindowPoint begun_in = cell_point(c.cell);
    const std::function<void()> steps[] = {
        [&] { ASSERT_TRUE(x().click(begun_in)); }, [&] { ASSERT_TRUE(x().type("=SUM(")); },
        [&] { ASSERT_TRUE(x().click(second_tab)); }, [&] { ASSERT_TRUE(x().click(a1)); },
        [&] {
          ASSERT_TRUE(x().type(",B!A2)"));
          ASSERT_TRUE(x().key("Return"));
        }};
    // What a step must have done before the next is sent on its own.
    auto seen = [&](size_t step) {
      if (step == 0) wait_active(c.cell);
      if (step == 2) wait_document([](const Json& d) { return d["activeSheet"] == 1; });
    };
    for (size_t step = 0; step < std::size(steps); ++step) {
      if (step == c.late_from && c.late_to > c.late_from) {
        send_while_stopped([&] {
          for (size_t late = c.late_from; late < c.late_to; ++late) steps[late]();
        });
        step = c.late_to - 1;
      } else {
        steps[step]();
      }
      seen(step);
    }
    const Json formula = wait_cell(c.cell, [](const Json& v) { return v["value"] == 12; });
    EXPECT_EQ(formula["formula"], "=SUM(B!A1,B!A2)") << formula.dump();
    // Back on the formula's own sheet, the cell below it active.
    const Json made = wait_document([](const Json& d) { return d["activeSheet"] == 0; });
    EXPECT_EQ(made["activeSheet"], 0);
    EXPECT_EQ(made["activeCell"], c.below);
    run_command(app(), "sheet.activate", {{"sheet", 1}});
    EXPECT_TRUE(cell(c.cell)["value"].is_null()) << "the formula went to the other sheet";
    run_command(app(), "sheet.activate", {{"sheet", 0}});
  }
}

// With a whole chart selected, typing goes nowhere: the cell behind the
// chart keeps its formula, no editor opens on it and the chart stays
// selected; Escape lets the chart go and typing is the cell's again.
TEST_F(TypingTargetProcessTest, TypingWithAChartSelectedLeavesTheActiveCell) {
  ASSERT_TRUE(start({"--sample", "sales"}, {{"TESSARY_NO_PREFS", "1"}}));
  const WindowPoint column = cell_point("M1"), row = cell_point("A8");
  const WindowPoint in_chart(column.x, row.y);
  ASSERT_TRUE(x().click(cell_point("H5")));
  wait_active("H5");
  run_command(app(), "cell.set", {{"cell", "H5"}, {"input", "=1+1"}});
  ASSERT_TRUE(x().click(in_chart));
  const Json selected = wait_ui([](const Json& a) { return !a["result"]["selectedObject"].is_null(); });
  ASSERT_FALSE(selected["result"]["selectedObject"].is_null()) << selected.dump();
  ASSERT_TRUE(x().type("Sales"));
  wait_frame();
  const Json ui = inspect_ui();
  EXPECT_TRUE(ui["editor"].is_null())
      << "typing with the chart selected opened an editor: " << ui["editor"].dump();
  EXPECT_EQ(ui["selectedObject"], selected["result"]["selectedObject"]) << "typing let the chart go";
  EXPECT_EQ(cell("H5")["formula"], "=1+1");
  ASSERT_TRUE(x().key("Escape"));
  wait_ui([](const Json& a) { return a["result"]["selectedObject"].is_null(); });
  ASSERT_TRUE(x().type("Sales"));
  const Json typed = wait_ui([](const Json& a) {
    const Json& editor = a["result"]["editor"];
    return editor.is_object() && editor.value("text", "") == "Sales";
  })["result"];
  EXPECT_EQ(typed["editor"].value("cell", ""), "H5") << typed.dump();
  ASSERT_TRUE(x().key("Escape"));
  wait_ui([](const Json& a) { return a["result"]["editor"].is_null(); });
  const Json h5 = cell("H5");
  EXPECT_EQ(h5["formula"], "=1+1") << h5.dump();
  EXPECT_EQ(inspect_document()["activeCell"], "H5");
}

// Sort Z to A from one cell of a filtered list sorts that list: the title
// above, the header row and the totals row below stay where they are.
TEST_F(TypingTargetProcessTest, ASortFromOneCellOfAFilteredListSortsThatList) {
  ASSERT_TRUE(start());
  run_command(
      app(), "range.setValues",
      {{"range", "A1"},
       {"values", Json::array({Json::array({"Sales by region", nullptr}), Json::array({"Region", "Amount"}),
                               Json::array({"North", 10}), Json::array({"South", 30}),
                               Json::array({"East", 20}), Json::array({"Total", nullptr})})}});
  run_command(app(), "cell.set", {{"cell", "B6"}, {"input", "=SUM(B3:B5)"}});
  run_command(app(), "data.filter", {{"range", "A2:B5"}});
  ASSERT_TRUE(x().click(cell_point("A4")));
  wait_active("A4");
  ASSERT_TRUE(key_tips("a s d"));
  const Json first = wait_cell("A3", [](const Json& c) { return c["value"] == "South"; });
  EXPECT_EQ(first["value"], "South") << first.dump();
  const char* expected[] = {"Sales by region", "Region", "South", "North", "East", "Total"};
  for (int r = 0; r < 6; ++r) EXPECT_EQ(cell("A" + std::to_string(r + 1))["value"], expected[r]) << r + 1;
  const Json total = cell("B6");
  EXPECT_EQ(total["formula"], "=SUM(B3:B5)") << total.dump();
  EXPECT_EQ(total["value"], 60);
}

}  // namespace typing_target_test
}  // namespace tessary::testing
