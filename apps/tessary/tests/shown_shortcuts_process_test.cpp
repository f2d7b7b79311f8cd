// Every shortcut the window names in a tooltip, pressed with real X keys,
// does what the control does; so does Alt+F5, the PivotTable's Refresh.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "real_input_test.h"
#include "ui/keymap/shown_shortcuts.h"

namespace tessary::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// A tooltip's shortcut as xdotool's chord: "⌘⇧L" is "ctrl+shift+l".
std::string xdotool_chord(std::string_view shown) {
  std::string chord;
  // Modifiers are stripped in the order of this list, each by the inner loop, so the shown text
  // has to name them in that order too. "⌘⇧L" loses "⌘", then "⇧", leaving "L" with the chord at
  // "ctrl+shift+".
  for (auto [symbol, word] : {std::pair<std::string_view, std::string_view>{"\xE2\x8C\x98", "ctrl+"},
                              {"\xE2\x8C\x83", "ctrl+"},
                              {"\xE2\x87\xA7", "shift+"},
                              {"Alt+", "alt+"}})
    while (shown.starts_with(symbol)) {
      chord += word;
      shown.remove_prefix(symbol.size());
    }
  if (shown == "`") return chord + "grave";
  // A single letter is lowered because xdotool would hold Shift for a capital; longer names such
  // as "F9" pass through unchanged below.
  if (shown.size() == 1) return chord + char(std::tolower(static_cast<unsigned char>(shown[0])));
  return chord + std::string(shown);
}

class ShownShortcutsProcessTest : public RealInputTest {
 protected:
  // One id per journal entry, repeats kept; an entry without a command counts as "".
  std::vector<std::string> journal_ids() {
    std::vector<std::string> ids;
    // Held in a named value because the loop walks a reference into it, which must outlive the
    // loop's first expression.
    const Json journal = app().call("engine.journal");
    for (const Json& entry : journal["result"]) ids.push_back(entry.value("command", ""));
    return ids;
  }
  // Callers compare this count before and after a press, since the same command may already stand
  // in the journal from the setup.
  size_t journal_count(const std::string& id) {
    const std::vector<std::string> ids = journal_ids();
    return size_t(std::count(ids.begin(), ids.end(), id));
  }
  bool dirty() { return inspect_ui()["documents"][0]["dirty"].get<bool>(); }
};

