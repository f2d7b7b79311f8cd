/*
 * Drives handle_shortcuts with synthetic input frames and checks the key tip mode: how it is
 * entered, how typed letters walk a small table, and how it ends. Each test builds a Pass, whose
 * KeyTipState carries over from one frame to the next, so the order of the frame calls is part of
 * the test. After each frame a test compares the returned actions, the typed prefix, and the
 * events left over for the rest of the frame.
 */
#include <gtest/gtest.h>

#include "toolkit/context.h"
#include "ui/keytips.h"

namespace ui {
namespace {

// A small table in the shape of the ribbon's.
constexpr KeyTipRow kRows[] = {{"H", 5, "Home"},
                               {"HB", 6, ""},
                               {"HBB", 4, "borders.bottom"},
                               {"HV", 1, "edit.paste"},
                               {"HFP", 2, "format.painter"},
                               {"N", 5, "Insert"},
                               {"NT", 1, "table.insert"},
                               {"W", 5, "View"},
                               {"Q", 3, "no.such.command"},
                               {"Y1", 1, "help.show"},
                               {"HUA", 1, "formulas.autoSum", R"({"function":"AVERAGE"})"}};
// The second column is the row's kind. In the walks below, kind 5 comes back as action 0 with the
// tab's name, kind 6 gives no action and only extends the prefix, and kinds 1, 3 and 4 keep their
// number in the action.
const KeyTipTable kTable(kRows);

using A = tk::Modifiers;
constexpr A kNone{};
// The first flag is Alt and the third is Shift, as the Shift+Alt case below uses them.
constexpr A kAlt{true, false, false, false, false};
constexpr A kCtrl = A::ctrl_only();

tk::Event press(tk::Key k, A m = kNone, bool repeat = false) {
  return tk::KeyEvent{k, std::nullopt, true, repeat, m};
}
// The modifiers default to none because they describe the state after the event: once Alt itself
// is released, it no longer counts as held.
tk::Event release(tk::Key k, A m = kNone) { return tk::KeyEvent{k, std::nullopt, false, false, m}; }
tk::Event text(const char* t) { return tk::TextEvent{t}; }

// Keep one Pass for a sequence that depends on earlier frames, and take a new one for an
// independent case.
struct Pass {
  tk::Context ctx;
  KeyTipState state;
  double now = 0;
  std::vector<ShortcutAction> actions;
  std::vector<tk::Event> left;  // what the rest of the frame still sees

