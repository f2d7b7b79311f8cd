/*
 * Joins and checks triangle meshes, adjusts atlas coordinates after the atlas changes size, and
 * turns a rectangle in points into a pixel viewport.
 */
#include "painter/mesh.h"

#include <cmath>
#include <limits>

#include "painter/check.h"

namespace painter {

void mesh_append(Mesh& target, const Mesh& other) {
  if (target.is_empty()) {
    target.texture = other.texture;
  } else {
    PAINTER_CHECK(target.texture == other.texture, "Can't merge Mesh using different textures");
  }
  // Taken before the vertices are added: with 4 already there, the other's index 2 becomes 6.
  uint32_t n = uint32_t(target.vertices.size());
  reserve_more(target.indices, other.indices.size());
  for (uint32_t i : other.indices) target.indices.push_back(i + n);
  target.vertices.insert(target.vertices.end(), other.vertices.begin(), other.vertices.end());
}

void rescale_atlas_uv(std::span<MeshVertex> vertices, std::array<size_t, 2> from, std::array<size_t, 2> to) {
  if (from == to || !to[0] || !to[1]) return;
  // Growing from 512x256 to 512x512 halves v and leaves u alone.
  const float sx = float(from[0]) / float(to[0]), sy = float(from[1]) / float(to[1]);
  for (MeshVertex& v : vertices) v.uv = {v.uv.x * sx, v.uv.y * sy};
}

bool mesh_is_valid(const Mesh& mesh) {
  if (mesh.vertices.size() > std::numeric_limits<uint32_t>::max()) return false;
  uint32_t n = uint32_t(mesh.vertices.size());
  for (uint32_t i : mesh.indices)
    if (i >= n) return false;
  return true;
}

namespace {

// Converting NaN or an out-of-range float to an integer is undefined, so those cases are settled
// before the cast.
int32_t round_saturating(float x) {
  float r = std::round(x);
  if (std::isnan(r)) return 0;
  if (r >= 2147483647.f) return std::numeric_limits<int32_t>::max();
  if (r <= -2147483648.f) return std::numeric_limits<int32_t>::min();
  return int32_t(r);
}

}  // namespace

PixelViewport viewport_from_points(const Rect& rect, float ppp, uint32_t screen_w, uint32_t screen_h) {
  PAINTER_CHECK(screen_w < (1u << 31) && screen_h < (1u << 31), "screen size out of range");
  int32_t w = int32_t(screen_w), h = int32_t(screen_h);
  int32_t left = round_saturating(rect.min.x * ppp), top = round_saturating(rect.min.y * ppp);
  int32_t right = round_saturating(rect.max.x * ppp), bottom = round_saturating(rect.max.y * ppp);
  left = std::clamp(left, 0, w);
  top = std::clamp(top, 0, h);
  // Clamping to top, and right to left, gives a reversed rectangle zero size instead of a negative
  // one.
  bottom = std::clamp(bottom, top, h);
  right = std::clamp(right, left, w);
  // The vertical offset counts from the bottom: on a 100-pixel screen, rows 20 to 60 give offset
  // 40 and height 40.
  return {left, top, h - bottom, right - left, bottom - top};
}

}  // namespace painter
