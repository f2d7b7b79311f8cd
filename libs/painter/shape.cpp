/*
 * Builds shapes for images and for dashed and dotted lines, and moves, scales and measures shapes
 * of every kind. The line builders walk a polyline and append plain segments or circles to the
 * caller's list, carrying the pattern across corners. The transform and the bounds both dispatch
 * on the shape's variant and recurse into lists. The transform edits in place, but a mesh that
 * others also hold is copied before it is written. The bounds only read, and give Rect::nothing()
 * for shapes that would draw nothing.
 */
#include "painter/shape.h"

#include <cmath>

#include "painter/check.h"

namespace painter {

Shape shape_image(TextureId texture, const Rect& rect, const Rect& uv, PaintColor tint) {
  auto mesh = std::make_shared<Mesh>();
  mesh->texture = texture;
  mesh->vertices = {{rect.min, uv.min, tint},
                    {{rect.max.x, rect.min.y}, {uv.max.x, uv.min.y}, tint},
                    {{rect.min.x, rect.max.y}, {uv.min.x, uv.max.y}, tint},
                    {rect.max, uv.max, tint}};
  // Two triangles share the diagonal from top right to bottom left, so the vertices must stay in
  // the order top left, top right, bottom left, bottom right.
  mesh->indices = {0, 1, 2, 2, 1, 3};
  return MeshShape{std::move(mesh)};
}

// `position` is the distance along the current segment to the next switch between dash and gap. On
// a segment 10 long with dash 4 and gap 3, the dashes are 0 to 4 and 7 to 10; the second should
// end at 11, so 1 is carried over and it goes on that far into the next segment.
void dashed_line(const std::vector<Vec2>& points, LineStyle stroke, const std::vector<float>& dash_lengths,
                 const std::vector<float>& gap_lengths, std::vector<Shape>& out, float dash_offset) {
  PAINTER_CHECK(dash_lengths.size() == gap_lengths.size() && !dash_lengths.empty(),
                "Mismatched dash and gap lengths, got dash_lengths: {}, gap_lengths: {}", dash_lengths.size(),
                gap_lengths.size());
  float position = dash_offset;
  bool drawing = false;
  size_t step = 0;
  Vec2 dash_start;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    Vec2 start = points[i], end = points[i + 1];
    Vec2 vec = end - start;
    float length = std::hypot(vec.x, vec.y);
    while (position < length) {
      Vec2 p = start + vec * (position / length);
      if (drawing) {
        out.push_back(SegmentShape{dash_start, p, stroke});
        position += gap_lengths[step];
        // Steps on only after a gap, so the dash and the gap with the same index belong together.
        step = (step + 1) % dash_lengths.size();
      } else {
        dash_start = p;
        position += dash_lengths[step];
      }
      drawing = !drawing;
    }
    if (drawing) out.push_back(SegmentShape{dash_start, end, stroke});
    // A dash crossing a corner goes on from the corner.
    if (drawing) dash_start = end;
    position -= length;
  }
}

void dotted_line(const std::vector<Vec2>& points, float spacing, float radius, PaintColor color,
                 std::vector<Shape>& out) {
  if (!(spacing > 0)) return;  // a zero spacing would never advance
  float position = 0;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    Vec2 start = points[i], end = points[i + 1];
    Vec2 vec = end - start;
    float length = std::hypot(vec.x, vec.y);
    while (position < length) {
      out.push_back(CircleShape{start + vec * (position / length), radius, color, LineStyle{}});
      position += spacing;
    }
    // What is left over places the first dot of the next segment: with spacing 4 and length 10 the
    // dots fall at 0, 4 and 8, then 2 past the corner. `position` never goes below zero, so a
    // segment of zero length skips the loop and its division.
    position -= length;
  }
}

