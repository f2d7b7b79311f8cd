#include <gtest/gtest.h>

#include <array>

#include "harness.h"
#include "toolkit/combo_box.h"
#include "toolkit/grid_layout.h"
#include "toolkit/radio_row.h"
#include "toolkit/scroll_area.h"

namespace tk {
namespace {

using testing::Harness;

std::vector<Event> click_at(Vec2 p) { return {Harness::move(p), Harness::press(p), Harness::release(p)}; }

TEST(RadioRow, ClickPicksAnOption) {
  Harness h;
  constexpr std::array<std::string_view, 3> kLabels = {"One", "Two", "Three"};
  std::optional<size_t> picked;
  auto draw = [&](Ui& ui) { picked = radio_row(ui, kLabels, 0); };
  h.frame({}, draw);
  EXPECT_FALSE(picked);
  // The second option sits right of the first: click well right of the start.
  h.frame(click_at({80, 8}), draw);
  ASSERT_TRUE(picked);
  EXPECT_GT(*picked, 0u);
}

TEST(GridLayout, ColumnsLineUpAfterOneFrame) {
  Harness h;
  Rect short_value, long_value;
  auto draw = [&](Ui& ui) {
    GridLayout(Id::make("grid"), {8, 6}).show(ui, 2, [&](GridLayout::Row& row, size_t i) {
      row.cell([&](Ui& cell) { cell.label(i == 0 ? "A" : "A much longer label"); });
      row.cell([&](Ui& cell) { (i == 0 ? short_value : long_value) = cell.label("value").rect; });
    });
  };
  h.frame({}, draw);
  h.frame({}, draw);
  EXPECT_FLOAT_EQ(short_value.min.x, long_value.min.x);
  EXPECT_LT(short_value.min.y, long_value.min.y);
}

TEST(ComboBox, OpensAndPicks) {
  Harness h;
  constexpr std::array<std::string_view, 2> kLabels = {"Stop", "Warning"};
  std::optional<size_t> picked;
  auto draw = [&](Ui& ui) { picked = combo_box(ui, Id::make("style"), "Stop", kLabels, 150); };
  h.frame({}, draw);
  h.frame(click_at({20, 8}), draw);
  EXPECT_TRUE(h.ctx.is_popup_open(Id::make("style").with("list")));
  h.frame({}, draw);
  // The list opens below the button: the second entry is two rows down.
  for (float y = 28; y < 80 && !picked; y += 4) h.frame(click_at({20, y}), draw);
  ASSERT_TRUE(picked);
}

// A focused combo box leaves Enter to the window (a dialog's default
// button) and opens on Space; in its list the first Down moves on from the
// value shown, not from the top.
TEST(ComboBox, EnterStaysTheWindowsAndTheArrowsStartAtTheValue) {
  Harness h;
  constexpr std::array<std::string_view, 4> kLabels = {"Any", "Whole", "List", "Date"};
  std::optional<size_t> picked;
  const Id id = Id::make("allow");
  auto draw = [&](Ui& ui) { picked = combo_box(ui, id, "Whole", kLabels, 150); };
  h.frame({}, draw);
  h.ctx.request_focus(id);
  h.frame({}, draw);
  h.frame({Harness::key(Key::Enter)}, draw);
  EXPECT_FALSE(h.ctx.is_popup_open(id.with("list"))) << "Enter opened the list";
  h.frame({Harness::key(Key::Space)}, draw);
  EXPECT_TRUE(h.ctx.is_popup_open(id.with("list"))) << "Space did not open the list";
  h.frame({}, draw);
  h.frame({Harness::key(Key::ArrowDown)}, draw);
  h.frame({Harness::key(Key::Enter)}, draw);
  for (int i = 0; i < 2 && !picked; ++i) h.frame({}, draw);
  ASSERT_TRUE(picked);
  EXPECT_EQ(*picked, 2u) << "Down from Whole is List";
}

// Up and Down walk a keyed list from the focused row, clicking each row the
// focus reaches; a click on a row gives it the focus.
TEST(KeyedList, TheArrowsWalkTheRowsFromTheFocusedOne) {
  Harness h;
  size_t chosen = 0;
  std::vector<Id> ids(4);
  auto draw = [&](Ui& ui) {
    ui.ctx().begin_keyed_list();
    for (size_t i = 0; i < 4; ++i) {
      Response r = ui.selectable_label(chosen == i, std::string("Row ") + char('A' + i));
      ids[i] = r.id;
      if (r.clicked) chosen = i;
    }
    ui.ctx().end_keyed_list();
  };
  h.frame({}, draw);
  h.frame(click_at({10, 30}), draw);
  ASSERT_EQ(chosen, 1u);
  EXPECT_EQ(h.ctx.focused(), ids[1]) << "the clicked row has no focus";
  h.frame({Harness::key(Key::ArrowDown)}, draw);
  h.frame({}, draw);
  EXPECT_EQ(chosen, 2u);
  EXPECT_EQ(h.ctx.focused(), ids[2]);
  h.frame({Harness::key(Key::ArrowDown)}, draw);
  h.frame({Harness::key(Key::ArrowDown)}, draw);
  h.frame({}, draw);
  EXPECT_EQ(chosen, 3u) << "the last row stays";
  for (int i = 0; i < 2; ++i) {
    h.frame({Harness::key(Key::ArrowUp)}, draw);
    h.frame({}, draw);
  }
  EXPECT_EQ(chosen, 1u);
}

// The focus arriving at a widget below a scroll area's view scrolls it in
// whole, and back up when it returns to the first.
TEST(ScrollArea, TheFocusArrivingBelowTheViewScrollsItIn) {
  Harness h;
  std::vector<Id> ids(20);
  std::vector<Rect> rects(20);
  Rect view;
  auto draw = [&](Ui& ui) {
    view = ScrollArea::vertical()
               .id_salt("types")
               .max_height(100)
               .show(ui,
                     [&](Ui& list) {
                       for (size_t i = 0; i < 20; ++i) {
                         Response r = list.selectable_label(false, "Type " + std::to_string(i));
                         ids[i] = r.id;
                         rects[i] = r.rect;
                       }
                     })
               .viewport;
  };
  h.frame({}, draw);
  ASSERT_GT(rects[12].min.y, view.max.y);
  h.ctx.request_focus(ids[12]);
  for (int i = 0; i < 3; ++i) h.frame({}, draw);
  EXPECT_GE(rects[12].min.y, view.min.y - 0.5f);
  EXPECT_LE(rects[12].max.y, view.max.y + 0.5f) << "the focused widget is cut by the view";
  h.ctx.request_focus(ids[0]);
  for (int i = 0; i < 3; ++i) h.frame({}, draw);
  EXPECT_GE(rects[0].min.y, view.min.y - 0.5f) << "the focus back on the first did not scroll up";
}

}  // namespace
}  // namespace tk
