/*
 * Shows a titled, framed panel in its own middle-order area for as long as the caller's open flag,
 * if there is one, allows. Area, frame and title row nest as callbacks, each given the Ui to draw
 * in, and the caller's content comes last, below a separator. The call returns the area's
 * Response, or nothing when closed.
 */
#include "toolkit/window.h"

namespace tk {

std::optional<Response> Window::show(Context& ctx, const std::function<void(Ui&)>& add) const {
  if (open_ && !*open_) return std::nullopt;
  Area area(id_);
  area.order(Order::Middle);
  const Style& style = *ctx.style();
  // width_ counts the content alone, so the margin of both sides is added: 300 with a margin of 8
  // gives 316.
  area.max_width(width_ + 2 * style.spacing.window_margin);
  if (fixed_pos_) area.fixed_pos(*fixed_pos_);
  if (default_pos_) area.default_pos(*default_pos_);
  Response r = area.show(ctx, [&](Ui& ui) {
    const Style& st = ui.style();
    Frame frame{st.visuals.window_fill, st.visuals.window_stroke, st.visuals.window_corner_radius,
                st.spacing.window_margin, st.visuals.window_shadow};
    frame.show(ui, [&](Ui& inner) {
      inner.horizontal_centered([&](Ui& bar) {
        bar.label_with_style(title_, TextStyle::Heading);
        if (open_) {
          bar.right_to_left([&](Ui& right) {
            float side = st.spacing.icon_width + 4;
            Response close =
                right.interact(right.allocate_space({side, side}), id_.with("close"), Sense::click_only());
            const WidgetVisuals& v =
                st.widget_visuals(close.enabled, close.hovered, close.is_pointer_button_down_on);
            if (close.hovered) right.painter().rect_filled(close.rect, v.corner_radius, v.weak_bg_fill);
            Rect x = close.rect.expand(-side * 0.3f);
            right.painter().line_segment(x.min, x.max, v.fg_stroke);
            right.painter().line_segment({x.max.x, x.min.y}, {x.min.x, x.max.y}, v.fg_stroke);
            // The content below still runs in this frame; the next show returns early unless the
            // flag is set again.
            if (close.clicked) *open_ = false;
          });
        }
      });
      inner.separator();
      add(inner);
    });
  });
  // A press on the window brings it to the front of its order.
  if (r.contains_pointer && ctx.input().pointer().any_pressed()) ctx.move_to_top(area.layer());
  return r;
}

}  // namespace tk
