/*
 * Lays out icon slots in a headless frame and checks their sizes and colours in the light and the
 * dark theme. slot_frame supplies the frame and a root Ui, while the tests install the visuals on
 * the context first, since the colours are read back from that same context. Readability is
 * measured as a contrast ratio computed here from the colours themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "interface_fonts.h"
#include "ui/icon_slots.h"
#include "ui/theme/palette.h"

namespace ui {
namespace {

// The given size fixes the space to lay out in, so widths do not depend on a real window.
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
    // Declared outside the callback so that the rectangles can still be read once the frame has
    // ended.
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
    // The half unit lets both heights be equal; only a small item that is clearly taller fails.
    EXPECT_LT(small_item.rect.height(), item.rect.height() + 0.5f);

    Palette palette = dark ? dark_palette() : light_palette();
    EXPECT_EQ(icon_slot_colour(ctx, true, false), palette.text);
    EXPECT_EQ(icon_slot_colour(ctx, true, true), palette.text_muted);
    // A disabled slot has one colour, whatever the last flag says.
    EXPECT_EQ(icon_slot_colour(ctx, false, false), palette.text_disabled);
    EXPECT_EQ(icon_slot_colour(ctx, false, true), palette.text_disabled);
  }
}

// The contrast ratio of two opaque colours, as accessibility guidelines
// measure it: 1 for equal colours, 21 for black on white.
double contrast_ratio(painter::PaintColor a, painter::PaintColor b) {
  auto luminance = [](painter::PaintColor c) {
    // Undoes the sRGB curve, because the weights below apply to linear light; the darkest values
    // lie on its straight part.
    auto linear = [](uint8_t v) {
      const double s = v / 255.0;
      return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
  };
  const double la = luminance(a), lb = luminance(b);
  // Taking the larger luminance first makes the order of the arguments irrelevant. Black and white
  // give (1 + 0.05) / (0 + 0.05) = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The filled slot (the PivotTable pane's field buttons, the ribbon's
// drop-downs) keeps its label and its chevron readable in both themes:
// white in the light theme, and never pale text on white in the dark one.
TEST(IconSlots, TheFilledSlotReadsInBothThemes) {
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    tk::Context ctx{testing::interface_test_fonts()};
    install_visuals(ctx, dark);
    slot_frame(ctx, [](tk::Ui&) {});
    const painter::PaintColor fill = icon_slot_fill(ctx);
    EXPECT_EQ(fill.a, 255) << "opaque";
    if (!dark) EXPECT_EQ(fill, painter::PaintColor::white());
    for (bool hovered : {false, true})
      for (bool pressed : {false, true}) {
        // The label colour changes with hovering and pressing, so all four combinations must reach
        // 4.5 against the same fill.
        const painter::PaintColor text = ctx.style()->widget_visuals(true, hovered, pressed).fg_stroke.color;
        EXPECT_GE(contrast_ratio(fill, text), 4.5) << "label, hovered " << hovered << " pressed " << pressed;
      }
    EXPECT_GE(contrast_ratio(fill, icon_slot_colour(ctx, true, true)), 3.0) << "chevron";
  }
}

}  // namespace
}  // namespace ui
