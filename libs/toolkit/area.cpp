/*
 * Runs a content callback and fits geometry around what it placed. A frame reserves shape slots
 * first and fills them once the content's size is known. An area keeps its position and size in
 * the context between frames, so it is placed with the size measured last time. A panel cuts its
 * strip off the context's available rectangle, so the order in which panels are shown decides what
 * each one gets.
 */
#include "toolkit/area.h"

#include <algorithm>

namespace tk {

Frame Frame::popup(const Style& s) {
  return {s.visuals.window_fill, s.visuals.window_stroke, s.visuals.menu_corner_radius, s.spacing.menu_margin,
          s.visuals.popup_shadow};
}

Frame Frame::panel(const Style& s) { return {s.visuals.panel_fill, {}, {}, 8, std::nullopt}; }

Rect Frame::show(Ui& ui, const std::function<void(Ui&)>& add) const {
  Painter& p = ui.painter();
  // Shapes added earlier lie beneath later ones, so the shadow and then the background take their
  // places before the content is drawn.
  size_t shadow_slot = p.add(painter::EmptyShape{});
  size_t bg_slot = p.add(painter::EmptyShape{});
  Rect avail = ui.available_rect();
  Rect inner{avail.min + Vec2{margin, margin}, avail.max - Vec2{margin, margin}};
  Ui content = ui.child(inner, Direction::TopDown);
  add(content);
  Rect used = content.min_rect();
  Rect outer{used.min - Vec2{margin, margin}, used.max + Vec2{margin, margin}};
  ui.allocate_space(outer.size());
  if (shadow && !shadow->color.is_transparent()) {
    painter::RectShape s;
    s.rect = outer.translate(shadow->offset).expand(shadow->spread);
    s.radii = radius;
    s.fill = shadow->color;
    s.blur = shadow->blur;
    p.set(shadow_slot, s);
  }
  painter::RectShape bg;
  bg.rect = outer;
  bg.radii = radius;
  bg.fill = fill;
  bg.stroke = stroke;
  p.set(bg_slot, bg);
  return outer;
}

Response Area::show(Context& ctx, const std::function<void(Ui&)>& add) const {
  LayerId lid = layer();
  AreaState& st = ctx.area_mut(id_);
  // Read before register_area stamps the current frame number, after which a new area could no
  // longer be told from an old one.
  bool fresh = st.last_frame == 0;
  ctx.register_area(lid);
  st.interactable = interactable_;
  Vec2 anchor = fixed_pos_
                    ? *fixed_pos_
                    : (fresh && default_pos_ ? *default_pos_
                                             : st.pos + Vec2{pivot_.x * st.size.x, pivot_.y * st.size.y});
  if (fixed_pos_ || fresh) {
    st.pos = pivot_.anchor_size(anchor, st.size).min;
  }
  Rect screen = ctx.screen_rect();
  if (constrain_) {
    // The inner min pulls in the right edge, the outer max then favours the left one. On a screen
    // from 0 to 800, a width of 300 moves x from 600 to 500; an area wider than the screen starts
    // at 0.
    st.pos.x = std::max(screen.min.x, std::min(st.pos.x, screen.max.x - st.size.x));
    st.pos.y = std::max(screen.min.y, std::min(st.pos.y, screen.max.y - st.size.y));
  }
  // The outer max keeps the rectangle from turning inside out when the position lies beyond the
  // screen's edge.
  Rect max{
      st.pos,
      {std::max(st.pos.x, std::min(screen.max.x, st.pos.x + max_width_)), std::max(st.pos.y, screen.max.y)}};
  Ui ui(ctx, lid, id_, max, screen);
  add(ui);
  Vec2 size = ui.min_rect().max - st.pos;
  size = {std::max(size.x, 0.f), std::max(size.y, 0.f)};
  if (size != st.size) {
    // The first frame of a new size places the area with the old one.
    st.size = size;
    if (pivot_.x != 0 || pivot_.y != 0 || constrain_) ctx.request_repaint();
  }
  Rect rect = st.rect();
  return ctx.interact(screen, rect, id_, lid, Sense::hover(), true);
}

Response Panel::show(Context& ctx, const std::function<void(Ui&)>& add) const {
  Rect avail = ctx.available_rect();
  auto style = ctx.style();
  float size = size_.value_or(side_ == PanelSide::Top || side_ == PanelSide::Bottom ? 24.f : 200.f);
  Rect r = avail;
  switch (side_) {
    case PanelSide::Top:
      r.max.y = std::min(avail.max.y, avail.min.y + size);
      avail.min.y = r.max.y;
      break;
    case PanelSide::Bottom:
      r.min.y = std::max(avail.min.y, avail.max.y - size);
      avail.max.y = r.min.y;
      break;
    case PanelSide::Left:
      r.max.x = std::min(avail.max.x, avail.min.x + size);
      avail.min.x = r.max.x;
      break;
    case PanelSide::Right:
      r.min.x = std::max(avail.min.x, avail.max.x - size);
      avail.max.x = r.min.x;
      break;
    case PanelSide::Central:
      // Leaves an empty rectangle at the corner, so a panel shown after the central one finds no
      // room.
      avail = {avail.max, avail.max};
      break;
  }
  // Stored before `add` runs, so content that asks the context for room does not get this strip
  // again.
  ctx.set_available_rect(avail);
  LayerId layer{Order::Background, id_};
  Frame f = frame_.value_or(Frame::panel(*style));
  Painter p(ctx, layer, r);
  painter::RectShape bg;
  bg.rect = r;
  bg.fill = f.fill;
  bg.stroke = f.stroke;
  p.add(bg);
  Rect inner{r.min + Vec2{f.margin, f.margin}, r.max - Vec2{f.margin, f.margin}};
  Ui ui(ctx, layer, id_, inner, r);
  add(ui);
  return ctx.interact(r, r, id_, layer, Sense::hover(), true);
}

}  // namespace tk
