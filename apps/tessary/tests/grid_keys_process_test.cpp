// The grid under real keys through the X server: the moving keys, typing and
// the editing keys, and the Ctrl shortcuts a person uses in a first hour.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

class GridKeysProcessTest : public RealInputTest {
 protected:
  // A block A1:C3 and one far cell, E10, so that Ctrl+End and the jumps
  // have somewhere to go.
  void fill_block() {
    run_command(app(), "range.setValues",
                {{"range", "A1"},
                 {"values", Json::array({Json::array({"Name", "Qty", "Price"}),
                                         Json::array({"Pens", 12, 1.5}), Json::array({"Ink", 3, 4.25})})}});
    run_command(app(), "cell.set", {{"cell", "E10"}, {"input", "end"}});
  }
  void select(const std::string& range, const std::string& active) {
    run_command(app(), "selection.set", {{"range", range}, {"active", active}});
  }
  bool keys(const std::vector<std::string>& chords) {
    for (const std::string& chord : chords)
      if (!x().key(chord)) return false;
    return true;
  }
  Json wait_active(const std::string& cell) {
    return wait_document([&](const Json& d) { return d["activeCell"] == cell; });
  }
};

// Each row starts at B2 (or the selection it names) and presses real keys.
TEST_F(GridKeysProcessTest, TheMovingKeysMoveAndExtendTheSelection) {
  ASSERT_TRUE(start());
  fill_block();
  // The keyboard goes to the window under the pointer.
  ASSERT_TRUE(x().move(cell_point("B2")));
  struct Case {
    std::vector<std::string> keys;
    const char* active;
    const char* selection;
  } cases[] = {
      {{"Return"}, "B3", "B3"},
      {{"shift+Return"}, "B1", "B1"},
      {{"Tab"}, "C2", "C2"},
      {{"shift+Tab"}, "A2", "A2"},
      {{"Down"}, "B3", "B3"},
      {{"Up"}, "B1", "B1"},
      {{"Left"}, "A2", "A2"},
      {{"Right"}, "C2", "C2"},
      {{"Home"}, "A2", "A2"},
      {{"End"}, "B2", "B2"},  // End alone moves nowhere
      {{"ctrl+Home"}, "A1", "A1"},
      {{"ctrl+End"}, "E10", "E10"},
      {{"ctrl+Down"}, "B3", "B3"},
      {{"ctrl+Right"}, "C2", "C2"},
      {{"Prior"}, "B1", "B1"},
      {{"shift+Down", "shift+Right"}, "B2", "B2:C3"},
      {{"shift+Right", "shift+Right", "shift+Left"}, "B2", "B2:C2"},
      {{"ctrl+shift+End"}, "B2", "B2:E10"},
      {{"shift+Home"}, "B2", "A2:B2"},
      // The keypad with Num Lock off moves as the keys printed on it.
      {{"KP_Down"}, "B3", "B3"},
      {{"KP_Right"}, "C2", "C2"},
      {{"KP_Home"}, "A2", "A2"},
  };
  for (const Case& c : cases) {
    select("B2", "B2");
    wait_active("B2");
    ASSERT_TRUE(keys(c.keys));
    Json doc = wait_document(
        [&](const Json& d) { return d["activeCell"] == c.active && d["selection"] == c.selection; });
    EXPECT_EQ(doc["activeCell"], c.active) << c.keys.front();
    EXPECT_EQ(doc["selection"], c.selection) << c.keys.front();
  }
  // Page Down moves by the rows in view; Page Up comes back.
  select("B2", "B2");
  wait_active("B2");
  ASSERT_TRUE(x().key("Next"));
  Json paged = wait_document([](const Json& d) { return d["activeCell"] != "B2"; });
  const std::string below = paged["activeCell"];
  ASSERT_EQ(below[0], 'B') << below;
  EXPECT_GT(std::stoi(below.substr(1)), 20) << below;
  ASSERT_TRUE(x().key("Prior"));
  EXPECT_EQ(wait_active("B2")["activeCell"], "B2");
}

