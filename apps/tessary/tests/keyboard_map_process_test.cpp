// Every chord of the grid's keyboard map, pressed with the X server's own
// keys on the US layout and on the French one, where several of the chord
// keys type other characters: each chord does what it names, and no cell
// takes the key's character as text.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "real_input_test.h"
#include "toolkit/keys.h"
#include "ui/keymap/key_to_command.h"

namespace tessary::testing {
namespace keyboard_map_test {

using Json = nlohmann::json;
using tk::Key;
using Kind = ui::KeyAction::Kind;

// The X key names of the keys at a chord key's place, on the US layout and
// on the French one. The chords match by place, so the French name is what
// that layout puts on the same key, unshifted. "+" is Shift with "=" on
// both: the keypad's + under Ctrl+Alt is the X server's own video mode key.
struct Place {
  Key key;
  const char* us;
  const char* fr;
};
constexpr Place kPlaces[] = {
    {Key::ArrowDown, "Down", "Down"},
    {Key::ArrowLeft, "Left", "Left"},
    {Key::ArrowRight, "Right", "Right"},
    {Key::ArrowUp, "Up", "Up"},
    {Key::Tab, "Tab", "Tab"},
    {Key::Space, "space", "space"},
    {Key::Home, "Home", "Home"},
    {Key::End, "End", "End"},
    {Key::PageUp, "Prior", "Prior"},
    {Key::PageDown, "Next", "Next"},
    {Key::Insert, "Insert", "Insert"},
    {Key::Delete, "Delete", "Delete"},
    {Key::Backtick, "grave", "twosuperior"},
    {Key::Minus, "minus", "parenright"},
    {Key::Equals, "equal", "equal"},
    {Key::Plus, "plus", "plus"},
    {Key::Semicolon, "semicolon", "m"},
    {Key::Quote, "apostrophe", "ugrave"},
    {Key::Comma, "comma", "semicolon"},
    {Key::Period, "period", "colon"},
    {Key::Num0, "0", "agrave"},
    {Key::Num1, "1", "ampersand"},
    {Key::Num2, "2", "eacute"},
    {Key::Num3, "3", "quotedbl"},
    {Key::Num4, "4", "apostrophe"},
    {Key::Num5, "5", "parenleft"},
    {Key::Num6, "6", "minus"},
    {Key::Num7, "7", "egrave"},
    {Key::Num8, "8", "underscore"},
    {Key::Num9, "9", "ccedilla"},
};

std::optional<std::string> key_at_place(Key key, bool french) {
  for (const Place& p : kPlaces)
    if (p.key == key) return french ? p.fr : p.us;
  if (key >= Key::A && key <= Key::Z) {
    // AZERTY swaps A with Q and Z with W, and moves M; the map's letters
    // are none of those, which the lookup below keeps honest.
    const char letter = char('a' + (int(key) - int(Key::A)));
    if (french && std::string_view("aqzwm").find(letter) != std::string_view::npos) return std::nullopt;
    return std::string(1, letter);
  }
  if (key >= Key::F1 && key <= Key::F12) return "F" + std::to_string(int(key) - int(Key::F1) + 1);
  return std::nullopt;
}

struct Chord {
  std::string keys;  // xdotool's chord for the US layout; the place decides the French one
  Key key;
  tk::Modifiers mods;
  ui::KeyAction action;
};

std::string chord_text(tk::Modifiers m, const std::string& key) {
  return std::string(m.ctrl ? "ctrl+" : "") + (m.alt ? "alt+" : "") + (m.shift ? "shift+" : "") + key;
}

// The keyboard map itself, asked for every key and modifier set.
std::vector<Chord> every_chord() {
  std::vector<Chord> chords;
  for (size_t k = 0; k < tk::kKeyCount; ++k) {
    const Key key = Key(k);
    for (int bits = 0; bits < 8; ++bits) {
      tk::Modifiers m;
      m.ctrl = m.command = (bits & 1) != 0;
      m.alt = (bits & 2) != 0;
      m.shift = (bits & 4) != 0;
      std::optional<ui::KeyAction> action = ui::key_to_command(key, key, m);
      if (!action) continue;
      chords.push_back(
          {chord_text(m, key_at_place(key, false).value_or(std::string(tk::key_name_for_testing(key)))), key,
           m, *action});
    }
  }
  return chords;
}

// Chords whose command this test cannot watch run and come back from:
// dialogs, the print dialog and Save As are modal; File Close asks or quits;
// the context menu and the cell's drop-down take the keyboard until closed;
// the window switches need a second window; Refresh needs a PivotTable (the
// shown-shortcuts suite presses it on one). Ctrl+Alt with a function key is
// the X server's own console switch and never reaches a program.
bool skipped(const Chord& c) {
  if (c.mods.ctrl && c.mods.alt && !c.mods.shift && c.key >= Key::F1 && c.key <= Key::F12) return true;
  const ui::KeyAction& a = c.action;
  switch (a.kind) {
    case Kind::Dialog:
    case Kind::ContextMenu:
    case Kind::CellDropdown:
    case Kind::NextWindow:
    case Kind::PreviousWindow:
      return true;
    case Kind::Command:
      return a.id == "file.close" || a.id == "file.print" || a.id == "file.saveAs" || a.id == "pivot.refresh";
    default:
      return false;
  }
}

// The chords that open the editor with a text of their own.
bool opens_editor(const ui::KeyAction& a) {
  return a.kind == Kind::InsertDate || a.kind == Kind::InsertTime || a.kind == Kind::FormulaFromAbove ||
         a.kind == Kind::ValueFromAbove;
}

size_t code_points(const std::string& text) {
  return size_t(
      std::ranges::count_if(text, [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; }));
}

class KeyboardMapProcessTest : public RealInputTest {
 protected:
  Json cells(const char* range) {
    return run_command(app(), "sheet.read", {{"range", range}, {"sheet", 0}, {"formulas", true}});
  }
  // What a chord may change: the workbook as inspected, the first sheet's
  // cells, the grid's place in the window (a collapsed ribbon) and the
  // object selected.
  Json state() {
    Json ui = inspect_ui();
    return Json{{"document", inspect_document()},
                {"cells", cells("A1:F12")},
                {"volatile", cell("F1")["value"]},
                {"grid", grid_rect()},
                {"selectedObject", ui["selectedObject"]},
                // A command that finds nothing to do (Unhide with nothing
                // hidden) changes no cell but still ran.
                {"ran", app().call("engine.journal")["result"].size()}};
  }
  // Back to the workbook as set up: the chords' own steps undone, so each
  // chord starts from the same cells.
  void reset(size_t undo_steps) {
    if (!inspect_ui()["selectedObject"].is_null()) ASSERT_TRUE(x().key("Escape"));
    for (size_t n = inspect_document()["undo"].size(); n > undo_steps; --n)
      run_command(app(), "edit.undo", Json::object());
    run_command(app(), "sheet.activate", {{"sheet", 0}});
    run_command(app(), "view.zoom", {{"percent", 100}});
    run_command(app(), "selection.set", {{"cell", "B2"}});
    wait_document([](const Json& d) { return d["activeCell"] == "B2" && d["selection"] == "B2"; });
  }
};

TEST_F(KeyboardMapProcessTest, EveryChordRunsItsCommandAndTypesNothing) {
  if (!tool_present("setxkbmap")) GTEST_SKIP() << "setxkbmap is missing";
  ASSERT_TRUE(start());
  const UsLayoutOnExit restore{display()};
  // A block for the region, filter, sum and fill chords; a volatile cell
  // shows a recalculation.
  run_command(app(), "range.setValues",
              {{"range", "A1"}, {"values", Json::array({{11, 14, 17}, {12, 15, 18}, {13, 16, 19}})}});
  run_command(app(), "cell.set", {{"cell", "F1"}, {"input", "=RAND()"}});
  ASSERT_TRUE(x().move(cell_point("E8")));

  const size_t undo_steps = inspect_document()["undo"].size();
  const std::vector<Chord> chords = every_chord();
  ASSERT_GT(chords.size(), 30u) << "the keyboard map looks empty";
  for (const char* layout : {"us", "fr"}) {
    SCOPED_TRACE(layout);
    ASSERT_EQ(run_tool(display(), {"setxkbmap", layout}), 0);
    const bool french = std::string(layout) == "fr";
    for (const Chord& c : chords) {
      if (skipped(c)) continue;
      std::optional<std::string> place = key_at_place(c.key, french);
      ASSERT_TRUE(place) << c.keys << ": no key at its place on " << layout;
      const std::string keys = chord_text(c.mods, *place);
      SCOPED_TRACE(keys);
      reset(undo_steps);
      const Json before = state();
      ASSERT_TRUE(x().key(keys));
      // The chord's effect shows a few frames after the X server took it.
      Json ui, after;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
      do {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ui = inspect_ui();
        after = state();
      } while (ui["editor"].is_null() && ui["dialog"].is_null() &&
               (after == before || opens_editor(c.action)) && std::chrono::steady_clock::now() < deadline);

      if (!ui["dialog"].is_null()) {
        ASSERT_TRUE(x().key("Escape"));
        wait_ui([](const Json& a) { return a["result"]["dialog"].is_null(); });
      } else if (opens_editor(c.action)) {
        EXPECT_FALSE(ui["editor"].is_null()) << "the chord opened no editor";
      } else {
        EXPECT_TRUE(ui["editor"].is_null())
            << "the chord's character opened the editor: " << ui["editor"].dump();
        EXPECT_NE(after, before) << "the chord changed nothing";
      }
      if (!ui["editor"].is_null()) {
        const std::string text = ui["editor"].value("text", "");
        EXPECT_GT(code_points(text), 1u) << "the editor holds the key's character: " << text;
        ASSERT_TRUE(x().key("Escape"));
        wait_ui([](const Json& a) { return a["result"]["editor"].is_null(); });
      }
      // No cell took text: beside the volatile one, the cells hold what
      // they held, but for the formula AutoSum enters.
      const Json was = before["cells"]["values"], now = cells("A1:F12")["values"];
      // A table made of a block without headers gets a header row above it.
      const bool moved_cells = c.action.id == "insert.table";
      for (size_t r = 0; r < was.size(); ++r)
        for (size_t col = 0; col + 1 < was[r].size(); ++col) {
          if (now[r][col] == was[r][col]) continue;
          const bool summed = c.action.id == "formulas.autoSum" && now[r][col].is_string() &&
                              now[r][col].get<std::string>().starts_with("=SUM(");
          EXPECT_TRUE(summed || moved_cells)
              << "row " << r + 1 << " column " << col + 1 << " now holds " << now[r][col];
        }
    }
  }
}

}  // namespace keyboard_map_test
}  // namespace tessary::testing
