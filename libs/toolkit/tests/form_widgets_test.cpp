#include <gtest/gtest.h>

#include <array>

#include "harness.h"
#include "toolkit/combo_box.h"
#include "toolkit/grid_layout.h"
#include "toolkit/radio_row.h"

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

}  // namespace
}  // namespace tk
