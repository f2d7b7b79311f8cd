#include <gtest/gtest.h>

#include "interface_fonts.h"
#include "ui/icon_slots.h"
#include "ui/theme/palette.h"

namespace ui {
namespace {

tk::FullOutput slot_frame(tk::Context& ctx, const std::function<void(tk::Ui&)>& build) {
  tk::RawInput in;
  in.screen_rect = painter::Rect{{0, 0}, {800, 600}};
  return ctx.run(in, [&](tk::Context& c) {
    tk::Ui ui(c, tk::LayerId::background(), tk::Id::make("slots"), c.available_rect(), c.screen_rect());
    build(ui);
  });
}

TEST(IconSlots, SizesAndColours) {
  for (bool dark : {false, true}) {
    tk::Context ctx{testing::interface_test_fonts()};
    install_visuals(ctx, dark);
    tk::Response plain, row, item, small_item;
    painter::FontKey font{12, painter::FontFamily::named("ui")};
    slot_frame(ctx, [&](tk::Ui& ui) {
      plain = icon_slot(ui, Icon::ChevronDown, "Sum", font, true, 90);
      row = icon_slot_row(ui, Icon::InsertFunction, "IF", font, false, true);
      item = icon_slot_item(ui, Icon::SortAsc, "Sort Ascending", false);
      small_item = icon_slot_item(ui, Icon::SortAsc, "Sort Ascending", true);
    });
    EXPECT_GE(plain.rect.width(), 90.f);
    EXPECT_GE(plain.rect.height(), 20.f);
    EXPECT_GE(row.rect.width(), 220.f) << "a short row is still 220 wide";
    EXPECT_GE(row.rect.height(), 20.f);
    EXPECT_LT(item.rect.width(), 220.f) << "no minimum for items";
    EXPECT_LT(small_item.rect.height(), item.rect.height() + 0.5f);

    Palette palette = dark ? dark_palette() : light_palette();
    EXPECT_EQ(icon_slot_colour(ctx, true, false), palette.text);
    EXPECT_EQ(icon_slot_colour(ctx, true, true), palette.text_muted);
    EXPECT_EQ(icon_slot_colour(ctx, false, false), palette.text_disabled);
    EXPECT_EQ(icon_slot_colour(ctx, false, true), palette.text_disabled);
  }
}

}  // namespace
}  // namespace ui