// Typing, Enter and Tab store entries; F2 edits in place, Escape drops the
// edit, Delete and Backspace clear, Ctrl+Z and Ctrl+Y undo and redo.
TEST_F(GridKeysProcessTest, TypingAndTheEditingKeysChangeCells) {
  ASSERT_TRUE(start());
  fill_block();
  ASSERT_TRUE(x().move(cell_point("B5")));

  ASSERT_TRUE(x().type("hello"));
  ASSERT_TRUE(x().key("Return"));
  EXPECT_EQ(wait_cell("B5", [](const Json& c) { return c["value"] == "hello"; })["value"], "hello");
  EXPECT_EQ(wait_active("B6")["activeCell"], "B6");
  ASSERT_TRUE(x().type("12.5"));
  ASSERT_TRUE(x().key("Tab"));
  EXPECT_EQ(wait_cell("B6", [](const Json& c) { return c["value"] == 12.5; })["value"], 12.5);
  EXPECT_EQ(wait_active("C6")["activeCell"], "C6");
  // An arrow key ends an entry begun by typing and moves.
  ASSERT_TRUE(x().type("=B6*2"));
  ASSERT_TRUE(x().key("Down"));
  EXPECT_EQ(wait_cell("C6", [](const Json& c) { return c["value"] == 25; })["formula"], "=B6*2");
  EXPECT_EQ(wait_active("C7")["activeCell"], "C7");

  // F2: the editor opens on the text; the arrows move the caret, not the cell.
  select("A1", "A1");
  wait_active("A1");
  ASSERT_TRUE(x().key("F2"));
  ASSERT_TRUE(x().key("Left"));
  ASSERT_TRUE(x().type("X"));
  Json edit = wait_ui([](const Json& a) { return a["result"]["editor"]["text"] == "NamXe"; })["result"];
  EXPECT_EQ(edit["editor"]["text"], "NamXe") << edit.dump();
  EXPECT_EQ(edit["mode"], "Edit");
  ASSERT_TRUE(x().key("Escape"));
  EXPECT_TRUE(
      wait_ui([](const Json& a) { return a["result"]["editor"].is_null(); })["result"]["editor"].is_null());
  EXPECT_EQ(cell("A1")["value"], "Name");

  // Delete clears; Ctrl+Z brings it back, Ctrl+Y clears it again.
  ASSERT_TRUE(x().key("Delete"));
  EXPECT_TRUE(wait_cell("A1", [](const Json& c) { return c["value"].is_null(); })["value"].is_null());
  ASSERT_TRUE(x().key("ctrl+z"));
  EXPECT_EQ(wait_cell("A1", [](const Json& c) { return c["value"] == "Name"; })["value"], "Name");
  ASSERT_TRUE(x().key("ctrl+y"));
  EXPECT_TRUE(wait_cell("A1", [](const Json& c) { return c["value"].is_null(); })["value"].is_null());

  // Backspace clears the cell and opens the editor empty.
  select("B2", "B2");
  wait_active("B2");
  ASSERT_TRUE(x().key("BackSpace"));
  Json open = wait_ui([](const Json& a) { return a["result"]["editor"].is_object(); })["result"];
  EXPECT_EQ(open["editor"]["text"], "") << open.dump();
  EXPECT_EQ(open["editor"]["cell"], "B2");
  ASSERT_TRUE(x().type("7"));
  ASSERT_TRUE(x().key("Return"));
  EXPECT_EQ(wait_cell("B2", [](const Json& c) { return c["value"] == 7; })["value"], 7);

  // Enter with a copy mark pastes there once and drops the mark; Escape
  // drops it without pasting.
  select("C2", "C2");
  wait_active("C2");
  ASSERT_TRUE(x().key("ctrl+c"));
  select("E2", "E2");
  wait_active("E2");
  ASSERT_TRUE(x().key("Return"));
  EXPECT_EQ(wait_cell("E2", [](const Json& c) { return c["value"] == 1.5; })["value"], 1.5);
  ASSERT_TRUE(x().key("Return"));
  EXPECT_EQ(wait_active("E3")["activeCell"], "E3") << "the second Enter moves";
  EXPECT_TRUE(cell("E3")["value"].is_null());
  select("E2", "E2");
  wait_active("E2");
  ASSERT_TRUE(x().key("ctrl+c"));
  ASSERT_TRUE(x().key("Escape"));
  select("E5", "E5");
  wait_active("E5");
  ASSERT_TRUE(x().key("Return"));
  EXPECT_EQ(wait_active("E6")["activeCell"], "E6");
  EXPECT_TRUE(cell("E5")["value"].is_null()) << "Escape dropped the copy mark";

  // A range: Delete clears all of it and opens nothing.
  select("A2:C3", "A2");
  ASSERT_TRUE(x().key("Delete"));
  EXPECT_TRUE(wait_cell("C3", [](const Json& c) { return c["value"].is_null(); })["value"].is_null());
  EXPECT_TRUE(cell("A2")["value"].is_null());
  EXPECT_TRUE(inspect_ui()["editor"].is_null());
}

