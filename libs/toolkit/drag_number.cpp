#include "toolkit/drag_number.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tk {

namespace {

// The value when the drag began and the points dragged since.
struct DragStart {
  uint32_t value = 0;
  float dragged = 0;
};

}  // namespace

bool drag_number(Ui& ui, Id id, uint32_t& value, uint32_t min, uint32_t max, float width) {
  const Style& st = ui.style();
  const uint32_t before = value;
  value = std::clamp(value, min, max);
  Response r =
      ui.interact(ui.allocate_space({width, st.spacing.interact_size.y}), id, Sense::click_and_drag());
  Context& ctx = ui.ctx();
  if (r.drag_started) ctx.data_insert_temp(id, DragStart{value, 0});
  if (r.dragged) {
    DragStart start = ctx.data_get_temp<DragStart>(id).value_or(DragStart{value, 0});
    start.dragged += ctx.input().pointer().delta.x;
    ctx.data_insert_temp(id, start);
    double moved = std::floor(double(start.dragged) * 0.25);
    value = uint32_t(std::clamp(double(start.value) + moved, double(min), double(max)));
  }
  if (r.hovered || r.dragged) ctx.set_cursor_icon(CursorIcon::ResizeHorizontal);
  const WidgetVisuals& v = st.widget_visuals(r.enabled, r.hovered, r.dragged);
  ui.painter().rect_filled(r.rect, v.corner_radius, v.bg_fill);
  ui.painter().rect_stroke(r.rect, v.corner_radius, v.bg_stroke);
  ui.painter().text(r.rect.center(), Align2::center_center(), std::to_string(value),
                    st.font(TextStyle::Button), v.fg_stroke.color);
  return value != before;
}

}  // namespace tk