namespace {

// Scales about the galley's own origin, since the translation goes into the text's position alone.
// Texture coordinates stay as they are: only where the quads and lines lie changes.
void scale_galley(TextShape& text, float s) {
  if (!text.galley) return;
  // The pointer is moved in, not copied, so this call adds no holder of its own to the galley. The
  // rows below are handled the same way.
  std::shared_ptr<Galley> g = galley_make_unique(std::move(text.galley));
  auto scale_rect = [s](Rect& r) {
    r.min = r.min * s;
    r.max = r.max * s;
  };
  scale_rect(g->rect);
  scale_rect(g->mesh_bounds);
  g->natural_size = g->natural_size * s;
  for (RowPlacement& placement : g->rows) {
    placement.pos = placement.pos * s;
    std::shared_ptr<GalleyRow> row = galley_row_make_unique(std::move(placement.row));
    row->size = row->size * s;
    scale_rect(row->mesh.mesh_bounds);
    for (RowQuad& q : row->mesh.quads) {
      for (float* x : {&q.top_left_x, &q.top_right_x, &q.bottom_left_x, &q.bottom_right_x, &q.top, &q.bottom})
        *x *= s;
    }
    for (MeshVertex& v : row->mesh.lines.vertices) v.pos = v.pos * s;
    placement.row = std::move(row);
  }
  text.galley = std::move(g);
}

// Clamped before the cast, because converting a float outside the range of uint8_t is undefined.
// The cast drops the fraction: 5 scaled by 1.5 gives 7, and 200 scaled by 2 gives 255.
uint8_t scale_radius(uint8_t r, float s) { return uint8_t(std::fmin(std::fmax(float(r) * s, 0.f), 255.f)); }

}  // namespace

// Points take scale and translation, while lengths such as radii, stroke widths and blur take the
// scale alone. Angles are unchanged, as the scale is the same on both axes.
void shape_transform(Shape& shape, const ScaleTranslate& t) {
  float s = t.scale;
  std::visit(
      [&](auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, ListShape>) {
          for (Shape& e : x.shapes) shape_transform(e, t);
        } else if constexpr (std::is_same_v<T, CircleShape>) {
          x.center = t.apply(x.center);
          x.radius *= s;
          x.stroke.width *= s;
        } else if constexpr (std::is_same_v<T, EllipseShape>) {
          x.center = t.apply(x.center);
          x.radius = x.radius * s;
          x.stroke.width *= s;
        } else if constexpr (std::is_same_v<T, SegmentShape>) {
          x.a = t.apply(x.a);
          x.b = t.apply(x.b);
          x.stroke.width *= s;
        } else if constexpr (std::is_same_v<T, PolylineShape>) {
          for (Vec2& p : x.points) p = t.apply(p);
          x.stroke.width *= s;
        } else if constexpr (std::is_same_v<T, RectShape>) {
          x.rect = {t.apply(x.rect.min), t.apply(x.rect.max)};
          x.stroke.width *= s;
          x.blur *= s;
          x.radii = {scale_radius(x.radii.tl, s), scale_radius(x.radii.tr, s), scale_radius(x.radii.bl, s),
                     scale_radius(x.radii.br, s)};
        } else if constexpr (std::is_same_v<T, TextShape>) {
          x.pos = t.apply(x.pos);
          x.underline.width *= s;
          scale_galley(x, s);
        } else if constexpr (std::is_same_v<T, MeshShape>) {
          if (!x.mesh) return;
          // A sole holder writes into the mesh directly, otherwise a copy is changed and the other
          // holders keep theirs. The cast requires that the mesh was created non-const, as
          // shape_image does.
          auto m = x.mesh.use_count() == 1 ? std::const_pointer_cast<Mesh>(x.mesh)
                                           : std::make_shared<Mesh>(*x.mesh);
          for (MeshVertex& v : m->vertices) v.pos = t.apply(v.pos);
          x.mesh = std::move(m);
        } else if constexpr (std::is_same_v<T, QuadraticShape>) {
          // Moving the control points moves the whole curve, as Bézier curves keep their form
          // under scaling and translation.
          x.curve = {t.apply(x.curve.from), t.apply(x.curve.ctrl), t.apply(x.curve.to)};
          x.stroke.width *= s;
        } else if constexpr (std::is_same_v<T, CubicShape>) {
          x.curve = {t.apply(x.curve.p0), t.apply(x.curve.p1), t.apply(x.curve.p2), t.apply(x.curve.p3)};
          x.stroke.width *= s;
        } else if constexpr (std::is_same_v<T, CallbackShape>) {
          x.rect = {t.apply(x.rect.min), t.apply(x.rect.max)};
        }
      },
      shape.v);
}