// A chord with Ctrl or Alt that no key table names does nothing to cells:
// Backspace and Delete clear nothing under it, Alt types no letter into a
// cell (nor into the editor) and ticks no box, on a table's header as
// anywhere. Ctrl+Backspace brings the active cell back into view.
TEST_F(GridKeysProcessTest, ChordsNoTableNamesLeaveTheCellsAlone) {
  ASSERT_TRUE(start());
  fill_block();
  run_command(app(), "insert.table", {{"range", "A1:C3"}});
  run_command(app(), "insert.checkbox", {{"range", "D2"}});
  ASSERT_TRUE(x().move(cell_point("E5")));
  auto cells = [&] {
    return run_command(app(), "sheet.read", {{"range", "A1:E10"}, {"sheet", 0}})["values"];
  };
  const Json before = cells();
  const size_t steps = inspect_document()["undo"].size();
  for (const char* chord : {"ctrl+BackSpace", "alt+BackSpace", "ctrl+shift+BackSpace", "ctrl+Delete",
                            "alt+Delete", "alt+q", "alt+shift+q", "alt+shift+1", "alt+space"}) {
    SCOPED_TRACE(chord);
    for (const char* at : {"A1", "D2"}) {
      select(std::string(at) == "A1" ? "A1:C3" : at, at);
      wait_active(at);
      ASSERT_TRUE(x().key(chord));
      wait_frame();
      const Json ui = inspect_ui();
      EXPECT_TRUE(ui["editor"].is_null()) << ui["editor"].dump();
      EXPECT_EQ(cells(), before);
      EXPECT_EQ(inspect_document()["undo"].size(), steps);
    }
  }
  // In the editor an Alt chord types nothing either.
  select("A2", "A2");
  wait_active("A2");
  ASSERT_TRUE(x().key("F2"));
  ASSERT_TRUE(x().key("alt+q"));
  ASSERT_TRUE(x().key("alt+shift+1"));
  ASSERT_TRUE(x().type("X"));
  EXPECT_EQ(wait_ui([](const Json& a) {
              return a["result"]["editor"]["text"] == "PensX";
            })["result"]["editor"]["text"],
            "PensX");
  ASSERT_TRUE(x().key("Escape"));
  // The box does tick with Space alone, and Backspace alone clears.
  select("D2", "D2");
  wait_active("D2");
  ASSERT_TRUE(x().key("space"));
  EXPECT_EQ(wait_cell("D2", [](const Json& c) { return c["value"] == true; })["value"], true);
  select("B3", "B3");
  wait_active("B3");
  ASSERT_TRUE(x().key("BackSpace"));
  ASSERT_TRUE(x().key("Escape"));
  EXPECT_TRUE(wait_cell("B3", [](const Json& c) { return c["value"].is_null(); })["value"].is_null());

  // Ctrl+Backspace scrolls back to the active cell.
  select("A1", "A1");
  wait_active("A1");
  const std::array<int, 4> g = grid_rect();
  ASSERT_TRUE(x().wheel({g[0] + g[2] / 2, g[1] + g[3] / 2}, 5, 20));
  Json away = wait_ui([](const Json& a) { return a["result"]["scroll"][1] > 100; })["result"];
  ASSERT_GT(away["scroll"][1].get<double>(), 100) << away["scroll"].dump();
  ASSERT_TRUE(x().key("ctrl+BackSpace"));
  Json back = wait_ui([](const Json& a) { return a["result"]["scroll"][1] == 0; })["result"];
  EXPECT_EQ(back["scroll"][1], 0) << back["scroll"].dump();
  EXPECT_EQ(inspect_document()["activeCell"], "A1");
}