TEST_F(ShownShortcutsProcessTest, EveryShortcutATooltipNamesDoesWhatItsControlDoes) {
  ASSERT_TRUE(start({}, {{"TESSARY_NO_PREFS", "1"}}));
  run_command(app(), "file.saveAs", {{"path", (home_.root() / "book.xlsx").string()}});
  // Each cell serves some row of the loop: A1:A3 are numbers for AutoSum at A4, C1 is the example
  // that Flash Fill at C2 continues, and B3 holds the "copied" that copy and cut must put on the
  // clipboard.
  run_command(
      app(), "range.setValues",
      {{"range", "A1"},
       {"values", Json::array({Json::array({1, "John Smith", "John"}), Json::array({2, "Ann Lee", nullptr}),
                               Json::array({3, "copied", nullptr})})}});
  // RAND gives a new value at each recalculation, which is how the calculate shortcuts show that
  // they ran.
  run_command(app(), "cell.set", {{"cell", "E1"}, {"input", "=RAND()"}});
  // A PivotTable at H2, whose Refresh Alt+F5 runs.
  run_command(app(), "range.setValues",
              {{"range", "K2"},
               {"values", Json::array({Json::array({"Region", "Q1"}), Json::array({"North", 10})})}});
  run_command(app(), "insert.pivotTable",
              {{"source", "K2:L3"}, {"destination", "Sheet1!H2"}, {"rows", {"Region"}}, {"values", {"Q1"}}});
  ASSERT_TRUE(offer_clipboard_text(display(), "pasted", (home_.root() / "clipboard.txt").string()));
  ASSERT_TRUE(x().move(cell_point("F20")));
  // Undo depth of the finished setup. Each row ends by undoing down to it: a shortcut that leaves
  // two steps more gets two undos.
  const size_t baseline = inspect_document()["undo"].size();

  // Where each shortcut is pressed: the cell it acts on; B3 by default.
  const std::map<std::string_view, std::string> kActiveCell = {
      {"formulas.autoSum", "A4"}, {"edit.flashFill", "C2"}, {"insert.table", "A1"},
      {"data.filter", "A1"},      {"edit.paste", "F10"},    {"pivot.refresh", "H3"}};
  // How a command that leaves no journal entry shows it ran.
  auto ran = [&](const std::string& target, size_t journal_before, const Json& rand_before) -> bool {
    // The part after the 7 characters of "dialog:" is the dialog's expected name. The dialog is
    // copied first and then closed with Escape, so that the next row's keys do not land in it.
    if (target.starts_with("dialog:")) {
      const Json d =
          wait_ui([](const Json& a) { return a["result"]["dialog"].is_object(); })["result"]["dialog"];
      const bool shown = d.is_object() && d.value("name", "") == target.substr(7);
      EXPECT_TRUE(x().key("Escape"));
      wait_ui([](const Json& a) { return a["result"]["dialog"].is_null(); });
      return shown;
    }
    // A search rather than an equality, so text around the cell's own does not matter. It gives up
    // after 100 frames.
    if (target == "edit.copy" || target == "edit.cut") {
      for (int i = 0; i < 100; ++i) {
        if (clipboard_text(display()).value_or("").find("copied") != std::string::npos) return true;
        wait_frame();
      }
      return false;
    }
    // The value is compared again after the wait, so a wait that ends without a match counts as a
    // shortcut that did not run.
    if (target == "edit.paste")
      return wait_cell("F10", [](const Json& c) { return c.value("value", Json()) == "pasted"; })["value"] ==
             "pasted";
    if (target == "file.save")
      return !wait_ui([](const Json& a) {
                return !a["result"]["documents"][0]["dirty"].get<bool>();
              })["result"]["documents"][0]["dirty"]
                  .get<bool>();
    // E1 must differ from the value read just before the press.
    if (target == "formulas.calculateNow" || target == "formulas.calculateSheet")
      return wait_cell("E1", [&](const Json& c) { return c["value"] != rand_before; })["value"] !=
             rand_before;
    // Any other target must add an entry under its own id; the loop stops at the first change or
    // after 100 frames.
    for (int i = 0; i < 100 && journal_count(target) == journal_before; ++i) wait_frame();
    return journal_count(target) > journal_before;
  };

  struct Pressed {
    std::string tip, chord, target;
  };
  std::vector<Pressed> rows;
  for (const ui::ShownShortcut& s : ui::shown_shortcut_entries())
    rows.push_back({std::string(s.tip), xdotool_chord(s.keys), std::string(s.target)});
  // Added by hand, with its chord already in xdotool's form.
  rows.push_back({"the PivotTable's Refresh", "alt+F5", "pivot.refresh"});
  for (const Pressed& row : rows) {
    SCOPED_TRACE(row.tip + ", " + row.chord);
    const auto active = kActiveCell.find(row.target);
    const std::string cell_ref = active == kActiveCell.end() ? "B3" : active->second;
    run_command(app(), "selection.set", {{"cell", cell_ref}});
    // What the undo, redo and save shortcuts have to act on.
    if (row.target == "edit.undo" || row.target == "edit.redo" || row.target == "file.save")
      run_command(app(), "cell.set", {{"cell", "G1"}, {"input", "changed"}});
    // Redo needs an undone change, so G1 is set and then undone, and the press has to bring
    // "changed" back.
    if (row.target == "edit.redo") run_command(app(), "edit.undo", Json::object());
    // Both readings come after the preparation above, because those commands may themselves add
    // entries or recalculate E1.
    const size_t journal_before = journal_count(row.target);
    const Json rand_before = cell("E1")["value"];
    if (row.target == "edit.undo" || row.target == "edit.redo") {
      const bool undo = row.target == "edit.undo";
      ASSERT_TRUE(x().key(row.chord));
      EXPECT_EQ(wait_cell(
                    "G1",
                    [&](const Json& c) {
                      // For undo the wait ends once G1 is no longer "changed"; for redo, once it
                      // is "changed" again. The same comparison on the returned cell must then
                      // equal !undo.
                      return (c.value("value", Json()) == "changed") != undo;
                    }).value("value", Json()) == "changed",
                !undo);
    } else {
      ASSERT_TRUE(x().key(row.chord));
      EXPECT_TRUE(ran(row.target, journal_before, rand_before)) << "the shortcut did not run " << row.target;
    }
    // Back to the workbook as set up.
    for (size_t n = inspect_document()["undo"].size(); n > baseline; --n)
      run_command(app(), "edit.undo", Json::object());
    // A shortcut may have left another sheet active, while the cells named above are on the first
    // one.
    run_command(app(), "sheet.activate", {{"sheet", 0}});
    // Set off outright rather than toggled, so the result does not depend on whether the press
    // worked.
    if (row.target == "formulas.showFormulas") run_command(app(), "formulas.showFormulas", {{"on", false}});
  }
}

}  // namespace
}  // namespace tessary::testing
