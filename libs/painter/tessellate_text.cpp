// Positioned text galleys: each row's ready-made mesh copied into the frame's
// mesh, moved into place, and cropped to the text's clip when it shares a
// mesh drawn under another one.

#include "painter/log.h"
#include "painter/tessellator.h"

namespace painter {

namespace {

// Whether the row's mesh keeps the promise of `RowMesh::quads`: the quads
// fit, and the triangles after them use only the vertices after them, so the
// quads may be dropped without renumbering what follows out of range.
bool row_quads_usable(const RowMesh& rm) {
  const size_t q4 = 4 * rm.quads, n = rm.mesh.vertices.size();
  if (rm.quads == 0 || q4 > n || 6 * rm.quads > rm.mesh.indices.size()) return false;
  for (size_t j = 6 * rm.quads; j < rm.mesh.indices.size(); ++j)
    if (rm.mesh.indices[j] < q4 || rm.mesh.indices[j] >= n) return false;
  return true;
}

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
    const Mesh& rm = row.mesh.mesh;
    if (rm.is_empty()) continue;
    Vec2 origin = pos + (rotated ? rotate(placement.pos, s.angle) : placement.pos);
    Rect row_rect = row.mesh.mesh_bounds;
    if (rotated) row_rect = row_rect.rotated_bounds(s.angle, {0, 0});
    row_rect = row_rect.translate(origin);
    if (config_.cull_offscreen && !row_rect.touches(clip_)) continue;
    auto [glyph_start, glyph_end] = row.mesh.glyph_vertices;
    auto place = [&](MeshVertex& v, size_t i) {
      PaintColor c = v.color;
      if (s.override_color) {
        if (i >= glyph_start && i < glyph_end) c = *s.override_color;
      } else if (c == placeholder) {
        c = s.fallback_color;
      }
      if (fade) c = c.faded(s.opacity);
      v = {origin + (rotated ? rotate(v.pos, s.angle) : v.pos), {v.uv.x * uv_scale.x, v.uv.y * uv_scale.y}, c};
    };
    // Without rotation, fading or an override colour, a vertex only moves.
    auto place_plain = [&](MeshVertex& v) {
      v.pos = origin + v.pos;
      v.uv = {v.uv.x * uv_scale.x, v.uv.y * uv_scale.y};
      if (v.color == placeholder) v.color = s.fallback_color;
    };
    const uint32_t base = uint32_t(out.vertices.size());
    const size_t index_start = out.indices.size();
    const size_t n = rm.vertices.size();
    if (crop_ && !rotated && row_quads_usable(row.mesh)) {
      // One pass from the row to the frame's mesh: each quad is moved into
      // place, cropped, and written packed unless dropped; the triangles
      // after the quads follow, renumbered.
      reserve_more(out.vertices, n);
      reserve_more(out.indices, rm.indices.size());
      out.vertices.resize(base + n);
      out.indices.resize(index_start + rm.indices.size());
      const MeshVertex* src = rm.vertices.data();
      MeshVertex* dst = out.vertices.data() + base;
      uint32_t* idx = out.indices.data() + index_start;
      const size_t quads = row.mesh.quads, q4 = 4 * quads;
      uint32_t kept = 0;
      for (size_t k = 0; k < quads; ++k) {
        MeshVertex q[4] = {src[4 * k], src[4 * k + 1], src[4 * k + 2], src[4 * k + 3]};
        if (plain) {
          for (MeshVertex& v : q) place_plain(v);
        } else {
          for (size_t j = 0; j < 4; ++j) place(q[j], 4 * k + j);
        }
        const CropFate fate = crop_->holds(q) ? CropFate::Keep : crop_quad(*crop_, q);
        if (fate == CropFate::Refuse) {
          crop_refused_ = true;
          return;
        }
        if (fate == CropFate::Drop) continue;
        for (size_t j = 0; j < 4; ++j) dst[4 * kept + j] = q[j];
        const uint32_t v = base + 4 * kept;
        for (uint32_t d : {0u, 1u, 2u, 2u, 1u, 3u}) *idx++ = v + d;
        ++kept;
      }
      const uint32_t shift = uint32_t(q4) - 4 * kept;
      for (size_t i = q4; i < n; ++i) {
        MeshVertex v = src[i];
        place(v, i);
        dst[i - shift] = v;
      }
      const size_t rest_start = size_t(idx - out.indices.data());
      for (size_t j = 6 * quads; j < rm.indices.size(); ++j) *idx++ = base + rm.indices[j] - shift;
      out.indices.resize(size_t(idx - out.indices.data()));
      out.vertices.resize(base + n - shift);
      if (!crop_triangles(out, rest_start, *crop_)) {
        crop_refused_ = true;
        return;
      }
    } else {
      // Copy the row's mesh as it is, then move it into place where it
      // landed: the copy is a plain memory copy and the pass over it stays
      // in cache.
      out.indices.insert(out.indices.end(), rm.indices.begin(), rm.indices.end());
      out.vertices.insert(out.vertices.end(), rm.vertices.begin(), rm.vertices.end());
      MeshVertex* dst = out.vertices.data() + base;
      for (uint32_t *i = out.indices.data() + index_start, *e = out.indices.data() + out.indices.size(); i != e;
           ++i)
        *i += base;
      if (!rotated && plain) {
        for (size_t i = 0; i < n; ++i) place_plain(dst[i]);
      } else {
        for (size_t i = 0; i < n; ++i) place(dst[i], i);
      }
      if (crop_ && !crop_triangles(out, index_start, *crop_)) {
        crop_refused_ = true;
        return;
      }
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
