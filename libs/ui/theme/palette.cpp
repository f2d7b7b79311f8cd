/*
 * Builds the light and dark palettes and carries their colours into the toolkit's own styles.
 * Installing fills both styles and then selects one, so a later change of theme finds the other
 * ready. Drawing code gets its palette by way of the dark flag in the context's current style, and
 * that flag is all that ties the two together. Palettes are returned by value, so changing one
 * affects neither the context nor other callers.
 */
#include "ui/theme/palette.h"

namespace ui {
namespace {

// Each cast keeps the low eight bits: 0x107C41 gives 0x10, 0x7C and 0x41.
constexpr PaintColor rgb(uint32_t hex) {
  return PaintColor::from_rgb(uint8_t(hex >> 16), uint8_t(hex >> 8), uint8_t(hex));
}

}  // namespace

Palette light_palette() {
  Palette p;
  p.chrome_bg = rgb(0xF3F3F3);
  p.surface_bg = rgb(0xFFFFFF);
  p.border = rgb(0xE3E3E3);
  p.text = rgb(0x242424);
  p.text_muted = rgb(0x616161);
  p.text_disabled = rgb(0xB0B0B0);
  p.accent = rgb(0x107C41);
  p.accent_deep = rgb(0x0B5E31);
  p.accent_soft = rgb(0xDFF1E6);
  p.hover_bg = rgb(0xEBEBEB);
  p.pressed_bg = rgb(0xDDDDDD);
  p.separator = rgb(0xE0E0E0);
  p.sheet_bg = rgb(0xFFFFFF);
  p.fill_muted = rgb(0xDEDEDE);
  p.gridline = rgb(0xE1E1E1);
  p.header_bg = rgb(0xF8F8F8);
  p.header_text = rgb(0x424242);
  p.header_border = rgb(0xD6D6D6);
  p.header_bg_selected = rgb(0xE1E1E1);
  p.header_text_selected = rgb(0x107C41);
  p.header_bg_full = rgb(0xC8E6D3);
  // This is 0x107C41 already multiplied by its alpha of 28 out of 255: 124 * 28 / 255 is about 14.
  // A new alpha therefore needs new colour values too.
  p.selection_fill = {2, 14, 7, 28};
  p.selection_border = rgb(0x107C41);
  p.input_bg = rgb(0xFFFFFF);
  p.input_border = rgb(0xD1D1D1);
  p.scrollbar_track = rgb(0xF3F3F3);
  p.surface_alt = rgb(0xFFFFFF);
  p.chrome_alt = rgb(0xF3F3F3);
  p.black = rgb(0x000000);
  p.window_bg = rgb(0xFFFFFF);
  p.shadow = {0, 0, 0, 40};
  p.red = rgb(0xC42B1C);
  p.warning_bg = rgb(0xFFF4CE);
  p.warning_border = rgb(0xF0C36E);
  p.info_bg = rgb(0xEAF2FB);
  p.info_border = rgb(0xB9D2EC);
  p.dark = false;
  return p;
}

Palette dark_palette() {
  Palette p;
  p.chrome_bg = rgb(0x292929);
  p.surface_bg = rgb(0x333333);
  p.border = rgb(0x404040);
  p.text = rgb(0xEEEEEE);
  p.text_muted = rgb(0xB0B0B0);
  p.text_disabled = rgb(0x707070);
  p.accent = rgb(0x5CC587);
  p.accent_deep = rgb(0x3FA86C);
  p.accent_soft = rgb(0x234531);
  p.hover_bg = rgb(0x424242);
  p.pressed_bg = rgb(0x4D4D4D);
  p.separator = rgb(0x484848);
  // The sheet stays white in the dark theme, so the gridlines and the selection border keep their
  // light values as well.
  p.sheet_bg = rgb(0xFFFFFF);
  p.fill_muted = rgb(0x3A3A3A);
  p.gridline = rgb(0xE1E1E1);
  p.header_bg = rgb(0x303030);
  p.header_text = rgb(0xCCCCCC);
  p.header_border = rgb(0x454545);
  p.header_bg_selected = rgb(0x454545);
  p.header_text_selected = rgb(0x5CC587);
  p.header_bg_full = rgb(0x2E553E);
  // The same green as in the light palette, not this palette's accent, multiplied by an alpha of
  // 36: 124 * 36 / 255 is about 18.
  p.selection_fill = {2, 18, 9, 36};
  p.selection_border = rgb(0x107C41);
  p.input_bg = rgb(0x1F1F1F);
  p.input_border = rgb(0x505050);
  p.scrollbar_track = rgb(0x292929);
  p.surface_alt = rgb(0x3A3A3A);
  p.chrome_alt = rgb(0x292929);
  p.black = rgb(0x000000);
  p.window_bg = rgb(0x303030);
  p.shadow = {0, 0, 0, 90};
  p.red = rgb(0xF1705F);
  p.warning_bg = rgb(0x4A3F1E);
  p.warning_border = rgb(0x7A6730);
  p.info_bg = rgb(0x243344);
  p.info_border = rgb(0x3B5572);
  p.dark = true;
  return p;
}

Palette ui_palette(const tk::Context& ctx) {
  // The inner block lets go of the style before a palette is built, so the lock is not held any
  // longer than the read.
  bool dark;
  {
    auto style = ctx.style();  // takes the read lock for the moment of reading
    dark = style->visuals.dark;
  }
  return dark ? dark_palette() : light_palette();
}

namespace {

tk::Visuals program_visuals(bool dark) {
  // Starting from the toolkit's defaults leaves a value for whatever is not set below, such as the
  // text strokes of hovered and active widgets.
  tk::Visuals v = dark ? tk::Visuals::dark_default() : tk::Visuals::light();
  Palette p = dark ? dark_palette() : light_palette();
  // ui_palette reads this flag back, so it must agree with the palette used here.
  v.dark = dark;
  v.window_fill = p.window_bg;
  v.panel_fill = p.chrome_bg;
  v.extreme_bg_color = p.input_bg;
  v.window_corner_radius = painter::CornerRadii::same(10);
  v.menu_corner_radius = painter::CornerRadii::same(8);
  v.popup_shadow = {{0, 4}, 16, 0, p.shadow};
  v.selection.bg_fill = p.accent_soft;
  v.selection.stroke = {1, p.accent};
  v.hyperlink_color = p.accent;
  v.disabled_text = p.text_disabled;
  v.widgets.noninteractive.fg_stroke = {1, p.text};
  v.widgets.inactive.fg_stroke = {1, p.text};
  v.widgets.inactive.bg_stroke = {1, p.input_border};
  // At rest a widget shows no weak fill; the fill appears when it is hovered or pressed.
  v.widgets.inactive.weak_bg_fill = PaintColor::transparent();
  v.widgets.hovered.weak_bg_fill = p.hover_bg;
  v.widgets.active.weak_bg_fill = p.pressed_bg;
  return v;
}

}  // namespace

void apply_interface_style(tk::Style& style) {
  using painter::FontFamily;
  style.text_styles[tk::TextStyle::Body] = {13, FontFamily::named("ui")};
  style.text_styles[tk::TextStyle::Button] = {13, FontFamily::named("ui")};
  style.text_styles[tk::TextStyle::Small] = {11, FontFamily::named("ui")};
  style.text_styles[tk::TextStyle::Heading] = {18, FontFamily::named("ui-bold")};
  style.text_styles[tk::TextStyle::Monospace] = {12, FontFamily::named("mono")};
  style.spacing.item_spacing = {6, 4};
  style.spacing.button_padding = {6, 3};
  // Only the height is set; the width keeps the value the style had.
  style.spacing.interact_size.y = 22;
}

void install_visuals(tk::Context& ctx, bool dark) {
  // This replaces the visuals as a whole, so earlier changes to them are lost. The text styles and
  // spacing set further down are separate fields and are not touched by it.
  ctx.style_mut_of(tk::Theme::Light, [](tk::Style& s) { s.visuals = program_visuals(false); });
  ctx.style_mut_of(tk::Theme::Dark, [](tk::Style& s) { s.visuals = program_visuals(true); });
  ctx.set_fallback_theme(tk::Theme::Light);
  ctx.set_theme_preference(dark ? tk::ThemePreference::Dark : tk::ThemePreference::Light);
  ctx.style_mut_of(tk::Theme::Dark, apply_interface_style);
  ctx.style_mut_of(tk::Theme::Light, apply_interface_style);
}

}  // namespace ui
