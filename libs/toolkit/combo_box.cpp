#include "toolkit/combo_box.h"

#include "toolkit/elided_text.h"
#include "toolkit/popup.h"

namespace tk {

Response combo_box(Ui& ui, Id id, std::string_view shown, float width, const std::function<void(Ui&)>& body) {
  const Style& st = ui.style();
  // The text stays within the button, left of the arrow.
  auto galley =
      elided_galley(ui, shown, st.font(TextStyle::Button), PaintColor::placeholder(), width - 6 - 20);
  Vec2 size{width, std::max(galley->size().y + 4, st.spacing.interact_size.y)};
  // Space opens the list; Enter stays the window's (a dialog's default button).
  Response button = ui.interact(ui.allocate_space(size), id, Sense::toggle());
  ui.ctx().describe(button, AccessRole::ComboBox, shown);
  const WidgetVisuals& v =
      st.widget_visuals(button.enabled, button.hovered, button.is_pointer_button_down_on);
  ui.painter().rect_filled(button.rect, v.corner_radius, v.bg_fill);
  ui.painter().rect_stroke(button.rect, v.corner_radius, v.bg_stroke);
  const PaintColor fg = st.visuals.widget_text(v, button.enabled);
  ui.painter().galley({button.rect.min.x + 6, button.rect.center().y - galley->size().y / 2}, galley, fg);
  Vec2 arrow{button.rect.max.x - 10, button.rect.center().y};
  ui.painter().text(arrow, Align2::center_center(), "\xE2\x96\xBE", st.font(TextStyle::Small), fg);

  Context& ctx = ui.ctx();
  Id popup = id.with("list");
  if (button.clicked) ctx.toggle_popup(popup);
  // A press on the list's scroll bar must not close it: only a picked row does.
  show_popup(ctx, popup, {button.rect.min.x, button.rect.max.y}, button.rect, PopupClose::OnClickOutside,
             [&](Ui& list) {
               list.allocate_space({width - 2 * st.spacing.menu_margin, 0});
               body(list);
             });
  return button;
}

std::optional<size_t> combo_box(Ui& ui, Id id, std::string_view shown,
                                std::span<const std::string_view> labels, float width) {
  std::optional<size_t> picked;
  combo_box(ui, id, shown, width, [&](Ui& list) {
    for (size_t i = 0; i < labels.size(); ++i)
      if (list.selectable_label(labels[i] == shown, labels[i]).clicked) {
        picked = i;
        list.close_menu();
      }
  });
  return picked;
}

}  // namespace tk
