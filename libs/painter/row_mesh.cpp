// Row meshes: background rectangles, glyph quads and decoration lines in the
// row's own coordinates, with texel coordinates into the atlas.

#include <cmath>
#include <optional>

#include "painter/layout_internal.h"
#include "painter/path.h"

namespace painter::layout_detail {
namespace {

void add_quad(Mesh& mesh, Vec2 tl, Vec2 tr, Vec2 bl, Vec2 br, Rect uv, PaintColor color) {
  uint32_t v = uint32_t(mesh.vertices.size());
  reserve_more(mesh.vertices, 4);
  reserve_more(mesh.indices, 6);
  mesh.vertices.insert(mesh.vertices.end(),
                       {MeshVertex{tl, uv.min, color}, MeshVertex{tr, {uv.max.x, uv.min.y}, color},
                        MeshVertex{bl, {uv.min.x, uv.max.y}, color}, MeshVertex{br, uv.max, color}});
  mesh.indices.insert(mesh.indices.end(), {v, v + 1, v + 2, v + 2, v + 1, v + 3});
}

struct GlyphBox {
  float left, top, right, bottom;
};

GlyphBox glyph_box(const PlacedGlyph& g) {
  float top = g.pos.y - g.font_ascent;
  return {g.pos.x, top, g.pos.x + g.advance, top + g.line_height};
}

void add_backgrounds(const LayoutContext& ctx, GalleyRow& row, Mesh& mesh) {
  struct Run {
    PaintColor color;
    float left, top, bottom, margin;
  };
  std::optional<Run> open;
  float prev_right = 0;
  auto close = [&](float x) {
    if (!open) return;
    Rect r{{open->left, open->top}, {x, open->bottom}};
    r = r.expand(open->margin);
    r = {{ctx.round_px(r.min.x), ctx.round_px(r.min.y)}, {ctx.round_px(r.max.x), ctx.round_px(r.max.y)}};
    add_quad(mesh, r.min, {r.max.x, r.min.y}, {r.min.x, r.max.y}, r.max, Rect{}, open->color);
    open.reset();
  };
  for (const PlacedGlyph& g : row.glyphs) {
    const SpanFormat& f = ctx.job.spans[g.span_index].format;
    GlyphBox b = glyph_box(g);
    if (f.background.is_transparent()) {
      close(prev_right);
    } else if (!(open && open->color == f.background && open->top == b.top && open->bottom == b.bottom &&
                 open->margin == f.background_margin)) {
      close(prev_right);
      open = Run{f.background, b.left, b.top, b.bottom, f.background_margin};
    }
    prev_right = b.right;
  }
  close(prev_right);
}

void add_lines(const LayoutContext& ctx, GalleyRow& row, Mesh& mesh, bool underline) {
  struct Line {
    LineStyle style;
    float x, y;
  };
  std::optional<Line> open;
  float prev_right = 0;
  Path path;
  auto close = [&](float x) {
    if (!open) return;
    path.clear();
    outline_segment(path, {open->x, open->y}, {x, open->y});
    PathLineStyle style{open->style.width, StrokeColor(open->style.color), StrokePlacement::Middle};
    stroke_with_fill(1 / ctx.ppp, path, false, style, PaintColor::transparent(), mesh);
    open.reset();
  };
  for (const PlacedGlyph& g : row.glyphs) {
    const SpanFormat& f = ctx.job.spans[g.span_index].format;
    const LineStyle& L = underline ? f.underline : f.strikethrough;
    GlyphBox b = glyph_box(g);
    float y = underline ? b.bottom : (b.top + b.bottom) / 2;
    float k = L.width * ctx.ppp * 0.5f + 0.25f;
    if (L.width <= 1 / ctx.ppp || k - std::floor(k) > 0.5f)
      y = (std::round(y * ctx.ppp - 0.5f) + 0.5f) / ctx.ppp;
    else
      y = ctx.round_px(y);
    if (L.is_empty()) {
      close(prev_right);
    } else if (!(open && open->style.width == L.width && open->style.color == L.color && open->y == y)) {
      close(prev_right);
      open = Line{L, g.pos.x, y};
    }
    prev_right = g.pos.x + g.advance;
  }
  close(prev_right);
}

}  // namespace

void build_row_mesh(const LayoutContext& ctx, GalleyRow& row) {
  RowMesh& rm = row.mesh;
  rm = RowMesh{};
  if (!row.glyphs.empty()) {
    Mesh& mesh = rm.mesh;
    size_t n = row.glyphs.size();
    mesh.indices.reserve(6 * n);
    mesh.vertices.reserve(4 * n);
    bool any_background = false, any_underline = false, any_strike = false;
    for (const TextSpan& s : ctx.job.spans) {
      any_background |= !s.format.background.is_transparent();
      any_underline |= s.format.underline.width != 0 || !s.format.underline.color.is_transparent();
      any_strike |= s.format.strikethrough.width != 0 || !s.format.strikethrough.color.is_transparent();
    }
    if (any_background) add_backgrounds(ctx, row, mesh);
    rm.first_glyph_index = mesh.indices.size();
    rm.glyph_vertices.first = mesh.vertices.size();
    // Glyph quads are written in place: count the visible glyphs first.
    size_t visible = 0;
    for (const PlacedGlyph& g : row.glyphs)
      visible += !(g.uv_rect.min_texel[0] == g.uv_rect.max_texel[0] &&
                   g.uv_rect.min_texel[1] == g.uv_rect.max_texel[1]);
    const size_t v0 = mesh.vertices.size(), i0 = mesh.indices.size();
    mesh.vertices.resize(v0 + 4 * visible);
    mesh.indices.resize(i0 + 6 * visible);
    MeshVertex* vout = mesh.vertices.data() + v0;
    uint32_t* iout = mesh.indices.data() + i0;
    uint32_t v = uint32_t(v0);
    for (PlacedGlyph& g : row.glyphs) {
      g.first_vertex = v;
      const UvRect& uv = g.uv_rect;
      if (uv.min_texel[0] == uv.max_texel[0] && uv.min_texel[1] == uv.max_texel[1]) continue;
      const SpanFormat& f = ctx.job.spans[g.span_index].format;
      Vec2 tl{ctx.round_px(g.pos.x + uv.offset.x), ctx.round_px(g.pos.y + uv.offset.y)};
      Vec2 br = tl + uv.size;
      Vec2 t0{float(uv.min_texel[0]), float(uv.min_texel[1])},
          t1{float(uv.max_texel[0]), float(uv.max_texel[1])};
      float lean = f.italic ? uv.size.y / 4 : 0;
      *vout++ = {{tl.x + lean, tl.y}, t0, f.color};
      *vout++ = {{br.x + lean, tl.y}, {t1.x, t0.y}, f.color};
      *vout++ = {{tl.x, br.y}, {t0.x, t1.y}, f.color};
      *vout++ = {br, t1, f.color};
      for (uint32_t k : {0u, 1u, 2u, 2u, 1u, 3u}) *iout++ = v + k;
      v += 4;
    }
    rm.glyph_vertices.second = mesh.vertices.size();
    rm.quads = mesh.vertices.size() / 4;
    if (any_underline) add_lines(ctx, row, mesh, true);
    if (any_strike) add_lines(ctx, row, mesh, false);
    rm.mesh_bounds = mesh.bounds();
  }
  row.first_span = kNoSpan;
  for (PlacedGlyph& g : row.glyphs) g.span_index = kNoSpan;
}

}  // namespace painter::layout_detail
