// Positioned text galleys: each row's quads and lines written into the
// frame's mesh, moved into place, and cropped to the text's clip when it
// shares a mesh drawn under another one.

#include "painter/log.h"
#include "painter/tessellator.h"

namespace painter {
namespace {

// A crop's rectangle and own sides copied out of it: kept in registers, as
// the vertices written meanwhile could alias the crop itself.
struct CropSides {
  float min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  bool own[4] = {false, false, false, false};

  CropSides() = default;
  explicit CropSides(const ClipCrop& c)
      : min_x(c.rect.min.x),
        min_y(c.rect.min.y),
        max_x(c.rect.max.x),
        max_y(c.rect.max.y),
        own{c.own_side[0], c.own_side[1], c.own_side[2], c.own_side[3]} {}

  // For the corners of an upright or leaning quad (x of top-left,
  // top-right, bottom-left, bottom-right; y of top and bottom): whether all
  // of them lie strictly past one of the own clip's sides, where crop_quad
  // drops it, and whether all lie within the crop, where it keeps the quad
  // untouched. NaN coordinates are neither.
  bool drops(const float (&x)[4], float y0, float y1) const {
    return (own[0] && x[0] < min_x && x[1] < min_x && x[2] < min_x && x[3] < min_x) ||
           (own[1] && y0 < min_y && y1 < min_y) ||
           (own[2] && x[0] > max_x && x[1] > max_x && x[2] > max_x && x[3] > max_x) ||
           (own[3] && y0 > max_y && y1 > max_y);
  }
  bool holds(const float (&x)[4], float y0, float y1) const {
    bool in = min_y <= y0 && y0 <= max_y && min_y <= y1 && y1 <= max_y;
    for (float xi : x) in &= min_x <= xi && xi <= max_x;
    return in;
  }
};

}  // namespace

void Tessellator::text_to_mesh(const TextShape& s, Mesh& out) {
  if (!s.galley) return;
  const Galley& g = *s.galley;
  if (g.is_empty() || !(s.opacity > 0)) return;
  if (!(g.pixels_per_point == ppp_)) {
    log_warning(
        "lumelle::tessellator",
        "lumelle: WARNING: pixels_per_point (dpi scale) have changed between text layout and tessellation. "
        "You must recreate your text shapes if pixels_per_point changes.");
  }
  // Cropped texts come out smaller than their galleys: room is made row by
  // row instead, so that a mesh reserved as large as last frame's stays so.
  if (!crop_) {
    reserve_more(out.vertices, g.vertex_count);
    reserve_more(out.indices, g.index_count);
  }
  Vec2 pos = s.pos;
  if (config_.snap_text) pos = {edge(pos.x), edge(pos.y)};
  const Vec2 uv_scale{1.f / float(atlas_size_[0]), 1.f / float(atlas_size_[1])};
  const bool rotated = s.angle != 0;
  const bool fade = s.opacity < 1;
  const bool plain = !fade && !s.override_color;
  const PaintColor placeholder = PaintColor::placeholder();
  for (const RowPlacement& placement : g.rows) {
    const GalleyRow& row = *placement.row;
    const RowMesh& rm = row.mesh;
    if (rm.is_empty()) continue;
    Vec2 origin = pos + (rotated ? rotate(placement.pos, s.angle) : placement.pos);
    Rect row_rect = rm.mesh_bounds;
    if (rotated) row_rect = row_rect.rotated_bounds(s.angle, {0, 0});
    row_rect = row_rect.translate(origin);
    if (config_.cull_offscreen && !row_rect.touches(clip_)) continue;
    const size_t glyphs_from = rm.first_glyph_quad;
    auto place = [&](MeshVertex& v, bool glyph) {
      PaintColor c = v.color;
      if (s.override_color) {
        if (glyph) c = *s.override_color;
      } else if (c == placeholder) {
        c = s.fallback_color;
      }
      if (fade) c = c.faded(s.opacity);
      v = {
          origin + (rotated ? rotate(v.pos, s.angle) : v.pos), {v.uv.x * uv_scale.x, v.uv.y * uv_scale.y}, c};
    };
    // The quads' vertices are made where they land in the frame's mesh;
    // cropped ones are written packed, dropped ones not at all.
    const size_t nq = rm.quads.size(), nl = rm.lines.vertices.size();
    const uint32_t base = uint32_t(out.vertices.size());
    const size_t index_start = out.indices.size();
    reserve_more(out.vertices, 4 * nq + nl);
    reserve_more(out.indices, 6 * nq + rm.lines.indices.size());
    out.vertices.resize(base + 4 * nq + nl);
    out.indices.resize(index_start + 6 * nq + rm.lines.indices.size());
    MeshVertex* dst = out.vertices.data() + base;
    uint32_t* idx = out.indices.data() + index_start;
    uint32_t v = base;
    // Without rotation, fading or an override colour a corner only moves.
    const bool moves_only = plain && !rotated;
    const bool crop_quads = crop_ && !rotated;
    // Nothing in a row the crop holds whole is dropped; its bounds leave out
    // NaN corners, so each quad is still tested for being held.
    const bool row_held = crop_quads && crop_->holds_valid(row_rect);
    const CropSides sides = crop_quads ? CropSides(*crop_) : CropSides();
    const PaintColor fallback = s.fallback_color;
    // What became of a quad the crop does not hold: false when it is
    // dropped or cannot be cut exactly (then `crop_refused_` is set).
    auto kept = [&](CropFate fate) {
      crop_refused_ = fate == CropFate::Refuse;
      return fate == CropFate::Keep;
    };
    for (size_t k = 0; k < nq; ++k) {
      const RowQuad& q = rm.quads[k];
      // Made where it lands: a dropped quad is overwritten by the next.
      if (moves_only) {
        const float x[4] = {origin.x + q.top_left_x, origin.x + q.top_right_x, origin.x + q.bottom_left_x,
                            origin.x + q.bottom_right_x};
        const float y0 = origin.y + q.top, y1 = origin.y + q.bottom;
        bool held = true;
        if (crop_quads) {
          // What the crop would drop whole, the tail of a long cell text,
          // is dropped before anything is made of it.
          if (!row_held && sides.drops(x, y0, y1)) continue;
          held = sides.holds(x, y0, y1);
        }
        const float u0 = float(q.min_texel[0]) * uv_scale.x, v0 = float(q.min_texel[1]) * uv_scale.y;
        const float u1 = float(q.max_texel[0]) * uv_scale.x, v1 = float(q.max_texel[1]) * uv_scale.y;
        const PaintColor c = q.color == placeholder ? fallback : q.color;
        dst[0] = {{x[0], y0}, {u0, v0}, c};
        dst[1] = {{x[1], y0}, {u1, v0}, c};
        dst[2] = {{x[2], y1}, {u0, v1}, c};
        dst[3] = {{x[3], y1}, {u1, v1}, c};
        if (!held) {
          // Such a quad is upright when it does not lean: one colour, its
          // texture coordinates along its sides.
          const bool upright = x[0] == x[2] && x[1] == x[3] && x[0] <= x[1] && y0 <= y1;
          if (!kept(upright ? crop_upright_quad(*crop_, dst) : crop_quad(*crop_, dst))) {
            if (crop_refused_) return;
            continue;
          }
        }
      } else {
        q.corners(dst);
        for (int j = 0; j < 4; ++j) place(dst[j], k >= glyphs_from);
        if (crop_quads && !crop_->holds(dst) && !kept(crop_quad(*crop_, dst))) {
          if (crop_refused_) return;
          continue;
        }
      }
      dst += 4;
      write_quad_indices(idx, v);
      idx += 6;
      v += 4;
    }
    const size_t lines_start = size_t(idx - out.indices.data());
    for (const MeshVertex& line_vertex : rm.lines.vertices) {
      *dst = line_vertex;
      place(*dst++, false);
    }
    for (uint32_t i : rm.lines.indices) *idx++ = v + i;
    out.indices.resize(size_t(idx - out.indices.data()));
    out.vertices.resize(size_t(dst - out.vertices.data()));
    // Rotated quads and the lines are cropped as triangles.
    if (crop_ && (rotated || !rm.lines.is_empty()) &&
        !crop_triangles(out, rotated ? index_start : lines_start, *crop_)) {
      crop_refused_ = true;
      return;
    }
    if (!s.underline.is_empty()) {
      const size_t line_start = out.indices.size();
      segment_to_mesh({row_rect.min.x, row_rect.max.y}, row_rect.max, s.underline, out);
      if (crop_ && !crop_triangles(out, line_start, *crop_)) {
        crop_refused_ = true;
        return;
      }
    }
  }
}

}  // namespace painter