Rect shape_visual_bounds(const Shape& shape) {
  return std::visit(
      [](const auto& x) -> Rect {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, EmptyShape>) {
          return Rect::nothing();
        } else if constexpr (std::is_same_v<T, ListShape>) {
          Rect r = Rect::nothing();
          for (const Shape& e : x.shapes) r = r.union_with(shape_visual_bounds(e));
          return r;
        } else if constexpr (std::is_same_v<T, CircleShape>) {
          if (x.fill.is_transparent() && x.stroke.is_empty()) return Rect::nothing();
          float h = x.radius + x.stroke.width / 2;
          return Rect{x.center, x.center}.expand(h);
        } else if constexpr (std::is_same_v<T, EllipseShape>) {
          if (x.fill.is_transparent() && x.stroke.is_empty()) return Rect::nothing();
          Vec2 h = x.radius + Vec2{x.stroke.width / 2, x.stroke.width / 2};
          return Rect{x.center, x.center}.expand2(h).rotated_bounds(x.angle, x.center);
        } else if constexpr (std::is_same_v<T, SegmentShape>) {
          if (x.stroke.is_empty()) return Rect::nothing();
          return Rect::from_two_points(x.a, x.b).expand(x.stroke.width / 2);
        } else if constexpr (std::is_same_v<T, PolylineShape>) {
          if (x.fill.is_transparent() && x.stroke.is_empty()) return Rect::nothing();
          Rect r = Rect::nothing();
          for (Vec2 p : x.points) r.extend_with(p);
          return r.expand(x.stroke.width / 2);
        } else if constexpr (std::is_same_v<T, RectShape>) {
          if (x.fill.is_transparent() && x.stroke.is_empty()) return Rect::nothing();
          // Uses the same growth as the culling in rectangle_to_mesh, and the two must agree. With
          // stroke width 4 and blur 6 it is 3 for Inside, 5 for Middle and 7 for the remaining
          // placement.
          float grow = x.blur / 2 + (x.placement == StrokePlacement::Inside   ? 0
                                     : x.placement == StrokePlacement::Middle ? x.stroke.width / 2
                                                                              : x.stroke.width);
          Rect r = x.rect.expand(grow);
          if (x.angle != 0) r = r.rotated_bounds(x.angle, r.center());
          return r;
        } else if constexpr (std::is_same_v<T, TextShape>) {
          if (!x.galley) return Rect::nothing();
          const Rect& mb = x.galley->mesh_bounds;
          // Written as a negation so that NaN bounds are caught along with inverted ones.
          if (!(mb.min.x <= mb.max.x)) return Rect::nothing();
          // Text turns about its own origin, so the rotation has to come before the move to `pos`.
          return mb.rotated_bounds(x.angle, {0, 0}).translate(x.pos);
        } else if constexpr (std::is_same_v<T, MeshShape>) {
          return x.mesh ? x.mesh->bounds() : Rect::nothing();
        } else if constexpr (std::is_same_v<T, QuadraticShape>) {
          if (x.fill.is_transparent() && x.stroke.is_empty()) return Rect::nothing();
          return quadratic_bounds(x.curve).expand(x.stroke.width / 2);
        } else if constexpr (std::is_same_v<T, CubicShape>) {
          if (x.fill.is_transparent() && x.stroke.is_empty()) return Rect::nothing();
          return cubic_bounds(x.curve).expand(x.stroke.width / 2);
        } else {
          // Only CallbackShape gets here. A new kind without a `rect` member would fail to
          // compile.
          return x.rect;
        }
      },
      shape.v);
}

}  // namespace painter
