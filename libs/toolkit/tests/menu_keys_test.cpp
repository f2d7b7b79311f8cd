/*
 * Opens menus with a pointer click and then steers them by key events alone. The menu structs
 * rebuild their widgets each frame and note what was shown, highlighted and picked, and the tests
 * compare those notes after chosen frames. Many effects show only in the next build, which is why
 * frames without events follow some of the keys.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "harness.h"
#include "toolkit/popup.h"

namespace tk {
namespace {

using testing::Harness;

// A menu button with three entries over a widget that reads the arrows and
// Enter as the grid does; the entry picked, the one drawn highlighted.
struct PlainMenu {
  Response button;
  std::string picked, highlighted;
  // `under_saw_keys` is never reset, so a key that leaks past the menu in one frame is still known
  // at the end of the test.
  bool shown = false, under_saw_keys = false;
  // `shown` and `highlighted` start afresh in each build, and the menu's closure sets them only
  // when it runs, so they describe the last frame. `picked` is left alone and outlives the closing
  // of the menu.
  void build(Ui& ui) {
    shown = false;
    highlighted.clear();
    button = menu_button(ui, "Rules", [&](Ui& m) {
      shown = true;
      for (const char* label : {"Alpha", "Beta", "Gamma"}) {
        Response r = m.button(label);
        if (r.hovered) highlighted = label;
        if (r.clicked) picked = label;
      }
    });
    // Read after the menu was built, where a widget drawn under it would ask. Keys the menu used
    // must be gone from the input by now.
    const InputState& in = ui.ctx().input();
    for (Key k : {Key::ArrowDown, Key::ArrowUp, Key::Enter, Key::Home, Key::End})
      under_saw_keys |= in.key_pressed(k);
  }
};

std::vector<Event> keys(std::initializer_list<Key> list) {
  std::vector<Event> out;
  for (Key k : list) out.push_back(Harness::key(k));
  return out;
}

// A click on the menu's button and a frame to show it.
template <class Menu>
void open_menu(Harness& h, Menu& m) {
  // The first frame gives the button a rectangle to click, the second clicks it, and the third
  // builds the opened menu.
  h.frame({}, [&](Ui& ui) { m.build(ui); });
  const Vec2 b = m.button.rect.center();
  h.frame({Harness::press(b), Harness::release(b)}, [&](Ui& ui) { m.build(ui); });
  h.frame({}, [&](Ui& ui) { m.build(ui); });
  // A failed ASSERT returns from this helper only; the calling test runs on.
  ASSERT_TRUE(m.shown);
}

TEST(MenuKeys, ArrowsMoveAHighlightThatEnterPicks) {
  struct Case {
    std::vector<Key> pressed;
    // Also the entry that Enter must pick. With nothing highlighted, Down starts at the top and Up
    // at the bottom; four Downs over three entries go Alpha, Beta, Gamma and round to Alpha.
    const char* highlighted;  // after the keys, before Enter
  } cases[] = {
      {{Key::ArrowDown}, "Alpha"},
      {{Key::ArrowDown, Key::ArrowDown}, "Beta"},
      {{Key::ArrowUp}, "Gamma"},  // from nothing, Up starts at the bottom
      {{Key::ArrowDown, Key::ArrowDown, Key::ArrowDown, Key::ArrowDown}, "Alpha"},  // wraps
      {{Key::End}, "Gamma"},
      {{Key::End, Key::Home}, "Alpha"},
      {{Key::ArrowDown, Key::ArrowUp}, "Gamma"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.highlighted);
    Harness h;
    PlainMenu m;
    open_menu(h, m);
    for (Key k : c.pressed) h.frame(keys({k}), [&](Ui& ui) { m.build(ui); });
    EXPECT_EQ(m.highlighted, c.highlighted) << "the highlight is drawn as the entry's hover";
    EXPECT_TRUE(m.picked.empty());
    h.frame(keys({Key::Enter}), [&](Ui& ui) { m.build(ui); });
    EXPECT_EQ(m.picked, c.highlighted);
    h.frame({}, [&](Ui& ui) { m.build(ui); });
    EXPECT_FALSE(m.shown) << "a pick closes the menu";
    EXPECT_FALSE(m.under_saw_keys) << "the widget under the menu saw the menu's keys";
  }
}

TEST(MenuKeys, EnterWithNothingHighlightedPicksNothingAndEscapeCloses) {
  Harness h;
  PlainMenu m;
  open_menu(h, m);
  h.frame(keys({Key::Enter}), [&](Ui& ui) { m.build(ui); });
  h.frame({}, [&](Ui& ui) { m.build(ui); });
  EXPECT_TRUE(m.shown);
  EXPECT_TRUE(m.picked.empty());
  // Both keys come in one frame: Down highlights an entry, then Escape closes the menu without
  // picking it.
  h.frame(keys({Key::ArrowDown, Key::Escape}), [&](Ui& ui) { m.build(ui); });
  h.frame({}, [&](Ui& ui) { m.build(ui); });
  EXPECT_FALSE(m.shown);
  EXPECT_TRUE(m.picked.empty());
  EXPECT_FALSE(m.under_saw_keys);
  // Closed, the keys are the window's again.
  h.frame(keys({Key::ArrowDown}), [&](Ui& ui) { m.build(ui); });
  EXPECT_TRUE(m.under_saw_keys);
}

// A main column whose second entry opens a nested menu beside it, the way
// the ribbon's menus with sub-menus are built.
struct NestedMenu {
  Response button;
  std::string picked, highlighted;
  bool shown = false, nested_shown = false;
  void build(Ui& ui) {
    shown = nested_shown = false;
    highlighted.clear();
    button = menu_button(ui, "Format", [&](Ui& m) {
      shown = true;
      Context& ctx = m.ctx();
      const Id open_id = m.make_id("open");
      // Whether the nested menu is open lives in the context's temporary data under an id made
      // from the menu's Ui, since the closure's locals are gone after each frame. It counts as
      // closed until first stored.
      bool open = ctx.data().get_temp<bool>(open_id).value_or(false);
      // Asked before the nested entries are drawn, so a close by Left or Escape already leaves
      // them out of this build.
      if (ctx.submenu_closed_by_keys()) open = false;
      Response top = m.button("Top");
      if (top.hovered) highlighted = "Top";
      if (top.clicked) picked = "Top";
      Response more = m.button("More");
      // Stands in for the `hovered` test that the other entries use. Right on this entry has to
      // arrive as `more.clicked`, the only path that sets `open`.
      if (ctx.submenu_entry(more)) highlighted = "More";
      if (more.clicked) open = true;
      if (open) {
        nested_shown = true;
        // Entries between begin and end belong to the nested level, where Right puts the highlight
        // and Up and Down then move it. The two calls must stay paired.
        ctx.begin_submenu();
        for (const char* label : {"X", "Y"}) {
          Response r = m.button(label);
          if (r.hovered) highlighted = label;
          if (r.clicked) picked = label;
        }
        ctx.end_submenu();
      }
      // Stored last, so that both a close by keys and a click on "More" in this build reach the
      // next one.
      ctx.data().insert_temp(open_id, open);
    });
  }
};

TEST(MenuKeys, RightAndLeftGoIntoAndOutOfANestedMenu) {
  Harness h;
  NestedMenu m;
  auto frame = [&](std::vector<Event> e) { h.frame(std::move(e), [&](Ui& ui) { m.build(ui); }); };
  open_menu(h, m);

  frame(keys({Key::ArrowDown, Key::ArrowDown}));
  EXPECT_EQ(m.highlighted, "More");
  EXPECT_FALSE(m.nested_shown) << "a highlight alone does not open the nested menu";
  frame(keys({Key::ArrowRight}));
  EXPECT_TRUE(m.nested_shown);
  EXPECT_EQ(m.highlighted, "X") << "Right puts the highlight on the nested menu's first entry";
  frame(keys({Key::ArrowLeft}));
  frame({});
  EXPECT_FALSE(m.nested_shown) << "Left closes the nested menu";
  EXPECT_EQ(m.highlighted, "More");
  // Enter on "More" opens the nested menu again with its first entry highlighted, so the following
  // Down lands on "Y".
  frame(keys({Key::Enter}));
  frame(keys({Key::ArrowDown}));
  EXPECT_EQ(m.highlighted, "Y");
  frame(keys({Key::Escape}));
  frame({});
  EXPECT_TRUE(m.shown) << "Escape closes one level";
  EXPECT_FALSE(m.nested_shown);
  frame(keys({Key::Escape}));
  frame({});
  EXPECT_FALSE(m.shown);
  EXPECT_TRUE(m.picked.empty());
}

// Keys typed faster than frames: all of them arrive in one frame and still
// walk into the nested menu and pick there.
TEST(MenuKeys, KeysOfOneFrameAreWorkedOffInOrder) {
  Harness h;
  NestedMenu m;
  auto frame = [&](std::vector<Event> e) { h.frame(std::move(e), [&](Ui& ui) { m.build(ui); }); };
  open_menu(h, m);
  // The keys walk to Top, to More, into the nested menu at X, on to Y, and pick it.
  frame(keys({Key::ArrowDown, Key::ArrowDown, Key::ArrowRight, Key::ArrowDown, Key::Enter}));
  // The nested entries do not exist until Right has opened them, so the remaining keys may need
  // later builds. Up to four empty frames are allowed, and the loop ends at the first pick.
  for (int i = 0; i < 4 && m.picked.empty(); ++i) frame({});
  EXPECT_EQ(m.picked, "Y");
}

}  // namespace
}  // namespace tk
