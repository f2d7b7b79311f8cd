/*
 * Draws each list body in a test screen and checks what it highlights and what it writes back. A
 * body is a lambda over the test's own locals, so a click in one frame changes the values that the
 * next frame draws from. The rectangles returned by an earlier frame give the points for later
 * clicks. The float adapter is checked by plain calls, with no screen.
 */
#include "ui/widgets/list_bodies.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>

#include "list_screen.h"
#include "toolkit/style.h"
#include "toolkit/text_edit.h"
#include "ui/widgets/f32_field.h"
#include "ui/widgets/separators_grid.h"

namespace ui {
namespace {

using testing::ListFrame;
using testing::ListScreen;

TEST(NumberFormatList, EveryEntryWithTheCodeIsHighlightedAndAClickWritesIt) {
  ListScreen s;
  const FormatListEntry entries[] = {{"General", "General"}, {"Two places", "0.00"}, {"Also two", "0.00"}};
  std::string current = "0.00";
  auto body = [&](tk::Ui& ui) { number_format_list(ui, entries, current); };
  ListFrame f = s.frame(body);
  ASSERT_EQ(f.widgets.size(), 3u);
  // Matching goes by the code, not the label: two labels share 0.00 and both light up until the
  // code changes to General.
  EXPECT_EQ(f.highlighted.size(), 2u) << "both entries with 0.00";
  s.click(body, f.widgets[0].rect.center());
  EXPECT_EQ(current, "General");
  EXPECT_EQ(s.frame(body).highlighted.size(), 1u);
  s.click(body, f.widgets[0].rect.center());
  EXPECT_EQ(current, "General") << "the selected entry writes its code again";
  EXPECT_TRUE(s.frame([&](tk::Ui& ui) { number_format_list(ui, {}, current); }).widgets.empty());
}

TEST(ChartKindList, AClickSelectsAndADoubleClickConfirms) {
  ListScreen s;
  Dialog dialog;
  dialog.tab = "All Charts";
  const std::vector<ChartChoice> kinds = chart_choices(dialog);
  // Rows 2 and 4 are clicked below, so there must be at least five kinds before the test indexes
  // into them.
  ASSERT_GT(kinds.size(), 4u);
  bool confirm = false;
  auto body = [&](tk::Ui& ui) { chart_kind_list(ui, kinds, dialog, PaintColor::black(), confirm); };
  ListFrame f = s.frame(body);
  ASSERT_EQ(f.widgets.size(), kinds.size());
  EXPECT_EQ(f.highlighted.size(), 1u);
  EXPECT_GE(f.widgets[0].rect.min.x, 22) << "the icon cell comes first";
  s.click(body, f.widgets[2].rect.center());
  EXPECT_EQ(dialog.selected, 2u);
  EXPECT_EQ(dialog.values["type"], kinds[2].type);
  EXPECT_FALSE(confirm);
  const painter::Vec2 at = f.widgets[4].rect.center();
  s.click(body, at);
  // The click before this pressed and released at the same point one frame, 0.05 s, earlier, so
  // this second press and release completes a double click. No pointer move comes between them.
  s.frame(body, {tk::PointerButtonEvent{at, tk::PointerButton::Primary, true, {}},
                 tk::PointerButtonEvent{at, tk::PointerButton::Primary, false, {}}});
  EXPECT_EQ(dialog.selected, 4u);
  EXPECT_EQ(dialog.values["subtype"], kinds[4].subtype);
  EXPECT_TRUE(confirm);
}

TEST(F32FieldAdapter, StoresNarrowedAndReadsBackWidened) {
  float slot = 1.5f;
  EXPECT_EQ(f32_field_adapter(slot), 1.5);
  EXPECT_EQ(f32_field_adapter(slot, 0.1), double(0.1f)) << "what the float holds, not 0.1";
  EXPECT_EQ(slot, 0.1f);
  EXPECT_EQ(f32_field_adapter(slot), double(0.1f));
  // 1e300 is far above the largest float, about 3.4e38, so narrowing gives infinity instead of a
  // clamped value.
  EXPECT_TRUE(std::isinf(f32_field_adapter(slot, 1e300))) << "beyond the float's range";
}

TEST(SeparatorsGrid, FieldsAreShownButDeafWhileSystemSeparatorsAreUsed) {
  ListScreen s;
  std::string decimal = ",", thousands = ".";
  bool system = true;
  const tk::Id decimal_id = tk::Id::make("decimal_separator");
  auto body = [&](tk::Ui& ui) {
    separators_grid_slot(ui, !system, 2, [&](tk::GridLayout::Row& row, size_t i) {
      row.cell([&](tk::Ui& cell) { cell.label(i == 0 ? "Decimal separator" : "Thousands separator"); });
      row.cell([&](tk::Ui& cell) {
        tk::TextEdit(i == 0 ? decimal : thousands).id(i == 0 ? decimal_id : decimal_id.with("thousands")).show(cell);
      });
    });
  };
  s.frame(body);
  ListFrame f = s.frame(body);  // the columns have settled
  auto field = std::ranges::find_if(f.widgets, [&](const tk::WidgetRect& w) { return w.id == decimal_id; });
  ASSERT_NE(field, f.widgets.end());
  EXPECT_FALSE(field->enabled);
  // This point is used again after the fields are enabled, so it counts on both states laying the
  // field out in the same place.
  const painter::Vec2 at = field->rect.center();
  s.click(body, at);
  s.frame(body, {tk::TextEvent{";"}});
  EXPECT_FALSE(s.ctx.has_focus(decimal_id));
  EXPECT_EQ(decimal, ",") << "a dimmed field takes no typing";
  system = false;
  s.frame(body);
  s.click(body, at);
  EXPECT_TRUE(s.ctx.has_focus(decimal_id));
  // Assigning f replaces the vector the old iterator pointed into, so the field has to be looked
  // up again.
  f = s.frame(body);
  field = std::ranges::find_if(f.widgets, [&](const tk::WidgetRect& w) { return w.id == decimal_id; });
  ASSERT_NE(field, f.widgets.end());
  EXPECT_TRUE(field->enabled);
}

}  // namespace
}  // namespace ui