  // Time moves on by 0.05 per call. Both actions and left are overwritten, so expectations see
  // only the latest frame. The events must be read after handle_shortcuts, since it removes the
  // ones it consumes.
  void frame(std::vector<tk::Event> events, bool enabled = true) {
    tk::RawInput in;
    in.time = now += 0.05;
    in.events = std::move(events);
    ctx.run(in, [&](tk::Context& c) {
      actions = handle_shortcuts(state, c, enabled, kTable);
      left = c.input().events();
    });
  }
  // An empty string still counts as on: the mode is active with nothing typed yet. Only a missing
  // value means off.
  bool on() const { return state.typed.has_value(); }
};

TEST(KeyTips, LoneAltTogglesAndAltF4DoesNot) {
  struct Case {
    const char* what;
    std::vector<tk::Event> events;
    bool on;
  } cases[] = {
      {"lone Alt", {press(tk::Key::AltLeft, kAlt), release(tk::Key::AltLeft)}, true},
      {"Alt+F4",
       {press(tk::Key::AltLeft, kAlt), press(tk::Key::F4, kAlt), release(tk::Key::F4, kAlt),
        release(tk::Key::AltLeft)},
       false},
      {"AltGr", {press(tk::Key::AltRight, kAlt), release(tk::Key::AltRight)}, false},
      {"Shift+Alt",
       {press(tk::Key::AltLeft, {true, false, true, false, false}), release(tk::Key::AltLeft)},
       false},
      {"F10", {press(tk::Key::F10), release(tk::Key::F10)}, true},
      {"Shift+F10", {press(tk::Key::F10, A::shift_only()), release(tk::Key::F10, A::shift_only())}, false},
      {"Alt held with repeats",
       {press(tk::Key::AltLeft, kAlt), press(tk::Key::AltLeft, kAlt, true), release(tk::Key::AltLeft)},
       true},
  };
  for (const Case& c : cases) {
    Pass p;
    p.frame(c.events);
    EXPECT_EQ(p.on(), c.on) << c.what;
  }
  Pass p;
  p.frame({press(tk::Key::AltLeft, kAlt), press(tk::Key::F4, kAlt)});
  // ASSERT rather than EXPECT, because the next line indexes the first element.
  ASSERT_EQ(p.left.size(), 1u) << "Alt's press is taken, F4 stays for the window";
  EXPECT_EQ(std::get<tk::KeyEvent>(p.left[0]).key, tk::Key::F4);
}

TEST(KeyTips, WalkingTheTable) {
  Pass p;
  p.frame({press(tk::Key::AltLeft, kAlt), release(tk::Key::AltLeft)});
  ASSERT_TRUE(p.on());
  p.frame({press(tk::Key::H), text("h"), release(tk::Key::H)});
  EXPECT_EQ(p.actions, (std::vector<ShortcutAction>{{0, "Home", ""}}));
  EXPECT_EQ(p.state.typed, "H") << "the Home tab has key tips of its own";
  EXPECT_TRUE(p.left.empty()) << "the letter never reaches a text field";
  p.frame({press(tk::Key::V), text("v"), release(tk::Key::V)});
  EXPECT_EQ(p.actions, (std::vector<ShortcutAction>{{1, "edit.paste", ""}}));
  EXPECT_FALSE(p.on());
  EXPECT_TRUE(p.left.empty()) << "the release of a consumed press is consumed too";

  // Group prefix, then a drop-down; a tab without further tips ends the mode.
  p.frame({press(tk::Key::F10)});
  // All three presses are handled in order within one frame: H yields the Home action, HB matches
  // the kind 6 row and yields none, and HBB yields action 4.
  p.frame({press(tk::Key::H), press(tk::Key::B), press(tk::Key::B)});
  EXPECT_EQ(p.actions, (std::vector<ShortcutAction>{{0, "Home", ""}, {4, "borders.bottom", ""}}));
  p.frame({press(tk::Key::F10), press(tk::Key::W)});
  EXPECT_EQ(p.actions, (std::vector<ShortcutAction>{{0, "View", ""}}));
  EXPECT_FALSE(p.on());
  // A letter that starts nothing is swallowed and changes nothing; digits work.
  p.frame({press(tk::Key::F10), press(tk::Key::Z), press(tk::Key::Y)});
  // No row is exactly Y, but Y1 starts with it, so the prefix is kept and waits for the digit.
  EXPECT_EQ(p.state.typed, "Y");
  p.frame({press(tk::Key::Num1)});
  EXPECT_EQ(p.actions, (std::vector<ShortcutAction>{{1, "help.show", ""}}));
  // Kind 3 becomes an action; the shell checks the catalogue.
  p.frame({press(tk::Key::F10), press(tk::Key::Q)});
  EXPECT_EQ(p.actions, (std::vector<ShortcutAction>{{3, "no.such.command", ""}}));
  // A row's parameters travel with its action.
  p.frame({press(tk::Key::F10), press(tk::Key::H), press(tk::Key::U), press(tk::Key::A)});
  // HU has no row of its own either; it is accepted as the start of HUA.
  EXPECT_EQ(p.actions, (std::vector<ShortcutAction>{{0, "Home", ""},
                                                    {1, "formulas.autoSum", R"({"function":"AVERAGE"})"}}));
}

TEST(KeyTips, EscapeStepsBackThenEnds) {
  Pass p;
  p.frame({press(tk::Key::F10), press(tk::Key::H)});
  EXPECT_EQ(p.state.typed, "H");
  p.frame({press(tk::Key::Escape)});
  // Each Escape removes one level: H becomes the empty prefix, and the next Escape switches the
  // mode off.
  EXPECT_EQ(p.state.typed, "");
  p.frame({press(tk::Key::Escape)});
  EXPECT_FALSE(p.on());
  p.frame({press(tk::Key::Escape)});
  EXPECT_EQ(p.left.size(), 1u) << "outside the mode Escape is left alone";
}

TEST(KeyTips, RepeatsAreSwallowed) {
  Pass p;
  // N suits this test because NT keeps the mode on after the tab's action, so a repeat would still
  // have a prefix to act on.
  p.frame({press(tk::Key::F10), press(tk::Key::N)});
  EXPECT_EQ(p.state.typed, "N");
  p.frame({press(tk::Key::N, kNone, true), press(tk::Key::N, kNone, true)});
  EXPECT_EQ(p.state.typed, "N") << "holding the letter does not type it again";
  EXPECT_TRUE(p.left.empty());
}

TEST(KeyTips, CancellingEvents) {
  std::vector<tk::Event> cancels[] = {
      {tk::PointerButtonEvent{{5, 5}, tk::PointerButton::Primary, true, {}}},
      {tk::ScrollEvent{{0, -10}, {}}},
      {tk::CopyEvent{}},
      {tk::FocusEvent{false}},
      {press(tk::Key::C, kCtrl)},
      {tk::ModifiersEvent{kCtrl}},
  };
  for (auto& events : cancels) {
    Pass p;
    p.frame({press(tk::Key::F10)});
    ASSERT_TRUE(p.on());
    // The vector is passed by value, so its size is still valid for the comparison below.
    p.frame(events);
    EXPECT_FALSE(p.on());
    EXPECT_EQ(p.left.size(), events.size()) << "the cancelling event itself is left alone";
  }
  Pass off;
  off.frame({press(tk::Key::F10)});
  off.frame({press(tk::Key::H)}, false);
  EXPECT_FALSE(off.on()) << "a disabled frame resets the state";
  EXPECT_EQ(off.left.size(), 1u);
}

TEST(KeyTips, TextWithoutAKeyIsSwallowedInTheMode) {
  Pass p;
  p.frame({press(tk::Key::F10)});
  p.frame({text("é")});
  EXPECT_TRUE(p.left.empty());
  // The first Escape ends the mode if the prefix is still empty; the second covers a prefix of one
  // letter.
  p.frame({press(tk::Key::Escape), press(tk::Key::Escape)});
  p.frame({text("é")});
  EXPECT_EQ(p.left.size(), 1u) << "outside the mode text passes";
}

}  // namespace
}  // namespace ui