// Ctrl+Shift+Enter over a selected range enters one array formula over it;
// the formula bar shows it in braces on every cell of the range, not only
// on the first.
TEST_F(GridKeysProcessTest, CtrlShiftEnterEntersAnArrayFormulaTheBarShowsOnEachCell) {
  ASSERT_TRUE(start());
  const WindowPoint h3 = cell_point("H3");
  ASSERT_TRUE(x().click(cell_point("H1")));
  ASSERT_TRUE(x().click(h3, 1, 1, "shift"));
  EXPECT_EQ(wait_document([](const Json& d) { return d["selection"] == "H1:H3"; })["selection"], "H1:H3");
  ASSERT_TRUE(x().type("=ROW(H1:H3)*2"));
  ASSERT_TRUE(x().key("ctrl+shift+Return"));
  EXPECT_EQ(wait_cell("H3", [](const Json& c) { return c["value"] == 6; })["value"], 6);
  for (const char* ref : {"H3", "H2", "H1"}) {
    ASSERT_TRUE(x().click(cell_point(ref)));
    wait_active(ref);
    const Json bar = wait_painted("{=ROW(H1:H3)*2}", [](const Json& run) { return run.is_object(); });
    EXPECT_TRUE(bar.is_object()) << ref << " shows no braced formula in the bar";
  }
}

// The Ctrl shortcuts with real keys: formats, selection, dialogs.
TEST_F(GridKeysProcessTest, CtrlShortcutsFormatSelectAndOpenDialogs) {
  ASSERT_TRUE(start());
  fill_block();
  ASSERT_TRUE(x().move(cell_point("A1")));

  ASSERT_TRUE(x().key("ctrl+b"));
  EXPECT_TRUE(
      has_text(wait_cell("A1", [](const Json& c) { return has_text(c, "\"bold\":true"); }), "\"bold\":true"));
  ASSERT_TRUE(x().key("ctrl+i"));
  EXPECT_TRUE(has_text(wait_cell("A1", [](const Json& c) { return has_text(c, "\"italic\":true"); }),
                       "\"italic\":true"));
  ASSERT_TRUE(x().key("ctrl+u"));
  Json underlined = wait_cell("A1", [](const Json& c) { return has_text(c, "underline"); });
  EXPECT_TRUE(has_text(underlined, "underline")) << underlined["style"].dump();

  // Ctrl+A takes the data's region first, then the whole sheet.
  ASSERT_TRUE(x().key("ctrl+a"));
  EXPECT_EQ(wait_document([](const Json& d) { return d["selection"] == "A1:C3"; })["selection"], "A1:C3");
  ASSERT_TRUE(x().key("ctrl+a"));
  Json all = wait_document([](const Json& d) { return d["selection"] != "A1:C3"; });
  EXPECT_EQ(all["selection"], "A1:XFD1048576") << all.dump();
  select("A1", "A1");

  struct DialogCase {
    const char* chord;
    const char* dialog;
  } dialogs[] = {{"ctrl+1", "formatCells"}, {"ctrl+f", "find"}, {"ctrl+h", "find"}, {"F5", "goTo"}};
  for (const DialogCase& d : dialogs) {
    ASSERT_TRUE(x().key(d.chord));
    Json open = wait_ui([](const Json& a) { return a["result"]["dialog"].is_object(); })["result"];
    EXPECT_EQ(open["dialog"]["name"], d.dialog) << d.chord << ": " << open.dump();
    ASSERT_TRUE(x().key("Escape"));
    Json closed = wait_ui([](const Json& a) { return a["result"]["dialog"].is_null(); })["result"];
    EXPECT_TRUE(closed["dialog"].is_null()) << d.chord << ": Escape closes the dialog";
  }

  // Ctrl+S on a saved workbook saves it again.
  const std::string path = (home_.root() / "keys.xlsx").string();
  run_command(app(), "file.saveAs", {{"path", path}});
  run_command(app(), "cell.set", {{"cell", "D1"}, {"input", "later"}});
  ASSERT_TRUE(wait_document([](const Json& d) { return d["dirty"] == true; })["dirty"]);
  ASSERT_TRUE(x().key("ctrl+s"));
  EXPECT_EQ(wait_document([](const Json& d) { return d["dirty"] == false; })["dirty"], false);
}

}  // namespace
}  // namespace tessary::testing
