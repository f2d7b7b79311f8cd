/*
 * Rewrites painted shapes in place so that they appear mirrored and turned about a rectangle's
 * centre. The entry point works out one point transform from the degrees and flips, and a
 * recursive walk applies it to each shape in the tree. Most kinds just have their points moved;
 * plain rectangles first become closed paths, while textured ones and text move by their centre
 * and add to their angle.
 */
#include "ui/widgets/object_turn.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ui {
namespace {

using painter::Vec2;

struct Turn {
  Vec2 c;
  float cos_t = 1, sin_t = 0, theta = 0;
  bool flip_h = false, flip_v = false;

  // Flips come before the turn; the other order would give a different result. About (10, 10) at
  // 90 degrees, (14, 10) goes to (10, 14), below the centre as y grows downwards; with `flip_h` it
  // goes to (10, 6).
  Vec2 operator()(Vec2 p) const {
    Vec2 q{p.x - c.x, p.y - c.y};
    if (flip_h) q.x = -q.x;
    if (flip_v) q.y = -q.y;
    return {c.x + q.x * cos_t - q.y * sin_t, c.y + q.x * sin_t + q.y * cos_t};
  }
  bool reverses() const { return flip_h != flip_v; }
};

painter::PolylineShape rect_as_path(const painter::RectShape& r) {
  const Vec2 mid = r.rect.center();
  Vec2 corners[4] = {r.rect.min, {r.rect.max.x, r.rect.min.y}, r.rect.max, {r.rect.min.x, r.rect.max.y}};
  // The rectangle's own angle is worked into the corners here, because the path has no angle to
  // carry it.
  if (r.angle != 0)
    for (Vec2& p : corners) p = mid + painter::rotate(p - mid, r.angle);
  painter::PathLineStyle stroke;
  if (r.stroke.width > 0) {
    stroke.width = r.stroke.width;
    stroke.color = painter::StrokeColor(r.stroke.color);
  }
  return {{corners, corners + 4}, true, r.fill, stroke};
}

void turn_shape(painter::Shape& s, const Turn& t) {
  if (auto* list = std::get_if<painter::ListShape>(&s.v)) {
    for (painter::Shape& inner : list->shapes) turn_shape(inner, t);
  } else if (auto* circle = std::get_if<painter::CircleShape>(&s.v)) {
    circle->center = t(circle->center);
  } else if (auto* ellipse = std::get_if<painter::EllipseShape>(&s.v)) {
    ellipse->center = t(ellipse->center);
  } else if (auto* seg = std::get_if<painter::SegmentShape>(&s.v)) {
    seg->a = t(seg->a);
    seg->b = t(seg->b);
  } else if (auto* path = std::get_if<painter::PolylineShape>(&s.v)) {
    for (Vec2& p : path->points) p = t(p);
    if (t.reverses()) std::reverse(path->points.begin(), path->points.end());
  } else if (auto* r = std::get_if<painter::RectShape>(&s.v)) {
    if (r->brush) {
      // A textured rectangle keeps its picture: it turns as a whole.
      const Vec2 centre = t(r->rect.center()), half = r->rect.size() * 0.5f;
      r->rect = {{centre.x - half.x, centre.y - half.y}, {centre.x + half.x, centre.y + half.y}};
      r->angle += t.theta;
      return;
    }
    // `r` points into the shape being replaced and must not be used after this assignment. The
    // second call then takes the path branch.
    s = rect_as_path(*r);
    turn_shape(s, t);
  } else if (auto* text = std::get_if<painter::TextShape>(&s.v)) {
    // Text turns about its own middle, which moves like a point: the flips
    // move where it stands, never mirror the glyphs.
    if (!text->galley) return;
    const Vec2 local = text->galley->rect.center();
    // `pos` is the text's origin, not its middle, so the middle is found with the old angle and
    // the new origin is worked back from it with the new angle.
    const Vec2 centre = t(text->pos + painter::rotate(local, text->angle));
    text->angle += t.theta;
    text->pos = centre - painter::rotate(local, text->angle);
  } else if (auto* mesh = std::get_if<painter::MeshShape>(&s.v)) {
    if (!mesh->mesh) return;
    // Meshes are shared between shapes and frames: turn a copy.
    auto copy = std::make_shared<painter::Mesh>(*mesh->mesh);
    for (painter::MeshVertex& v : copy->vertices) v.pos = t(v.pos);
    mesh->mesh = std::move(copy);
  } else if (auto* q = std::get_if<painter::QuadraticShape>(&s.v)) {
    // Flips and turns are affine, so moving the control points moves the whole curve exactly.
    q->curve = {t(q->curve.from), t(q->curve.ctrl), t(q->curve.to)};
  } else if (auto* cubic = std::get_if<painter::CubicShape>(&s.v)) {
    cubic->curve = {t(cubic->curve.p0), t(cubic->curve.p1), t(cubic->curve.p2), t(cubic->curve.p3)};
  }
}

}  // namespace

void rotate_flip_shapes(painter::Shape& shape, const ObjectTurn& turn, const painter::Rect& rect) {
  // A NaN or infinite rotation counts as 0, and the flips still apply.
  const float degrees = std::isfinite(turn.rotation) ? turn.rotation : 0.f;
  // With nothing to do the shape stays as it is, so an unturned rectangle is not made into a path.
  if (degrees == 0 && !turn.flip_h && !turn.flip_v) return;
  const double theta = degrees * std::numbers::pi / 180;
  const Turn t{rect.center(), float(std::cos(theta)), float(std::sin(theta)), float(theta), turn.flip_h,
               turn.flip_v};
  turn_shape(shape, t);
}

}  // namespace ui
