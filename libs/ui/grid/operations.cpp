/*
 * Reflects painted shapes about a vertical line, rewriting their coordinates in place after they
 * have been queued. mirror_layer_shapes walks the tail of a layer's list and hands each entry to
 * mirror_shape, which handles each shape type by its own geometry and calls itself for nested
 * lists. Mirroring the same entries twice with the same s puts them back, so each range must be
 * passed just once.
 */
#include "ui/grid/operations.h"

#include <memory>

namespace ui::grid {
namespace {

painter::Vec2 flip(painter::Vec2 p, float s) { return {s - p.x, p.y}; }
// The edges trade places so that min stays left of max: with s = 100 a span of 10 to 30 becomes 70
// to 90.
painter::Rect flip_rect(const painter::Rect& r, float s) {
  return {{s - r.max.x, r.min.y}, {s - r.min.x, r.max.y}};
}

}  // namespace

void mirror_shape(painter::Shape& shape, float s) {
  std::visit(
      [s](auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, painter::ListShape>) {
          for (painter::Shape& inner : v.shapes) mirror_shape(inner, s);
        } else if constexpr (std::is_same_v<T, painter::CircleShape> ||
                             std::is_same_v<T, painter::EllipseShape>) {
          v.center = flip(v.center, s);
          // A reflection reverses the sense of turning, so the angle changes sign.
          if constexpr (std::is_same_v<T, painter::EllipseShape>) v.angle = -v.angle;
        } else if constexpr (std::is_same_v<T, painter::SegmentShape>) {
          v.a = flip(v.a, s);
          v.b = flip(v.b, s);
        } else if constexpr (std::is_same_v<T, painter::PolylineShape>) {
          for (painter::Vec2& p : v.points) p = flip(p, s);
        } else if constexpr (std::is_same_v<T, painter::RectShape>) {
          v.rect = flip_rect(v.rect, s);
          // The left corners end up on the right, and their radii must go with them.
          std::swap(v.radii.tl, v.radii.tr);
          std::swap(v.radii.bl, v.radii.br);
          v.angle = -v.angle;
        } else if constexpr (std::is_same_v<T, painter::TextShape>) {
          // The text's box moves to its mirrored place; the glyphs are not flipped.
          float width = v.galley ? v.galley->size().x : 0;
          if (v.angle == 0) {
            v.pos.x = s - v.pos.x - width;
          } else {
            // Turned text is placed by its rotated bounds, not by its origin. With s = 200 and
            // bounds from 10 to 40 the shift is 150, giving 160 to 190. The angle is kept so that
            // the text still reads normally.
            painter::Rect box =
                v.galley
                    ? painter::Rect::from_min_size(v.pos, v.galley->size()).rotated_bounds(v.angle, v.pos)
                    : painter::Rect{v.pos, v.pos};
            v.pos.x += (s - box.max.x) - box.min.x;
          }
        } else if constexpr (std::is_same_v<T, painter::MeshShape>) {
          if (v.mesh) {
            // The mesh is held by a shared pointer, so a copy is changed and swapped in; editing
            // it directly would also move it for any other holder.
            auto copy = std::make_shared<painter::Mesh>(*v.mesh);
            for (painter::MeshVertex& vert : copy->vertices) vert.pos = flip(vert.pos, s);
            v.mesh = std::move(copy);
          }
        } else if constexpr (std::is_same_v<T, painter::QuadraticShape>) {
          v.curve.from = flip(v.curve.from, s);
          v.curve.ctrl = flip(v.curve.ctrl, s);
          v.curve.to = flip(v.curve.to, s);
        } else if constexpr (std::is_same_v<T, painter::CubicShape>) {
          v.curve.p0 = flip(v.curve.p0, s);
          v.curve.p1 = flip(v.curve.p1, s);
          v.curve.p2 = flip(v.curve.p2, s);
          v.curve.p3 = flip(v.curve.p3, s);
        } else if constexpr (std::is_same_v<T, painter::CallbackShape>) {
          v.rect = flip_rect(v.rect, s);
        }
      },
      shape.v);
}

void mirror_layer_shapes(tk::Context& ctx, tk::LayerId layer, size_t first, float s) {
  std::vector<painter::ShapeWithClip>& list = ctx.layers().list(layer);
  for (size_t i = first; i < list.size(); ++i) {
    list[i].clip = flip_rect(list[i].clip, s);
    mirror_shape(list[i].shape, s);
  }
}

}  // namespace ui::grid
