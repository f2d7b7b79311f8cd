// The Ctrl shortcuts that go by the character on the key, typed as a person
// on a French, a German and a Japanese keyboard types them: Ctrl with the
// key that shows the character, with and without Shift. Where the keyboard
// map holds the key's place the map wins, which its own test covers.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "real_input_test.h"
#include "toolkit/keys.h"
#include "ui/keymap/key_to_command.h"
#include "ui/keymap/shortcut_table.h"

namespace tessary::testing {
namespace ctrl_table_test {

using Json = nlohmann::json;
using tk::Key;

// A key of the table on one layout: the X key name of the key that shows
// the character without Shift, and the key at that place on a US layout.
struct LayoutKey {
  Key logical;
  std::string keysym;
  Key place;
};

struct Layout {
  const char* name;
  std::vector<LayoutKey> keys;
};

// The table's punctuation and digits where each layout has them without
// Shift (German "=" and "`", French "+" and "`", Japanese "+", "=" and "`"
// need Shift, which the table reads as part of the chord), and the letters
// of the editing chords, among them those that move: AZERTY's A and Z,
// QWERTZ's Y and Z.
const std::vector<Layout> kLayouts = {
    {"fr",
     {{Key::Minus, "minus", Key::Num6},
      {Key::Equals, "equal", Key::Equals},
      {Key::Semicolon, "semicolon", Key::Comma},
      {Key::Num0, "agrave", Key::Num0},
      {Key::Num1, "ampersand", Key::Num1},
      {Key::Num9, "ccedilla", Key::Num9},
      {Key::A, "a", Key::Q},
      {Key::Y, "y", Key::Y},
      {Key::Z, "z", Key::W}}},
    {"de",
     {{Key::Minus, "minus", Key::Slash},
      {Key::Plus, "plus", Key::CloseBracket},
      {Key::Num0, "0", Key::Num0},
      {Key::Num1, "1", Key::Num1},
      {Key::Num9, "9", Key::Num9},
      {Key::A, "a", Key::A},
      {Key::Y, "y", Key::Z},
      {Key::Z, "z", Key::Y}}},
    {"jp",
     {{Key::Minus, "minus", Key::Minus},
      {Key::Semicolon, "semicolon", Key::Semicolon},
      {Key::Num0, "0", Key::Num0},
      {Key::Num1, "1", Key::Num1},
      {Key::Num9, "9", Key::Num9},
      {Key::A, "a", Key::A},
      {Key::Y, "y", Key::Y},
      {Key::Z, "z", Key::Z}}},
};

// The letters that stay in place on all three layouts, under the table's
// entries that stay inside the workbook: the file commands and the print
// job leave it, and their keys are the same on every layout.
constexpr Key kSteadyLetters[] = {Key::B, Key::D, Key::E, Key::F, Key::G, Key::H,
                                  Key::I, Key::K, Key::R, Key::T, Key::U};

bool leaves_the_workbook(const ui::ShortcutEntry& e) {
  return e.kind == ui::ShortcutEntry::Kind::PrintJob || e.id.starts_with("file.");
}

class CtrlTableProcessTest : public RealInputTest {
 protected:
  Json cells() {
    return run_command(app(), "sheet.read", {{"range", "A1:F12"}, {"sheet", 0}, {"formulas", true}});
  }
  Json state() {
    Json ui = inspect_ui();
    return Json{{"document", inspect_document()},
                {"cells", cells()},
                {"dialog", ui["dialog"]},
                {"editor", ui["editor"]},
                {"message", ui["message"]},
                {"toast", ui["toast"]},
                // A command that finds nothing to do (Unhide with nothing
                // hidden) changes no cell but still ran.
                {"ran", app().call("engine.journal")["result"].size()}};
  }
  void reset(size_t undo_steps) {
    for (size_t n = inspect_document()["undo"].size(); n > undo_steps; --n)
      run_command(app(), "edit.undo", Json::object());
    run_command(app(), "selection.set", {{"cell", "B2"}});
    wait_document([](const Json& d) { return d["activeCell"] == "B2" && d["selection"] == "B2"; });
  }
  // Presses `chord`, waits for it to change something, and closes what it
  // opened; what it changed.
  Json press(const std::string& chord, const Json& before) {
    EXPECT_TRUE(x().key(chord));
    Json after;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    do {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      after = state();
    } while (after == before && std::chrono::steady_clock::now() < deadline);
    for (const char* layer : {"dialog", "editor", "message"})
      if (!after[layer].is_null()) {
        EXPECT_TRUE(x().key("Escape"));
        wait_ui([&](const Json& a) { return a["result"][layer].is_null(); });
      }
    return after;
  }
  void expect_entry(const ui::ShortcutEntry& entry, const Json& before, const Json& after) {
    switch (entry.kind) {
      case ui::ShortcutEntry::Kind::Dialog:
        EXPECT_EQ(after["dialog"].is_object() ? after["dialog"].value("name", "") : "", entry.id)
            << after["dialog"].dump();
        break;
      case ui::ShortcutEntry::Kind::DateEntry:
        EXPECT_TRUE(after["editor"].is_object() &&
                    after["editor"].value("text", "").find('/') != std::string::npos)
            << "no date in the editor: " << after["editor"].dump();
        break;
      default:
        EXPECT_TRUE(after["dialog"].is_null() && after["editor"].is_null()) << after.dump();
        EXPECT_NE(after, before) << "the chord changed nothing";
    }
  }
};

TEST_F(CtrlTableProcessTest, EveryChordGoesByTheCharacterOnTheKey) {
  if (!tool_present("setxkbmap")) GTEST_SKIP() << "setxkbmap is missing";
  ASSERT_TRUE(start());
  const UsLayoutOnExit restore{display()};
  run_command(app(), "range.setValues",
              {{"range", "A1"}, {"values", Json::array({{11, 14, 17}, {12, 15, 18}, {13, 16, 19}})}});
  // Something to undo and redo.
  run_command(app(), "cell.set", {{"cell", "E1"}, {"input", "x"}});
  const size_t undo_steps = inspect_document()["undo"].size();
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    ASSERT_EQ(run_tool(display(), {"setxkbmap", layout.name}), 0);
    std::vector<LayoutKey> keys = layout.keys;
    for (Key letter : kSteadyLetters)
      keys.push_back({letter, std::string(1, char('a' + (int(letter) - int(Key::A)))), letter});
    for (const LayoutKey& k : keys)
      for (bool shift : {false, true}) {
        tk::Modifiers mods;
        mods.ctrl = mods.command = true;
        mods.shift = shift;
        std::optional<ui::ShortcutEntry> entry = ui::shortcut_entry(k.logical, shift);
        if (!entry || leaves_the_workbook(*entry) || ui::key_to_command(k.place, k.place, mods)) continue;
        const std::string chord = std::string("ctrl+") + (shift ? "shift+" : "") + k.keysym;
        SCOPED_TRACE(chord);
        reset(undo_steps);
        const Json before = state();
        expect_entry(*entry, before, press(chord, before));
      }
  }
}

}  // namespace ctrl_table_test
}  // namespace tessary::testing
