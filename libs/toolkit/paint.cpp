/*
 * Turns drawing calls into shapes appended to the painter's layer, which the context owns; each is
 * stored with the clip rectangle in force at that moment. The helpers for rectangles, lines,
 * circles and text end in add(), whose index lets set() fill a reserved slot later.
 */
#include "toolkit/paint.h"

#include <cmath>

#include "toolkit/context.h"

namespace tk {

// The result is the overlap, so it can only narrow the present clip. Ranges that do not meet come
// out inverted: x 0 to 10 with 20 to 30 gives min 20, max 10.
Painter Painter::with_clip_rect(Rect r) const {
  Rect c{{std::max(r.min.x, clip_.min.x), std::max(r.min.y, clip_.min.y)},
         {std::min(r.max.x, clip_.max.x), std::min(r.max.y, clip_.max.y)}};
  return Painter(*ctx_, layer_, c);
}

float Painter::pixels_per_point() const { return ctx_->pixels_per_point(); }

// At 1.5 pixels per point, 3.1 becomes round(4.65) / 1.5, about 3.33.
float Painter::round_to_pixel(float v) const {
  float ppp = pixels_per_point();
  return std::round(v * ppp) / ppp;
}

size_t Painter::add(Shape shape) {
  auto& list = ctx_->layers().list(layer_);
  list.push_back({clip_, std::move(shape)});
  return list.size() - 1;
}

// The clip stored by add() stays. The index counts within one layer, so the painter must still be
// on the layer it was returned for; an index past the end is ignored.
void Painter::set(size_t index, Shape shape) {
  auto& list = ctx_->layers().list(layer_);
  if (index < list.size()) list[index].shape = std::move(shape);
}

size_t Painter::shape_count() const { return ctx_->layers().count(layer_); }

void Painter::rect_filled(Rect r, CornerRadii radii, PaintColor fill) {
  painter::RectShape s;
  s.rect = r;
  s.radii = radii;
  s.fill = fill;
  add(s);
}

void Painter::rect_stroke(Rect r, CornerRadii radii, LineStyle stroke) {
  painter::RectShape s;
  s.rect = r;
  s.radii = radii;
  s.stroke = stroke;
  s.placement = painter::StrokePlacement::Middle;
  add(s);
}

void Painter::line_segment(Vec2 a, Vec2 b, LineStyle stroke) { add(painter::SegmentShape{a, b, stroke}); }

void Painter::circle_filled(Vec2 c, float radius, PaintColor fill) {
  add(painter::CircleShape{c, radius, fill, {}});
}

void Painter::circle_stroke(Vec2 c, float radius, LineStyle stroke) {
  add(painter::CircleShape{c, radius, {}, stroke});
}

void Painter::galley(Vec2 pos, std::shared_ptr<const painter::Galley> g, PaintColor fallback) {
  if (!g || g->is_empty()) return;
  painter::TextShape t;
  t.galley = std::move(g);
  t.pos = pos;
  t.fallback_color = fallback;
  add(std::move(t));
}

std::shared_ptr<const painter::Galley> Painter::layout(std::string text, painter::FontKey font,
                                                       PaintColor color, float wrap_width) const {
  return ctx_->layout_text(std::move(text), std::move(font), color, wrap_width);
}

// A 40 by 10 text centred on (100, 50) starts at (80, 45).
Rect Painter::text(Vec2 pos, Align2 anchor, std::string s, painter::FontKey font, PaintColor color) {
  auto g = layout(std::move(s), std::move(font), color);
  Rect r = anchor.anchor_size(pos, g->size());
  galley(r.min, g, color);
  return r;
}

}  // namespace tk
