/*
 * Decides whether geometry can be kept, cut or dropped so that drawing it under a mesh's clip
 * shows what its own clip would have shown. Both clips are first rounded to pixels and
 * intersected, noting which sides come from the own clip. Quads and triangles are then classified
 * against that rectangle by one shared rule. Only upright quads are ever cut; other geometry that
 * crosses a side is refused, which leaves the caller to handle it another way.
 */
#include "painter/mesh_crop.h"

#include <cmath>

#include "painter/pixel_round.h"

namespace painter {

Rect scissor_pixels(const Rect& r, float ppp) {
  // The same rounding as the renderer's scissor rectangle.
  return Rect{{round_half_away_inline(r.min.x * ppp), round_half_away_inline(r.min.y * ppp)},
              {round_half_away_inline(r.max.x * ppp), round_half_away_inline(r.max.y * ppp)}};
}

ClipCrop clip_crop_in_pixels(const Rect& own, const Rect& m, float ppp) {
  const Rect o = scissor_pixels(own, ppp);
  ClipCrop c;
  c.same = o == m;
  // With own x from 10 to 50 and mesh x from 0 to 40, the rectangle runs from 10 to 40; left is an
  // own side and right is not. Equal edges count as own.
  c.own_side[0] = o.min.x >= m.min.x;
  c.own_side[1] = o.min.y >= m.min.y;
  c.own_side[2] = o.max.x <= m.max.x;
  c.own_side[3] = o.max.y <= m.max.y;
  const Rect both{{std::max(o.min.x, m.min.x), std::max(o.min.y, m.min.y)},
                  {std::min(o.max.x, m.max.x), std::min(o.max.y, m.max.y)}};
  // Back to points, the unit of the vertex positions it is compared with.
  c.rect = {both.min / ppp, both.max / ppp};
  return c;
}

namespace {

enum class Place { Inside, Beyond, Cut, Refuse };

// `inside[s]`: all the geometry is on the kept side of side s (left, top,
// right, bottom); `beyond[s]`: all of it is on the far side. Edges count as
// either: pixel centres lie half a pixel off the whole-pixel sides. NaN
// coordinates are neither, so they are refused.
Place place(const ClipCrop& c, const bool inside[4], const bool beyond[4]) {
  // Tested first: geometry wholly past an own side is hidden by its own clip, even if it also
  // crosses a side of the mesh's clip.
  for (int s = 0; s < 4; ++s)
    if (beyond[s] && c.own_side[s]) return Place::Beyond;
  bool cut = false;
  for (int s = 0; s < 4; ++s) {
    if (inside[s]) continue;
    // In a crop from 10 to 40 with only the left side own, a quad from 5 to 45 is refused, while
    // one from 5 to 30 is cut.
    if (!c.own_side[s]) return Place::Refuse;
    cut = true;
  }
  return cut ? Place::Cut : Place::Inside;
}

// A side counts only if every point agrees. As a triangle or quad lies within the hull of its
// corners, testing the corners settles the whole shape.
template <size_t N>
Place place_points(const ClipCrop& c, const Vec2 (&points)[N]) {
  const Rect& r = c.rect;
  bool inside[4] = {true, true, true, true}, beyond[4] = {true, true, true, true};
  for (Vec2 p : points) {
    inside[0] &= p.x >= r.min.x;
    inside[1] &= p.y >= r.min.y;
    inside[2] &= p.x <= r.max.x;
    inside[3] &= p.y <= r.max.y;
    beyond[0] &= p.x <= r.min.x;
    beyond[1] &= p.y <= r.min.y;
    beyond[2] &= p.x >= r.max.x;
    beyond[3] &= p.y >= r.max.y;
  }
  return place(c, inside, beyond);
}

// Exact equality is intended: a NaN position or texture coordinate fails it, and so does the
// slightest slant. Mirrored positions fail too, but mirrored texture coordinates pass.
bool is_upright(const MeshVertex* q) {
  return q[0].pos.y == q[1].pos.y && q[2].pos.y == q[3].pos.y && q[0].pos.x == q[2].pos.x &&
         q[1].pos.x == q[3].pos.x && q[0].pos.x <= q[1].pos.x && q[0].pos.y <= q[2].pos.y &&
         q[0].uv.y == q[1].uv.y && q[2].uv.y == q[3].uv.y && q[0].uv.x == q[2].uv.x && q[1].uv.x == q[3].uv.x &&
         q[0].color == q[1].color && q[0].color == q[2].color && q[0].color == q[3].color;
}

// Moves the sides of an upright quad across one axis onto [lo, hi], with
// the texture coordinates in proportion: `low` and `high` are the vertices
// on either side.
[[gnu::always_inline]] inline void cut_axis(MeshVertex* q, float Vec2::*axis, const int (&low)[2],
                                            const int (&high)[2], float lo, float hi) {
  // All four values are read before any vertex changes, so the second cut still interpolates along
  // the uncut quad. For positions 0 to 10 with texture 0.2 to 0.6, a cut at 5 gives 0.4.
  const float p0 = q[low[0]].pos.*axis, p1 = q[high[0]].pos.*axis;
  const float t0 = q[low[0]].uv.*axis, t1 = q[high[0]].uv.*axis;
  // The divisor is not zero when this is called: a quad of no width outside a side was already
  // dropped or refused by place.
  auto at = [&](float p) { return t0 + (t1 - t0) * ((p - p0) / (p1 - p0)); };
  if (p0 < lo) {
    const float t = at(lo);
    for (int i : low) {
      q[i].pos.*axis = lo;
      q[i].uv.*axis = t;
    }
  }
  if (p1 > hi) {
    const float t = at(hi);
    for (int i : high) {
      q[i].pos.*axis = hi;
      q[i].uv.*axis = t;
    }
  }
}

void cut_upright(MeshVertex* q, const Rect& r) {
  cut_axis(q, &Vec2::x, {0, 2}, {1, 3}, r.min.x, r.max.x);
  cut_axis(q, &Vec2::y, {0, 1}, {2, 3}, r.min.y, r.max.y);
}

}  // namespace

CropFate crop_upright_quad(const ClipCrop& crop, MeshVertex* q) {
  const Rect& r = crop.rect;
  // Three corners describe the quad only because it is upright.
  const float x0 = q[0].pos.x, x1 = q[1].pos.x, y0 = q[0].pos.y, y1 = q[2].pos.y;
  const bool inside[4] = {x0 >= r.min.x, y0 >= r.min.y, x1 <= r.max.x, y1 <= r.max.y};
  const bool beyond[4] = {x1 <= r.min.x, y1 <= r.min.y, x0 >= r.max.x, y0 >= r.max.y};
  switch (place(crop, inside, beyond)) {
    case Place::Inside:
      return CropFate::Keep;
    case Place::Beyond:
      return CropFate::Drop;
    case Place::Cut:
      cut_upright(q, r);
      return CropFate::Keep;
    case Place::Refuse:
      break;
  }
  return CropFate::Refuse;
}

CropFate crop_quad(const ClipCrop& crop, MeshVertex* q) {
  if (is_upright(q)) return crop_upright_quad(crop, q);
  switch (place_points(crop, {q[0].pos, q[1].pos, q[2].pos, q[3].pos})) {
    case Place::Inside:
      return CropFate::Keep;
    case Place::Beyond:
      return CropFate::Drop;
    // Includes Cut: moving the corners of a slanted or multicoloured quad would change its look.
    default:
      return CropFate::Refuse;
  }
}

bool crop_triangles(Mesh& mesh, size_t first_index, const ClipCrop& crop) {
  uint32_t* idx = mesh.indices.data();
  const MeshVertex* vs = mesh.vertices.data();
  const size_t index_count = mesh.indices.size(), vertex_count = mesh.vertices.size();
  // first_index must not exceed the index count, or the unsigned subtraction wraps.
  if ((index_count - first_index) % 3 != 0) return false;
  // Compacted in place: the write position never passes the read position.
  size_t w = first_index;
  for (size_t r = first_index; r < index_count; r += 3) {
    const uint32_t a = idx[r], b = idx[r + 1], d = idx[r + 2];
    if (a >= vertex_count || b >= vertex_count || d >= vertex_count) return false;
    switch (place_points(crop, {vs[a].pos, vs[b].pos, vs[d].pos})) {
      case Place::Inside:
        idx[w] = a;
        idx[w + 1] = b;
        idx[w + 2] = d;
        w += 3;
        break;
      case Place::Beyond:
        break;
      default:
        return false;
    }
  }
  // Only indices shrink; vertices of dropped triangles stay, so indices elsewhere in the mesh
  // remain valid.
  mesh.indices.resize(w);
  return true;
}

}  // namespace painter
