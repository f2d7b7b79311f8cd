/*
 * Builds the light and dark looks and picks the font and colours a widget paints with.
 * `Style::light` and `Style::dark` share one table of text styles and take their colours from the
 * matching `Visuals` builder. What the builders leave alone, such as spacing and the window corner
 * radius, keeps the defaults of its declaration.
 */
#include "toolkit/style.h"

namespace tk {
namespace {

constexpr PaintColor gray(uint8_t v) { return PaintColor::from_rgb(v, v, v); }

// Both looks use these sizes, so switching between them does not change the size of text.
std::map<TextStyle, FontKey> default_text_styles() {
  using painter::FontFamily;
  return {{TextStyle::Small, {9, FontFamily::proportional()}},
          {TextStyle::Body, {12.5f, FontFamily::proportional()}},
          {TextStyle::Monospace, {12, FontFamily::monospace()}},
          {TextStyle::Button, {12.5f, FontFamily::proportional()}},
          {TextStyle::Heading, {18, FontFamily::proportional()}}};
}

}  // namespace

Visuals Visuals::light() {
  Visuals v;
  v.dark = false;
  // The values go by position: fill, weak fill, outline, corner radius, text stroke, expansion.
  // Reordering the fields of `WidgetVisuals` would silently change the looks.
  v.widgets.noninteractive = {gray(248), gray(248), {1, gray(190)}, CornerRadii::same(2), {1, gray(80)}, 0};
  // An outline of width 0: a resting widget has none until it is hovered, when it also gains a
  // larger radius and an expansion of 1.
  v.widgets.inactive = {gray(230), gray(230), {0, {}}, CornerRadii::same(2), {1, gray(60)}, 0};
  v.widgets.hovered = {gray(220), gray(220), {1, gray(105)}, CornerRadii::same(3), {1.5f, gray(0)}, 1};
  v.widgets.active = {gray(165), gray(165), {1, gray(0)}, CornerRadii::same(2), {2, gray(0)}, 1};
  v.widgets.open = {gray(220), gray(220), {1, gray(160)}, CornerRadii::same(2), {1, gray(0)}, 0};
  v.selection = {PaintColor::from_rgb(144, 209, 255), {1, PaintColor::from_rgb(0, 83, 125)}};
  v.hyperlink_color = PaintColor::from_rgb(0, 155, 255);
  v.faint_bg_color = PaintColor::from_straight_alpha(5, 5, 5, 8);
  v.extreme_bg_color = gray(255);
  v.warn_fg_color = PaintColor::from_rgb(255, 100, 0);
  v.error_fg_color = PaintColor::from_rgb(255, 0, 0);
  v.window_fill = gray(248);
  v.panel_fill = gray(248);
  v.window_stroke = {1, gray(190)};
  v.window_shadow = {{10, 20}, 15, 0, PaintColor{0, 0, 0, 25}};
  v.popup_shadow = {{6, 10}, 8, 0, PaintColor{0, 0, 0, 25}};
  v.text_cursor = {2, PaintColor::from_rgb(0, 83, 125)};
  v.disabled_text = gray(160);
  return v;
}

Visuals Visuals::dark_default() {
  Visuals v;
  v.dark = true;
  v.widgets.noninteractive = {gray(27), gray(27), {1, gray(60)}, CornerRadii::same(2), {1, gray(140)}, 0};
  v.widgets.inactive = {gray(60), gray(60), {0, {}}, CornerRadii::same(2), {1, gray(180)}, 0};
  // Hovering lightens the fill from 60 to 70 while pressing darkens it to 55; in the light look
  // both darken it.
  v.widgets.hovered = {gray(70), gray(70), {1, gray(150)}, CornerRadii::same(3), {1.5f, gray(240)}, 1};
  v.widgets.active = {gray(55), gray(55), {1, gray(255)}, CornerRadii::same(2), {2, gray(255)}, 1};
  // The one state in either look whose two fills differ: the weak fill, 27, equals the panel's, so
  // what paints with it blends into the panel.
  v.widgets.open = {gray(45), gray(27), {1, gray(60)}, CornerRadii::same(2), {1, gray(210)}, 0};
  v.selection = {PaintColor::from_rgb(0, 92, 128), {1, PaintColor::from_rgb(192, 222, 255)}};
  v.hyperlink_color = PaintColor::from_rgb(90, 170, 255);
  v.faint_bg_color = PaintColor::from_straight_alpha(5, 5, 5, 0);
  v.extreme_bg_color = gray(10);
  v.warn_fg_color = PaintColor::from_rgb(255, 143, 0);
  v.error_fg_color = PaintColor::from_rgb(255, 0, 0);
  v.window_fill = gray(27);
  v.panel_fill = gray(27);
  v.window_stroke = {1, gray(60)};
  // Same shape as the light look's shadow, but alpha 96 instead of 25, since black hardly shows
  // against a fill of 27.
  v.window_shadow = {{10, 20}, 15, 0, PaintColor{0, 0, 0, 96}};
  v.popup_shadow = {{6, 10}, 8, 0, PaintColor{0, 0, 0, 96}};
  v.text_cursor = {2, PaintColor::from_rgb(192, 222, 255)};
  v.disabled_text = gray(100);
  return v;
}

Style Style::light() {
  Style s;
  s.text_styles = default_text_styles();
  s.visuals = Visuals::light();
  return s;
}

Style Style::dark() {
  Style s;
  s.text_styles = default_text_styles();
  s.visuals = Visuals::dark_default();
  return s;
}

// A style missing from the map gets the size and family that Body has in the default table, so a
// partly filled map still yields a usable font.
FontKey Style::font(TextStyle s) const {
  auto it = text_styles.find(s);
  if (it != text_styles.end()) return it->second;
  return {12.5f, painter::FontFamily::proportional()};
}

// The order of the tests is the precedence: disabled beats everything, and pressed comes before
// hovered because a pressed widget is usually hovered too. The result refers into this style, so
// it must not outlive it. The `open` state is not chosen here.
const WidgetVisuals& Style::widget_visuals(bool enabled, bool hovered, bool pressed) const {
  if (!enabled) return visuals.widgets.noninteractive;
  if (pressed) return visuals.widgets.active;
  if (hovered) return visuals.widgets.hovered;
  return visuals.widgets.inactive;
}

}  // namespace tk
