/*
 * Shows pop-ups, menus and tooltips as areas over the other content, and carries out several
 * Response methods. The context knows which pop-up is open; menu_button and context_menu change
 * that and then call show_popup in each frame, which draws only while their id is open. show_popup
 * checks for presses outside before drawing, against the last known rectangle, and for clicks
 * inside afterwards, against the new one.
 */
#include "toolkit/popup.h"

namespace tk {

std::optional<Response> show_popup(Context& ctx, Id id, Vec2 pos, Rect keep_rect, PopupClose close,
                                   const std::function<void(Ui&)>& add, PopupKeys keys) {
  if (!ctx.is_popup_open(id)) return std::nullopt;
  ctx.popup_drawn(id);
  Area area(id);
  area.order(Order::Foreground).fixed_pos(pos);
  Rect last = ctx.area(id) ? ctx.area(id)->rect() : Rect::nothing();
  const PointerState& p = ctx.input().pointer();
  bool fresh = ctx.popup_opened_this_frame();
  // In the frame that opens the pop-up its presses are skipped, or the one that opened it could
  // close it again at once.
  for (const PointerButtonEvent& press : fresh ? std::vector<PointerButtonEvent>{} : p.presses) {
    if (!last.contains(press.pos) && !keep_rect.contains(press.pos)) {
      ctx.close_popup();
      return std::nullopt;
    }
  }
  bool picked_by_key = false;
  Response r = area.show(ctx, [&](Ui& ui) {
    if (keys == PopupKeys::Own) {
      Frame::popup(ui.style()).show(ui, add);
      return;
    }
    ctx.begin_menu(id);
    Frame::popup(ui.style()).show(ui, add);
    picked_by_key = ctx.menu_picked();
    ctx.end_menu();
  });
  // The body may have closed the pop-up already. close_popup() takes no id, so without this check
  // it could hit another one that the body opened.
  if (close == PopupClose::OnClickAnywhere && ctx.is_popup_open(id)) {
    if (picked_by_key) ctx.close_popup();
    if (!fresh)
      for (const Click& c : p.clicks)
        if (c.button == PointerButton::Primary && r.rect.contains(c.pos)) ctx.close_popup();
  }
  return r;
}

Response menu_button(Ui& ui, std::string_view title, const std::function<void(Ui&)>& add) {
  Response b = ui.button(title);
  Id id = b.id.with("menu");
  // Toggling first lets the menu show in the same frame. The button is the keep_rect below: if a
  // press on it closed the menu, the click that follows would toggle it open again.
  if (b.clicked) ui.ctx().toggle_popup(id);
  show_popup(ui.ctx(), id, {b.rect.min.x, b.rect.max.y}, b.rect, PopupClose::OnClickAnywhere, add);
  return b;
}

bool context_menu(const Response& r, const std::function<void(Ui&)>& add) {
  if (!r.ctx) return false;
  Context& ctx = *r.ctx;
  Id id = r.id.with("context");
  if (r.secondary_clicked || r.long_touched) {
    if (auto pos = ctx.input().pointer().latest_pos) ctx.data().insert_temp<Vec2>(id, *pos);
    ctx.open_popup(id);
  }
  // Read back in each frame, so the menu stays where it was opened while the pointer moves on;
  // with no stored position it uses the widget's corner.
  Vec2 pos = ctx.data().get_temp<Vec2>(id).value_or(r.rect.min);
  return show_popup(ctx, id, pos, Rect::nothing(), PopupClose::OnClickAnywhere, add).has_value();
}

void show_tooltip(Context& ctx, Id id, const std::function<void(Ui&)>& add) {
  // Without a pointer position the tooltip is placed from the centre of the screen.
  Vec2 at = ctx.input().pointer().latest_pos.value_or(ctx.screen_rect().center());
  Area(ctx.tooltip_id())
      .order(Order::Tooltip)
      .fixed_pos(at + Vec2{12, 18})
      .interactable(false)
      .show(ctx, [&](Ui& ui) { Frame::popup(ui.style()).show(ui, add); });
}

Response& Response::on_hover_text(std::string_view text) {
  if (!ctx || !hovered) return *this;
  const InputState& in = ctx->input();
  if (in.pointer().any_down() || ctx->any_popup_open()) return *this;
  // With a delay of 0.5 and 0.2 seconds of rest, 0.3 remain. A repaint is requested for then,
  // because a resting pointer brings no event that would cause a frame.
  double wait = ctx->style()->tooltip_delay - in.pointer_rest_time();
  if (wait > 0) {
    ctx->request_repaint_after(wait);
    return *this;
  }
  std::string owned(text);
  float width = ctx->style()->spacing.tooltip_width;
  show_tooltip(*ctx, id, [&](Ui& ui) {
    auto g =
        ui.painter().layout(owned, ui.style().font(TextStyle::Body), ui.style().visuals.text_color(), width);
    Rect r = ui.allocate_space(g->size());
    ui.painter().galley(r.min, g, ui.style().visuals.text_color());
  });
  return *this;
}

void Response::request_focus() const {
  if (ctx) ctx->request_focus(id);
}
void Response::surrender_focus() const {
  if (ctx) ctx->surrender_focus(id);
}

Response Response::union_with(const Response& o) const {
  // What is not merged below, such as id, layer, sense and enabled, stays that of this response,
  // so request_focus() on the union goes to this widget.
  Response r = *this;
  r.rect = rect.union_with(o.rect);
  r.hovered |= o.hovered;
  r.contains_pointer |= o.contains_pointer;
  r.is_pointer_button_down_on |= o.is_pointer_button_down_on;
  r.clicked |= o.clicked;
  r.double_clicked |= o.double_clicked;
  r.secondary_clicked |= o.secondary_clicked;
  r.long_touched |= o.long_touched;
  r.drag_started |= o.drag_started;
  r.dragged |= o.dragged;
  r.drag_stopped |= o.drag_stopped;
  r.changed |= o.changed;
  r.has_focus |= o.has_focus;
  r.gained_focus |= o.gained_focus;
  r.lost_focus |= o.lost_focus;
  return r;
}

}  // namespace tk
