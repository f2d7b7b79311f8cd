/*
 * Draws buttons that hold an icon and a label. The three public functions choose a look, a minimum
 * size and a font, and slot_button does the work: it measures the label, reserves the space, then
 * paints the frame and the content for the resulting response. Label colour comes from the
 * widget's visuals, but icon colour comes from the palette through icon_slot_colour.
 */
#include "ui/icon_slots.h"

#include <algorithm>

#include "ui/theme/palette.h"

namespace ui {

namespace {

enum class SlotLook : uint8_t { Filled, Row, Plain };

tk::Response slot_button(tk::Ui& ui, Icon icon, std::string_view label, painter::FontKey font, bool small,
                         SlotLook look, bool selected, tk::Vec2 min_size) {
  const tk::Style& st = ui.style();
  float side = small ? 12.f : 16.f;
  float gap = st.spacing.icon_spacing;
  tk::Vec2 pad = st.spacing.button_padding;
  auto galley = ui.painter().layout(std::string(label), font, st.visuals.text_color());
  tk::Vec2 content{side + gap + galley->size().x, std::max(side, galley->size().y)};
  // The minimum applies after padding. With padding 4 x 1, spacing 4 and a 40 x 14 label, a normal
  // slot needs 68 x 18, which a row raises to 220 x 20; the spare width stays on the right.
  tk::Vec2 size{std::max(content.x + 2 * pad.x, min_size.x), std::max(content.y + 2 * pad.y, min_size.y)};
  tk::Response r = ui.allocate_response(size, tk::Sense::click_only());
  // The visuals depend on hover and press, so they can be chosen only once the space has been
  // allocated.
  const tk::WidgetVisuals& v = st.widget_visuals(r.enabled, r.hovered, r.is_pointer_button_down_on);
  if (look == SlotLook::Filled) {
    ui.painter().rect_filled(r.rect, v.corner_radius, icon_slot_fill(ui.ctx()));
    ui.painter().rect_stroke(r.rect, v.corner_radius, v.bg_stroke);
  } else if (look == SlotLook::Row && (selected || r.hovered)) {
    // Selection wins over hover for the fill, and a row that is neither gets no background.
    ui.painter().rect_filled(r.rect, v.corner_radius, selected ? st.visuals.selection.bg_fill : v.bg_fill);
    if (selected) ui.painter().rect_stroke(r.rect, v.corner_radius, st.visuals.selection.stroke);
  } else if (look == SlotLook::Plain) {
    // The toolkit's own button frame, so it sits with the text buttons beside it.
    ui.painter().rect_filled(r.rect, v.corner_radius, v.weak_bg_fill);
    ui.painter().rect_stroke(r.rect, v.corner_radius, v.bg_stroke);
  }
  float x = r.rect.min.x + pad.x;
  float mid = r.rect.center().y;
  PaintColor text = v.fg_stroke.color;
  painter::Rect slot;
  // A small slot puts its 12-unit icon after the label; a normal one puts its 16-unit icon before
  // it.
  if (small) {
    ui.painter().galley({x, mid - galley->size().y / 2}, galley, text);
    x += galley->size().x + gap;
    slot = painter::Rect::from_min_size({x, mid - side / 2}, {side, side});
  } else {
    slot = painter::Rect::from_min_size({x, mid - side / 2}, {side, side});
    ui.painter().galley({x + side + gap, mid - galley->size().y / 2}, galley, text);
  }
  paint_theme_icon(ui.painter(), slot, icon, icon_slot_colour(ui.ctx(), ui.enabled(), small));
  ui.ctx().describe(r, tk::AccessRole::Button, label);
  return r;
}

}  // namespace

// Disabled is tested first, so it overrides the small look. The results are exact palette colours,
// which paint_theme_icon needs to pick the matching theme colours.
PaintColor icon_slot_colour(const tk::Context& ctx, bool enabled, bool small) {
  Palette palette = ui_palette(ctx);
  if (!enabled) return palette.text_disabled;
  return small ? palette.text_muted : palette.text;
}

PaintColor icon_slot_fill(const tk::Context& ctx) { return ui_palette(ctx).surface_bg; }

tk::Response icon_slot(tk::Ui& ui, Icon icon, std::string_view label, painter::FontKey font, bool small,
                       float min_width) {
  return slot_button(ui, icon, label, font, small, SlotLook::Filled, false, {min_width, 20});
}

tk::Response icon_slot_row(tk::Ui& ui, Icon icon, std::string_view label, painter::FontKey font, bool small,
                           bool selected) {
  return slot_button(ui, icon, label, font, small, SlotLook::Row, selected, {220, 20});
}

tk::Response icon_slot_item(tk::Ui& ui, Icon icon, std::string_view label, bool small) {
  return slot_button(ui, icon, label, ui.style().font(tk::TextStyle::Button), small, SlotLook::Plain, false,
                     {0, 0});
}

}  // namespace ui
