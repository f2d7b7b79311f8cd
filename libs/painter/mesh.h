#pragma once

// The painter's output vocabulary: textured triangle meshes, texture ids and
// line styles.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "core/unwritten_vector.h"
#include "painter/color.h"
#include "painter/geometry.h"

namespace painter {

// 20 bytes, the layout the GPU renderer uploads.
struct MeshVertex {
  Vec2 pos;
  Vec2 uv;
  PaintColor color;
};
static_assert(sizeof(MeshVertex) == 20);

enum class TextureKind : uint8_t { Managed = 0, User = 1 };

struct TextureId {
  TextureKind kind = TextureKind::Managed;
  uint64_t number = 0;

  static constexpr TextureId managed(uint64_t n) { return {TextureKind::Managed, n}; }
  static constexpr TextureId user(uint64_t n) { return {TextureKind::User, n}; }
  friend constexpr bool operator==(TextureId, TextureId) = default;
  friend constexpr bool operator<(TextureId a, TextureId b) {
    return a.kind != b.kind ? a.kind < b.kind : a.number < b.number;
  }
};

// The tessellator sizes a mesh for a whole row or path and then writes
// every element once: clearing them first cost a pass over megabytes per
// frame. Whoever grows a mesh this way writes what it grew.
template <class T>
using MeshVector = core::UnwrittenVector<T>;

struct Mesh {
  MeshVector<uint32_t> indices;
  MeshVector<MeshVertex> vertices;
  TextureId texture;

  bool is_empty() const { return indices.empty() && vertices.empty(); }
  void add_triangle(uint32_t a, uint32_t b, uint32_t c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
  }
  void add_colored_vertex(Vec2 pos, PaintColor color) { vertices.push_back({pos, {0, 0}, color}); }
  Rect bounds() const {
    Rect r = Rect::nothing();
    for (const MeshVertex& v : vertices) r.extend_with(v.pos);
    return r;
  }
};

// The two triangles of a quad whose corners are vertices v (top-left),
// v + 1 (top-right), v + 2 (bottom-left) and v + 3 (bottom-right).
inline void write_quad_indices(uint32_t* idx, uint32_t v) {
  idx[0] = v;
  idx[1] = v + 1;
  idx[2] = v + 2;
  idx[3] = v + 2;
  idx[4] = v + 1;
  idx[5] = v + 3;
}

// Appends `other` to `target`, offsetting its indices; an empty target adopts
// the other's texture.
void mesh_append(Mesh& target, const Mesh& other);
bool mesh_is_valid(const Mesh& mesh);
// Texture coordinates normalised for a font atlas of size `from`, normalised
// for one of size `to`: the atlas only grows, and its glyphs and discs keep
// their pixels, so the same texels are sampled.
void rescale_atlas_uv(std::span<MeshVertex> vertices, std::array<size_t, 2> from, std::array<size_t, 2> to);

struct LineStyle {
  float width = 0;
  PaintColor color;

  bool is_empty() const { return !(width > 0) || color.is_transparent(); }
};

enum class StrokePlacement : uint8_t { Inside = 0, Middle = 1, Outside = 2 };

// Per-vertex colour from (bounds of the path, point).
using ColorByPosition = std::function<PaintColor(const Rect&, Vec2)>;

struct StrokeColor {
  PaintColor solid;
  std::shared_ptr<const ColorByPosition> by_position;  // when set, `solid` is unused

  StrokeColor() = default;
  StrokeColor(PaintColor c) : solid(c) {}  // NOLINT: a solid colour is the common case
  static StrokeColor positional(ColorByPosition f) {
    StrokeColor s;
    s.by_position = std::make_shared<const ColorByPosition>(std::move(f));
    return s;
  }
  bool is_transparent_solid() const { return !by_position && solid.is_transparent(); }
};

struct PathLineStyle {
  float width = 0;
  StrokeColor color;
  StrokePlacement placement = StrokePlacement::Middle;

  bool is_empty() const { return !(width > 0) || color.is_transparent_solid(); }
};

// Radii in points: top-left, top-right, bottom-left, bottom-right.
struct CornerRadii {
  uint8_t tl = 0, tr = 0, bl = 0, br = 0;
  static constexpr CornerRadii same(uint8_t r) { return {r, r, r, r}; }
  friend constexpr bool operator==(CornerRadii, CornerRadii) = default;
};

struct TextureBrush {
  TextureId texture;
  Rect uv;  // normalised texture-coordinate rectangle
};

struct ScaleTranslate {
  float scale = 1;
  Vec2 translation;
  Vec2 apply(Vec2 p) const { return p * scale + translation; }
};

struct PixelViewport {
  int32_t left_px = 0, top_px = 0, from_bottom_px = 0, width_px = 0, height_px = 0;
  friend constexpr bool operator==(const PixelViewport&, const PixelViewport&) = default;
};

PixelViewport viewport_from_points(const Rect& rect, float pixels_per_point, uint32_t screen_w,
                                   uint32_t screen_h);

}  // namespace painter
