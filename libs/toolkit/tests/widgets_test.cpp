/*
 * Runs the toolkit one frame at a time through a test harness and checks the responses, focus,
 * menus, scrolling, stored values and frame output that come back. Most tests share one shape: a
 * build lambda declares the widgets and copies their responses into locals, a first frame without
 * events lays them out, and later frames feed synthetic events aimed at the rectangles found.
 * State lives in the harness's context between frames, so the order and number of frames matter.
 * Where an effect shows only in the frame after its cause, an extra empty frame stands before the
 * check.
 */
#include <gtest/gtest.h>

#include "harness.h"
#include "toolkit/area.h"
#include "toolkit/popup.h"
#include "toolkit/scroll_area.h"
#include "toolkit/window.h"

namespace tk {
namespace {

using testing::Harness;

// Two buttons one below the other; their rectangles and responses.
struct TwoButtons {
  // Overwritten by every build, so they describe the latest frame only; positions needed later are
  // copied out.
  Response a, b;
  void build(Ui& ui) {
    a = ui.button("Alpha");
    b = ui.button("Beta");
  }
};

TEST(Widgets, ButtonClicksOnlyWhenPressAndReleaseLandOnIt) {
  Harness h;
  TwoButtons w;
  // Without events this frame only lays the buttons out, which gives real rectangles to aim at.
  h.frame({}, [&](Ui& ui) { w.build(ui); });
  Vec2 a = w.a.rect.center(), b = w.b.rect.center();
  ASSERT_GT(b.y, a.y);

  // Move, press and release arrive in one frame: a click must count even if the button is never
  // down at a frame's end.
  h.frame({Harness::move(a), Harness::press(a), Harness::release(a)}, [&](Ui& ui) { w.build(ui); });
  EXPECT_TRUE(w.a.clicked);
  EXPECT_FALSE(w.b.clicked);

  // Pressed on one, dragged onto the other: neither clicks.
  h.frame({Harness::press(a)}, [&](Ui& ui) { w.build(ui); });
  // The press is still held when the frame ends, so the button is down on Alpha but nothing has
  // clicked.
  EXPECT_TRUE(w.a.is_pointer_button_down_on);
  // The press belongs to Alpha and the release lands on Beta, so neither has both halves of a
  // click.
  h.frame({Harness::move(b), Harness::release(b)}, [&](Ui& ui) { w.build(ui); });
  EXPECT_FALSE(w.a.clicked);
  EXPECT_FALSE(w.b.clicked);
}

TEST(Widgets, DoubleAndSecondaryClicks) {
  Harness h;
  Response r;
  auto build = [&](Ui& ui) {
    // A fixed rectangle and an id made from a name keep the cell the same widget in every frame,
    // whatever the layout does.
    r = ui.interact(Rect{{10, 10}, {60, 40}}, ui.make_id("cell"), Sense::click_and_drag());
  };
  h.frame({}, build);
  Vec2 p{20, 20};
  h.frame({Harness::press(p), Harness::release(p)}, build);
  EXPECT_TRUE(r.clicked);
  EXPECT_FALSE(r.double_clicked);
  // The second click comes only 0.1 after the first at the same point, close enough to pair with
  // it.
  h.frame({Harness::press(p), Harness::release(p)}, build, 0.1);
  EXPECT_TRUE(r.double_clicked);
  h.frame({Harness::press(p, PointerButton::Secondary), Harness::release(p, PointerButton::Secondary)}, build,
          0.5);
  // The secondary button reports through its own flag; code that acts on `clicked` must not react
  // to it.
  EXPECT_TRUE(r.secondary_clicked);
  EXPECT_FALSE(r.clicked);
}

TEST(Widgets, DragStartsPastThresholdAndStopsOnRelease) {
  Harness h;
  Response r;
  auto build = [&](Ui& ui) {
    r = ui.interact(Rect{{10, 10}, {200, 200}}, ui.make_id("pane"), Sense::click_and_drag());
  };
  h.frame({}, build);
  h.frame({Harness::press({20, 20})}, build);
  EXPECT_FALSE(r.dragged);
  // From {20, 20} to {22, 22} is about 2.8 points, still a possible click. The next move, to {40,
  // 20}, is 20 points from the press and makes it a drag.
  h.frame({Harness::move({22, 22})}, build);
  EXPECT_FALSE(r.dragged) << "within the threshold";
  h.frame({Harness::move({40, 20})}, build);
  EXPECT_TRUE(r.drag_started);
  EXPECT_TRUE(r.dragged);
  // `drag_started` holds only in the frame that crosses the threshold, while `dragged` lasts as
  // long as the drag.
  h.frame({Harness::move({60, 20})}, build);
  EXPECT_TRUE(r.dragged);
  EXPECT_FALSE(r.drag_started);
  // The release is still inside the rectangle, yet it ends a drag and so must not count as a click
  // too.
  h.frame({Harness::release({60, 20})}, build);
  EXPECT_TRUE(r.drag_stopped);
  EXPECT_FALSE(r.clicked);
}

TEST(Widgets, CheckboxTogglesAndReportsChange) {
  Harness h;
  bool on = false;
  Response r;
  // The check box flips the caller's variable itself; `on` outlives the frames and is the only
  // record of the state.
  auto build = [&](Ui& ui) { r = ui.checkbox(on, "Wrap"); };
  h.frame({}, build);
  Vec2 c = r.rect.center();
  h.frame({Harness::press(c), Harness::release(c)}, build);
  EXPECT_TRUE(on);
  EXPECT_TRUE(r.changed);
  // `changed` reports an event and not a state: with no input it is false again although the box
  // stays checked.
  h.frame({}, build);
  EXPECT_FALSE(r.changed);
}

// A focused check box or radio button answers Space; Enter is left in the
// input for the window's default button, so it neither flips the box nor
// goes unseen by the dialog.
TEST(Focus, SpaceTogglesAFocusedCheckBoxAndEnterPassesThrough) {
  // `on` starts false, so `clicked` is also the value expected in it after the key.
  struct Case {
    bool radio;
    Key key;
    bool clicked;
  } cases[] = {{false, Key::Space, true}, {false, Key::Enter, false}, {true, Key::Space, true},
               {true, Key::Enter, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.radio ? "radio " : "check box ") + (c.key == Key::Enter ? "Enter" : "Space"));
    Harness h;
    bool on = false;
    Response r;
    bool enter_left = false;
    auto build = [&](Ui& ui) {
      r = c.radio ? ui.radio(on, "Space") : ui.checkbox(on, "Space");
      // The caller applies a radio button's click, whereas the check box has already written to
      // `on`.
      if (c.radio && r.clicked) on = true;
      // Read after the widget has run, so true means the widget saw Enter and left it in the
      // input.
      enter_left = ui.input().key_pressed(Key::Enter);
    };
    h.frame({}, build);
    // The Tab goes in with one frame and the focus is checked in the response of the next.
    h.frame({Harness::key(Key::Tab)}, build);
    h.frame({}, build);
    ASSERT_TRUE(r.has_focus);
    h.frame({Harness::key(c.key)}, build);
    EXPECT_EQ(r.clicked, c.clicked);
    EXPECT_EQ(on, c.clicked);
    EXPECT_EQ(enter_left, c.key == Key::Enter);
  }
}

// A push button Tab reached takes Enter as its own, so a dialog leaves it
// to the button; a check box Tab reached, or no focus at all, leaves Enter
// to the dialog's default button.
TEST(Focus, APushButtonReachedByTabOwnsEnter) {
  Harness h;
  bool on = false;
  Response button, box;
  auto build = [&](Ui& ui) {
    button = ui.button("Cancel");
    box = ui.checkbox(on, "Space");
  };
  h.frame({}, build);
  EXPECT_FALSE(h.ctx.focus_on_push_button());
  // The Tabs go to the button, to the check box and round to the button again. The last step
  // starts with the focus on the button and presses an empty spot, so false there shows that the
  // focus was dropped.
  struct Step {
    std::vector<Event> events;
    bool on_button;
  } steps[] = {{{Harness::key(Key::Tab)}, true},
               {{Harness::key(Key::Tab)}, false},
               {{Harness::key(Key::Tab)}, true},
               {{Harness::press({390, 290}), Harness::release({390, 290})}, false}};
  for (const Step& s : steps) {
    h.frame(s.events, build);
    h.frame({}, build);
    EXPECT_EQ(h.ctx.focus_on_push_button(), s.on_button) << (button.has_focus ? "button" : "not button");
  }
}

TEST(Focus, TabAndShiftTabWalkFocusableWidgetsAndWrap) {
  Harness h;
  Response a, b, c;
  auto build = [&](Ui& ui) {
    a = ui.button("One");
    b = ui.button("Two");
    c = ui.button("Three");
  };
  h.frame({}, build);
  // Three Tabs go from One to Three and the fourth wraps to One. Shift+Tab from One then wraps
  // backwards to Three, which is where the Enter below lands.
  struct Step {
    Event key;
    const char* focused;
  } steps[] = {{Harness::key(Key::Tab), "a"},
               {Harness::key(Key::Tab), "b"},
               {Harness::key(Key::Tab), "c"},
               {Harness::key(Key::Tab), "a"},
               {Harness::key(Key::Tab, Modifiers::shift_only()), "c"}};
  for (const Step& s : steps) {
    h.frame({s.key}, build);
    h.frame({}, build);
    // Turns the flags into a name, so a failure prints which widget had the focus, or "-" for
    // none.
    std::string f = a.has_focus ? "a" : b.has_focus ? "b" : c.has_focus ? "c" : "-";
    EXPECT_EQ(f, s.focused);
  }
  // Enter on the focused button clicks it.
  h.frame({Harness::key(Key::Enter)}, build);
  EXPECT_TRUE(c.clicked);
  // A press on nothing takes the focus away.
  h.frame({Harness::press({390, 290}), Harness::release({390, 290})}, build);
  EXPECT_FALSE(c.has_focus);
}

// Over a modal group (a dialog), Tab and Shift+Tab walk only its widgets,
// wrapping inside it; the window behind gets no focus from the keys.
TEST(Focus, TabStaysInsideAModalGroup) {
  Harness h;
  Response behind, first, second;
  auto build = [&](Ui& ui) {
    behind = ui.button("Behind");
    // Group membership comes from the place of the call: widgets declared between begin and end
    // belong to it, and "Behind" does not although it is drawn in the same frame.
    ui.ctx().begin_modal_focus();
    first = ui.button("First");
    second = ui.button("Second");
    ui.ctx().end_modal_focus();
  };
  h.frame({}, build);
  // The third step is the telling one: a Tab past "Second" must skip "Behind", the first widget of
  // the frame. Shift+Tab from "First" must likewise land on "Second".
  struct Step {
    Event key;
    const char* focused;
  } steps[] = {{Harness::key(Key::Tab), "first"},
               {Harness::key(Key::Tab), "second"},
               {Harness::key(Key::Tab), "first"},
               {Harness::key(Key::Tab, Modifiers::shift_only()), "second"}};
  for (const Step& s : steps) {
    h.frame({s.key}, build);
    h.frame({}, build);
    std::string f = behind.has_focus   ? "behind"
                    : first.has_focus  ? "first"
                    : second.has_focus ? "second"
                                       : "-";
    EXPECT_EQ(f, s.focused);
  }
}

// However a modal group goes away, the focus its widgets held goes back to
// the widget that had it before the group opened: at once when the host
// closes it in the frame it draws, otherwise in the first frame without it.
// A group closing under another still open leaves no focus on its widgets.
TEST(Focus, ComesBackWhenTheModalGroupCloses) {
  struct Case {
    const char* name;
    bool closes_in_frame;  // the host says so after drawing it
    bool box_over_dialog;  // a second group over the first, closed alone
    // Focus after the last frame that still draws the closing group. A group that merely stops
    // being drawn has not been missed yet, so its widget still holds the focus here.
    const char* after_close;
    // Focus one frame later, the first in which the closed group is absent.
    const char* after_next;
  } cases[] = {
      {"closed by its host", true, false, "behind", "behind"},
      {"no longer drawn", false, false, "dialog", "behind"},
      {"a box over a still open dialog", true, true, "-", "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    Response behind, field, box;
    bool open = true, box_open = c.box_over_dialog, closing = false;
    auto build = [&](Ui& ui) {
      behind = ui.button("Behind");
      if (!open) return;
      ui.ctx().begin_modal_focus();
      field = ui.button("Field");
      ui.ctx().end_modal_focus();
      // Called after the group's end, it closes the group just finished. While the box is open,
      // `closing` means the box, so the dialog skips this call.
      if (closing && !box_open) ui.ctx().close_modal_focus();
      if (!box_open) return;
      ui.ctx().begin_modal_focus();
      box = ui.button("Box");
      ui.ctx().end_modal_focus();
      if (closing) ui.ctx().close_modal_focus();
    };
    const auto focused = [&] {
      // Asks the context for the id instead of reading `has_focus`, because closing a group moves
      // the focus after the widgets have filled in their responses.
      const Id f = h.ctx.focused();
      return f == behind.id ? "behind" : f == field.id ? "dialog" : f == box.id ? "box" : "-";
    };
    // The first frame runs without the group, so "Behind" has an id and holds the focus before
    // anything opens over it; that is the focus to be given back.
    open = false;
    h.frame({}, build);
    h.ctx.request_focus(behind.id);
    open = true;
    h.frame({}, build);
    // Opening a group does not move the focus by itself; it takes the Tab below.
    ASSERT_STREQ(focused(), "behind");
    // With two groups open the Tab goes to the one drawn last, the box, and not to the dialog
    // under it.
    h.frame({Harness::key(Key::Tab)}, build);
    h.frame({}, build);
    ASSERT_STREQ(focused(), c.box_over_dialog ? "box" : "dialog");
    closing = c.closes_in_frame;
    h.frame({}, build);
    // The flags change only after the closing frame, as a host would do it, so the group is drawn
    // once more while it announces its end.
    if (closing && c.box_over_dialog) box_open = false;
    if (closing && !c.box_over_dialog) open = false;
    closing = false;
    if (!c.closes_in_frame) open = false;
    EXPECT_STREQ(focused(), c.after_close);
    h.frame({}, build);
    EXPECT_STREQ(focused(), c.after_next);
  }
}

TEST(Layout, RowsRightToLeftAndCentred) {
  Harness h;
  Response left, tall, right_edge, next;
  auto build = [&](Ui& ui) {
    ui.horizontal_centered([&](Ui& row) {
      // The 60 high item sets the height of the row, and the 10 high one beside it is the one that
      // has to be centred.
      tall = row.allocate_response({50, 60}, Sense::hover());
      left = row.allocate_response({20, 10}, Sense::hover());
      // The inner layout fills the rest of the row from its far end, so the first item declared is
      // the rightmost.
      row.right_to_left([&](Ui& r) {
        right_edge = r.allocate_response({30, 10}, Sense::hover());
        next = r.allocate_response({30, 10}, Sense::hover());
      });
    });
  };
  h.frame({}, build);
  h.frame({}, build);  // the row knows its height from the last frame
  EXPECT_EQ(right_edge.rect.max.x, 400);
  // The second item ends where the first begins, less one gap: 400 - 30 = 370, minus the item
  // spacing.
  EXPECT_EQ(next.rect.max.x, 400 - 30 - h.ctx.style()->spacing.item_spacing.x);
  EXPECT_EQ(left.rect.center().y, tall.rect.center().y) << "centred on the tallest item";
}

TEST(Windows, CloseButtonClearsTheOpenFlag) {
  Harness h;
  bool open = true;
  std::optional<Response> r;
  auto build = [&](Ui& ui) {
    // The window gets a pointer to the caller's flag, and its result is an optional that is empty
    // when the window is not shown. `r` is assigned in every frame, so an old response cannot
    // linger.
    r = Window("Find", Id::make("find")).fixed_pos({20, 20}).open(&open).show(ui.ctx(), [](Ui& w) {
      w.label("body");
    });
  };
  h.frame({}, build);
  h.frame({}, build);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->rect.min, (Vec2{20, 20}));
  // The close button is the window's only clickable widget.
  Vec2 x = h.ctx.prev_widgets().at(0).rect.center();
  h.frame({Harness::press(x), Harness::release(x)}, build);
  EXPECT_FALSE(open);
  // The click clears the flag during a frame that had already begun with the window open; only the
  // next one draws nothing.
  h.frame({}, build);
  EXPECT_FALSE(r) << "a closed window draws nothing";
}

TEST(Areas, TopmostAreaTakesThePointer) {
  Harness h;
  Response under, over;
  auto build = [&](Ui& ui) {
    under = ui.interact(Rect{{0, 0}, {200, 200}}, ui.make_id("under"), Sense::click_only());
    Area(Id::make("float")).order(Order::Foreground).fixed_pos({50, 50}).show(ui.ctx(), [&](Ui& a) {
      over = a.allocate_response({60, 60}, Sense::click_only());
    });
  };
  h.frame({}, build);
  h.frame({}, build);
  // The floating area covers {50, 50} to {110, 110}. The first point lies in both widgets and the
  // second only in the lower one, so each click has exactly one right receiver.
  Vec2 inside{70, 70}, outside{150, 150};
  h.frame({Harness::move(inside), Harness::press(inside), Harness::release(inside)}, build);
  EXPECT_TRUE(over.clicked);
  EXPECT_FALSE(under.clicked);
  // Hover follows the same rule as clicks: the covered widget must not light up under the pointer.
  EXPECT_TRUE(over.hovered);
  EXPECT_FALSE(under.hovered);
  h.frame({Harness::move(outside), Harness::press(outside), Harness::release(outside)}, build);
  EXPECT_TRUE(under.clicked);
  EXPECT_FALSE(over.clicked);
  // Drawing order follows the area order: the foreground area draws last.
  EXPECT_EQ(h.ctx.layer_at(inside), (LayerId{Order::Foreground, Id::make("float")}));
}

TEST(Areas, NonInteractableAreaLetsThePointerThrough) {
  Harness h;
  Response under;
  auto build = [&](Ui& ui) {
    under = ui.interact(Rect{{0, 0}, {200, 200}}, ui.make_id("under"), Sense::click_only());
    // The badge covers {0, 0} to {100, 100} in front of the widget, so the press at {10, 10} goes
    // through it.
    Area(Id::make("badge"))
        .order(Order::Foreground)
        .fixed_pos({0, 0})
        .interactable(false)
        .show(ui.ctx(), [&](Ui& a) {
          a.allocate_space({100, 100});
        });
  };
  h.frame({}, build);
  h.frame({Harness::press({10, 10}), Harness::release({10, 10})}, build);
  EXPECT_TRUE(under.clicked);
}

TEST(Areas, PivotPlacesTheAreaByItsCorner) {
  Harness h;
  Response r;
  auto build = [&](Ui& ui) {
    r = Area(Id::make("toast"))
            .order(Order::Foreground)
            .fixed_pos({300, 200})
            .pivot(Align2{1, 1})  // the right bottom corner
            .show(ui.ctx(), [&](Ui& a) {
              a.allocate_space({80, 30});
            });
  };
  h.frame({}, build);
  // The corner can be placed only once the size of the contents is known, hence a second frame
  // before the check.
  h.frame({}, build);
  // With the pivot at the right bottom corner the 80 by 30 area reaches from {220, 170} to {300,
  // 200}.
  EXPECT_EQ(r.rect.max, (Vec2{300, 200}));
  EXPECT_EQ(r.rect.size(), (Vec2{80, 30}));
}

TEST(Popups, MenuOpensOnClickAndClosesOnOutsideClickOrEscape) {
  Harness h;
  Response button;
  bool item_clicked = false, menu_shown = false;
  Vec2 item_pos;
  auto build = [&](Ui& ui) {
    // Cleared at the start of every frame, so it tells whether the menu's contents ran in this
    // one. `item_clicked` is instead gathered with |=, so the click survives later frames.
    menu_shown = false;
    button = menu_button(ui, "File", [&](Ui& m) {
      menu_shown = true;
      Response it = m.button("Open");
      item_pos = it.rect.center();
      item_clicked |= it.clicked;
    });
  };
  h.frame({}, build);
  Vec2 b = button.rect.center();
  h.frame({Harness::press(b), Harness::release(b)}, build);
  // The menu is looked for in the frame after the click that opens it; the closing steps below
  // wait one frame as well.
  h.frame({}, build);
  EXPECT_TRUE(menu_shown);
  // A press outside closes it.
  h.frame({Harness::press({390, 290}), Harness::release({390, 290})}, build);
  h.frame({}, build);
  EXPECT_FALSE(menu_shown);
  // Open again; Escape closes.
  h.frame({Harness::press(b), Harness::release(b)}, build);
  h.frame({}, build);
  EXPECT_TRUE(menu_shown);
  h.frame({Harness::key(Key::Escape)}, build);
  h.frame({}, build);
  EXPECT_FALSE(menu_shown);
  // Open again; clicking an item acts and closes.
  h.frame({Harness::press(b), Harness::release(b)}, build);
  h.frame({}, build);
  // `item_pos` is rewritten whenever the contents run, so these frames bring it up to date with
  // the reopened menu before it is clicked.
  h.frame({}, build);
  h.frame({Harness::press(item_pos), Harness::release(item_pos)}, build);
  EXPECT_TRUE(item_clicked);
  h.frame({}, build);
  EXPECT_FALSE(menu_shown);
}

TEST(Popups, ContextMenuOpensAtThePointerOnSecondaryClick) {
  Harness h;
  Response target;
  std::optional<Rect> menu;
  auto build = [&](Ui& ui) {
    target = ui.interact(Rect{{0, 0}, {300, 200}}, ui.make_id("grid"), Sense::click_only());
    // Without the reset, a rectangle from an earlier frame would pass for an open menu.
    menu.reset();
    // Called in every frame with the target's response; the contents run only while the menu is
    // open.
    context_menu(target, [&](Ui& m) { menu = m.button("Copy").rect; });
  };
  h.frame({}, build);
  Vec2 p{120, 80};
  h.frame({Harness::move(p), Harness::press(p, PointerButton::Secondary),
           Harness::release(p, PointerButton::Secondary)},
          build);
  h.frame({}, build);
  ASSERT_TRUE(menu);
  // The item may sit a little inside the menu's corner, so it is only required not to lie left of
  // or above the pointer.
  EXPECT_GE(menu->min.x, p.x);
  EXPECT_GE(menu->min.y, p.y);
}

TEST(Tooltips, ShowAfterTheRestDelayAndAskForARepaint) {
  Harness h;
  bool shown = false;
  Response r;
  auto build = [&](Ui& ui) {
    r = ui.button("Bold");
    r.on_hover_text("Bold (Ctrl+B)");
    // Looks for the tooltip's layer among the drawn ones, as `on_hover_text` hands nothing back to
    // check here.
    shown = h.ctx.layers().count({Order::Tooltip, h.ctx.tooltip_id()}) > 0;
  };
  h.frame({}, build);
  FullOutput out = h.frame({Harness::move(r.rect.center())}, build);
  EXPECT_FALSE(shown);
  // After 0.2 of rest another 0.3 is still to wait, so the delay is 0.5. The frame must ask to be
  // woken, or without input the tooltip would never come.
  out = h.frame({}, build, 0.2);
  EXPECT_FALSE(shown);
  EXPECT_NEAR(out.repaint_after, 0.3, 0.02) << "wakes when the delay is over";
  // 0.2 + 0.35 = 0.55, just past the delay.
  h.frame({}, build, 0.35);
  EXPECT_TRUE(shown);
}

TEST(ScrollArea, LaysOutOnlyTheVisibleRows) {
  Harness h;
  size_t first = 0, last = 0, calls = 0;
  ScrollOutput out;
  auto build = [&](Ui& ui) {
    // The callback gets a half-open range: rows `a` up to but not including `b`.
    out = ScrollArea::vertical().max_height(200).show_rows(ui, 17, 100000, [&](Ui& rows, size_t a, size_t b) {
      first = a;
      last = b;
      for (size_t i = a; i < b; ++i) {
        rows.allocate_space({10, 17});
        ++calls;
      }
    });
  };
  h.frame({}, build);
  EXPECT_EQ(first, 0u);
  // 200 / 17 is about 11.8, so 12 rows would fill the view even with no gaps between them.
  EXPECT_LE(last - first, 12u);
  // `calls` is never reset, so it equals the range's length only here, after a single frame.
  EXPECT_EQ(calls, last - first);
  float stride = 17 + h.ctx.style()->spacing.item_spacing.y;
  // Every row but the last is followed by a gap, so one gap is taken off the 100000 strides. At
  // this size a float is coarse, hence the tolerance of 1.
  EXPECT_NEAR(out.content_height, 100000 * stride - h.ctx.style()->spacing.item_spacing.y, 1);
  // The wheel moves the offset; the rows follow.
  h.frame({Harness::move({50, 50}), ScrollEvent{{0, -stride * 1000}, {}}}, build);
  h.frame({}, build);
  // A negative wheel delta moves down; a thousand strides put row 1000 exactly at the top.
  EXPECT_EQ(first, 1000u);
  // Never past the end.
  h.frame({ScrollEvent{{0, -1e9f}, {}}}, build);
  h.frame({}, build);
  EXPECT_EQ(last, 100000u);
  // The largest offset leaves the last viewport height of the contents in view, however far the
  // wheel asks to go.
  EXPECT_NEAR(out.offset, out.content_height - out.viewport.height(), 1);
}

TEST(Memory, TemporaryValuesUntouchedForLongAreDroppedPersistedStay) {
  Harness h;
  Id temp = Id::make("note").with(uint64_t(42)), kept = Id::make("split");
  h.ctx.data().insert_temp<int>(temp, 7);
  h.ctx.data().insert_persisted<int>(kept, 9);
  EXPECT_EQ(h.ctx.data().get_temp<int>(temp), 7);
  // The same id asked for with another type finds nothing, rather than the int read as a float.
  EXPECT_FALSE(h.ctx.data().get_temp<float>(temp)) << "values are typed";
  // 1100 frames 0.2 apart make 220 seconds. The loop must not read the note, because a read counts
  // as a touch.
  for (int i = 0; i < 1100; ++i)
    h.frame(
        {}, [](Ui&) {}, 0.2);
  EXPECT_FALSE(h.ctx.data().get_temp<int>(temp));
  EXPECT_EQ(h.ctx.data().get_persisted<int>(kept), 9);
}

TEST(Memory, ValuesTouchedEveryFrameStay) {
  Harness h;
  Id id = Id::make("used");
  h.ctx.data().insert_temp<int>(id, 1);
  // The same frames and times as in the test above; the read in each of them is the only
  // difference.
  for (int i = 0; i < 1100; ++i)
    h.frame(
        {}, [&](Ui&) { h.ctx.data().get_temp<int>(id); }, 0.2);
  EXPECT_EQ(h.ctx.data().get_temp<int>(id), 1);
}

TEST(Ids, SaltedIdsDiffer) {
  Id root = Id::make("root");
  // An id depends on both its parent and its salt, so equal names under different parents stay
  // apart. The same path must give the same id again, since that is how a widget finds its state
  // in the next frame.
  EXPECT_NE(root.with("a"), root.with("b"));
  EXPECT_NE(root.with("a"), Id::make("a"));
  EXPECT_EQ(root.with("a"), Id::make("root").with("a"));
  EXPECT_NE(root.with(uint64_t(1)), root.with(uint64_t(2)));
}

// A frame asked for between two frames, before the next one began (the
// shell's steps run then), is in the next frame's output, and only there.
TEST(Output, ARepaintAskedForBetweenFramesReachesTheNextFrame) {
  Harness h;
  // Two frames run first, so that what a new context asks for at its start is used up and only the
  // request below remains.
  h.frame({}, [](Ui&) {});
  h.frame({}, [](Ui&) {});
  h.ctx.request_repaint_after(0.25);
  EXPECT_DOUBLE_EQ(h.frame({}, [](Ui&) {}).repaint_after, 0.25);
  // Infinity stands for no request: the 0.25 was spent by the frame before.
  EXPECT_TRUE(std::isinf(h.frame({}, [](Ui&) {}).repaint_after));
}

TEST(Output, RepaintsViewportCommandsAndIdleFrames) {
  Harness h;
  FullOutput idle = h.frame({}, [](Ui&) {});
  // Two frames of warming up; `idle` is assigned anew by the third, which is the one checked.
  h.frame({}, [](Ui&) {});
  idle = h.frame({}, [](Ui& ui) { ui.label("still"); });
  EXPECT_TRUE(std::isinf(idle.repaint_after)) << "an idle frame asks for no further frame";
  FullOutput after_input = h.frame({Harness::move({5, 5})}, [](Ui& ui) { ui.label("still"); });
  // Zero asks for another frame at once, so widgets can show the effect of the input.
  EXPECT_EQ(after_input.repaint_after, 0);
  FullOutput later = h.frame({}, [](Ui& ui) { ui.ctx().request_repaint_after(0.2); });
  EXPECT_DOUBLE_EQ(later.repaint_after, 0.2);
  FullOutput cmds = h.frame({}, [](Ui& ui) {
    ui.ctx().send_viewport_command({ViewportCommand::Kind::Title, "Book1 - Varnell", 0});
    ui.ctx().send_viewport_command({ViewportCommand::Kind::Screenshot, "", 17});
  });
  // Commands come out in the order they were sent; the size is asserted first because the lines
  // below index into the list.
  ASSERT_EQ(cmds.platform.commands.size(), 2u);
  EXPECT_EQ(cmds.platform.commands[0].title, "Book1 - Varnell");
  EXPECT_EQ(cmds.platform.commands[1].user_data, 17u);
  FullOutput empty = h.frame({}, [](Ui&) {});
  EXPECT_EQ(empty.shape_count, 0u);
  EXPECT_TRUE(empty.meshes.empty());
}

// The memory tally of a drawn frame counts what it drew, and only while on.
TEST(Output, DrawnFramesTallyTheirShapesAndMeshes) {
  Harness h;
  auto two_labels = [](Ui& ui) {
    ui.label("first");
    ui.label("second");
  };
  const FullOutput drawn = h.frame({}, two_labels);
  // A reference into `drawn`, which therefore has to stay alive until the checks are done. The
  // tally is on without being asked for.
  const painter::DrawStats& stats = drawn.draw_stats;
  EXPECT_EQ(stats.shapes.elements, drawn.shape_count);
  // Two texts of one row each: 11 bytes and 11 glyphs, 2 rows, and the rows' meshes.
  EXPECT_EQ(stats.text_vertices.allocations, 2u);
  // "first" and "second" are 5 + 6 = 11 characters of one byte each, so bytes and glyphs both come
  // to 11.
  EXPECT_EQ(stats.text_shapes.elements,
            11 + 2 + 11 + stats.text_vertices.elements + stats.text_indices.elements);
  EXPECT_GT(stats.text_vertices.elements, 0u);
  EXPECT_EQ(stats.clipped_meshes.elements, drawn.meshes.size());
  // Counts the vertices again from the meshes themselves, skipping entries that hold no mesh, to
  // check the tally against the real output.
  size_t vertices = 0;
  for (const painter::ClippedMesh& m : drawn.meshes)
    if (const painter::Mesh* mesh = m.mesh()) vertices += mesh->vertices.size();
  EXPECT_EQ(stats.vertices.elements, vertices);
  EXPECT_GT(vertices, 0u);

  h.ctx.set_tallying_draw_stats(false);
  EXPECT_EQ(h.frame({}, two_labels).draw_stats, painter::DrawStats{}) << "off, nothing is counted";
}

TEST(Output, FirstFrameUploadsTheFontAtlasAndMeshesUseIt) {
  Harness h;
  FullOutput out = h.frame({}, [](Ui& ui) { ui.label("Hello"); });
  EXPECT_FALSE(out.textures.updates.empty());
  EXPECT_FALSE(out.meshes.empty());
  // The same text needs no new glyphs, so the atlas is unchanged and nothing is sent a second
  // time.
  FullOutput next = h.frame({}, [](Ui& ui) { ui.label("Hello"); });
  EXPECT_TRUE(next.textures.empty()) << "nothing new to upload";
}

TEST(Output, ATextureRegisteredInTheFirstFrameLeavesTheFontItsId) {
  Harness h;
  std::optional<painter::TextureId> picture;
  FullOutput out = h.frame({}, [&](Ui& ui) {
    // The texture store is shared behind a mutex: the lock is taken before `alloc` and held to the
    // end of the lambda.
    std::unique_lock lock(ui.ctx().textures().mutex());
    picture = ui.ctx().textures().alloc(
        "picture",
        std::make_shared<painter::PixelImage>(painter::PixelImage::filled(2, 2, PaintColor::white())), {});
  });
  ASSERT_TRUE(picture);
  EXPECT_NE(*picture, painter::TextureId::managed(0));
  ASSERT_TRUE(out.textures.updates.count(painter::TextureId::managed(0)));
  const auto& font = out.textures.updates.at(painter::TextureId::managed(0));
  // The list must not be empty before `back()` is called on it.
  ASSERT_FALSE(font.empty());
  // The two textures are told apart by size: 2 by 2 would mean that the picture had taken id 0.
  EXPECT_NE(font.back().image->size, (std::array<size_t, 2>{2, 2})) << "texture 0 is the font atlas";
}

TEST(Layers, ShapesSinceAnIndexMirrorALaterPart) {
  Harness h;
  std::vector<painter::ShapeWithClip> mirrored;
  h.frame({}, [&](Ui& ui) {
    ui.label("before");
    // The number of shapes so far is the index of the next one, so a copy from here leaves out the
    // label.
    size_t mark = ui.painter().shape_count();
    ui.painter().rect_filled({{0, 0}, {10, 10}}, {}, PaintColor::black());
    ui.painter().circle_filled({5, 5}, 2, PaintColor::white());
    mirrored = ui.ctx().layer_shapes_since_for_testing(ui.layer(), mark);
  });
  // The copy keeps the drawing order, rectangle first and circle second, which the indexing below
  // relies on.
  ASSERT_EQ(mirrored.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<painter::RectShape>(mirrored[0].shape.v));
  EXPECT_TRUE(std::holds_alternative<painter::CircleShape>(mirrored[1].shape.v));
}

TEST(Scale, PixelsPerPointIsDensityTimesZoom) {
  Harness h;
  h.ctx.set_zoom_factor(1.5f);
  // The frame is run straight on the context so that the test sets the density itself: 2 * 1.5 = 3
  // pixels per point.
  RawInput in;
  in.native_pixels_per_point = 2;
  in.time = 1;
  FullOutput out = h.ctx.run(in, [](Context&) {});
  EXPECT_FLOAT_EQ(out.pixels_per_point, 3);
  h.ctx.set_zoom_factor(-1);
  EXPECT_FLOAT_EQ(h.ctx.zoom_factor(), 1.5f) << "a bad factor is ignored";
}

TEST(Theme, PreferenceSystemAndFallback) {
  Context ctx;
  ctx.set_theme_preference(ThemePreference::System);
  // No frame has named a system theme yet, so following the system falls back to light.
  EXPECT_EQ(ctx.theme(), Theme::Light);
  EXPECT_FALSE(ctx.style()->visuals.dark);
  // The system's theme arrives with a frame's input and stays until another does.
  RawInput dark;
  dark.system_theme = Theme::Dark;
  ctx.run(std::move(dark), [](Context&) {});
  EXPECT_TRUE(ctx.style()->visuals.dark);
  // This input names no theme, which must not be taken for a return to the fallback.
  ctx.run(RawInput{}, [](Context&) {});
  EXPECT_TRUE(ctx.style()->visuals.dark);
  // An explicit choice outranks the system's theme, which is still the dark one reported above.
  ctx.set_theme_preference(ThemePreference::Light);
  EXPECT_FALSE(ctx.style()->visuals.dark);
  // Edits the light style, the one now in use, so the change shows through `style()` at once.
  ctx.style_mut_of(Theme::Light, [](Style& s) { s.spacing.interact_size.y = 22; });
  EXPECT_EQ(ctx.style()->spacing.interact_size.y, 22);
}

}  // namespace
// A frame ended without drawing keeps everything but its meshes: the texture
// changes (the glyphs its texts added) and what it asked of the platform.
TEST(Frames, AFrameEndedWithoutDrawingKeepsItsOutputButTheMeshes) {
  Harness h;
  RawInput in;
  in.screen_rect = h.screen;
  in.native_pixels_per_point = 1;
  in.time = 1;
  // Begins and ends the frame by hand, because the choice not to draw is an argument of
  // `end_frame`.
  h.ctx.begin_frame(std::move(in));
  {
    // The inner block ends this Ui's life before the frame is ended.
    Ui ui(h.ctx, LayerId::background(), Id::make("root"), h.ctx.available_rect(), h.ctx.screen_rect());
    ui.label("Quarterly total");
    h.ctx.copy_text("copied");
  }
  FullOutput dropped = h.ctx.end_frame(false);
  EXPECT_TRUE(dropped.meshes.empty());
  // The shapes were still recorded and counted; only their meshes are left out.
  EXPECT_GT(dropped.shape_count, 0u);
  EXPECT_EQ(dropped.platform.copied_text, "copied");
  EXPECT_FALSE(dropped.textures.updates.empty()) << "the font atlas with the label's glyphs";

  FullOutput drawn = h.frame({}, [](Ui& ui) { ui.label("Quarterly total"); });
  EXPECT_FALSE(drawn.meshes.empty());
  // The texture changes are handed out once. A host that threw them away along with the undrawn
  // frame would lack these glyphs from then on.
  EXPECT_TRUE(drawn.textures.updates.empty()) << "the glyphs went with the dropped frame";
}

}  // namespace tk
