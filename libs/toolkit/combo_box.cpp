#include "toolkit/combo_box.h"

#include "toolkit/popup.h"

namespace tk {

std::optional<size_t> combo_box(Ui& ui, Id id, std::string_view shown,
                                std::span<const std::string_view> labels, float width) {
  const Style& st = ui.style();
  auto galley = ui.painter().layout(std::string(shown), st.font(TextStyle::Button), st.visuals.text_color());
  Vec2 size{width, std::max(galley->size().y + 4, st.spacing.interact_size.y)};
  Response button = ui.interact(ui.allocate_space(size), id, Sense::click_only());
  const WidgetVisuals& v =
      st.widget_visuals(button.enabled, button.hovered, button.is_pointer_button_down_on);
  ui.painter().rect_filled(button.rect, v.corner_radius, v.bg_fill);
  ui.painter().rect_stroke(button.rect, v.corner_radius, v.bg_stroke);
  ui.painter().galley({button.rect.min.x + 6, button.rect.center().y - galley->size().y / 2}, galley,
                      v.fg_stroke.color);
  Vec2 arrow{button.rect.max.x - 10, button.rect.center().y};
  ui.painter().text(arrow, Align2::center_center(), "\xE2\x96\xBE", st.font(TextStyle::Small),
                    v.fg_stroke.color);

  Context& ctx = ui.ctx();
  Id popup = id.with("list");
  if (button.clicked) ctx.toggle_popup(popup);
  std::optional<size_t> picked;
  show_popup(ctx, popup, {button.rect.min.x, button.rect.max.y}, button.rect, PopupClose::OnClickAnywhere,
             [&](Ui& list) {
               list.allocate_space({width - 2 * st.spacing.menu_margin, 0});
               for (size_t i = 0; i < labels.size(); ++i)
                 if (list.selectable_label(labels[i] == shown, labels[i]).clicked) picked = i;
             });
  return picked;
}

}  // namespace tk
