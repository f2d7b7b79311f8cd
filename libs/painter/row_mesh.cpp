// Row meshes: background rectangles and glyph quads as compact records, and
// decoration lines as triangles, in the row's own coordinates.

#include <optional>

#include "painter/layout_internal.h"
#include "painter/path.h"

namespace painter::layout_detail {
namespace {

RowQuad upright_quad(const Rect& r, PaintColor color) {
  RowQuad q;
  q.top_left_x = q.bottom_left_x = r.min.x;
  q.top_right_x = q.bottom_right_x = r.max.x;
  q.top = r.min.y;
  q.bottom = r.max.y;
  q.color = color;
  return q;
}

struct GlyphBox {
  float left, top, right, bottom;
};

// The glyph's position is taken as a baseline point: the top is the ascent above it, and the
// height is the line's, not the ink's. With pos.y 20, font_ascent 12 and line_height 16 the box
// runs from 8 to 24.
GlyphBox glyph_box(const LayoutGlyph& g) {
  float top = g.placed.pos.y - g.font_ascent;
  return {g.placed.pos.x, top, g.placed.pos.x + g.placed.advance, top + g.line_height};
}

// Merges neighbouring glyphs into one rectangle while background colour, margin, top and bottom
// all match. Values are compared, not span indices, so adjoining spans with equal backgrounds
// share a quad.
void add_backgrounds(const LayoutContext& ctx, std::span<const LayoutGlyph> glyphs, std::vector<RowQuad>& quads) {
  struct Run {
    PaintColor color;
    float left, top, bottom, margin;
  };
  std::optional<Run> open;
  float prev_right = 0;
  auto close = [&](float x) {
    if (!open) return;
    Rect r{{open->left, open->top}, {x, open->bottom}};
    // The margin goes on before rounding, so the final edges are the rounded ones. With no margin,
    // two runs that meet at one x round it alike and leave no gap.
    r = r.expand(open->margin);
    r = {{ctx.round_px(r.min.x), ctx.round_px(r.min.y)}, {ctx.round_px(r.max.x), ctx.round_px(r.max.y)}};
    quads.push_back(upright_quad(r, open->color));
    open.reset();
  };
  for (const LayoutGlyph& g : glyphs) {
    const SpanFormat& f = ctx.job.spans[g.span_index].format;
    GlyphBox b = glyph_box(g);
    if (f.background.is_transparent()) {
      close(prev_right);
    } else if (!(open && open->color == f.background && open->top == b.top && open->bottom == b.bottom &&
                 open->margin == f.background_margin)) {
      // The old run ends at the previous glyph's right edge and has to be written before `open` is
      // replaced. close does nothing when no run is open.
      close(prev_right);
      open = Run{f.background, b.left, b.top, b.bottom, f.background_margin};
    }
    prev_right = b.right;
  }
  close(prev_right);
}

void add_lines(const LayoutContext& ctx, std::span<const LayoutGlyph> glyphs, Mesh& mesh, bool underline) {
  struct Line {
    LineStyle style;
    float x, y;
  };
  std::optional<Line> open;
  float prev_right = 0;
  Path path;
  const PixelSnap snap(ctx.ppp);
  auto close = [&](float x) {
    if (!open) return;
    path.clear();
    outline_segment(path, {open->x, open->y}, {x, open->y});
    PathLineStyle style{open->style.width, StrokeColor(open->style.color), StrokePlacement::Middle};
    stroke_with_fill(1 / ctx.ppp, path, false, style, PaintColor::transparent(), mesh);
    open.reset();
  };
  for (const LayoutGlyph& g : glyphs) {
    const SpanFormat& f = ctx.job.spans[g.span_index].format;
    const LineStyle& L = underline ? f.underline : f.strikethrough;
    GlyphBox b = glyph_box(g);
    float y = underline ? b.bottom : (b.top + b.bottom) / 2;
    // Snapped before the comparison below, so glyphs whose heights differ slightly but snap to one
    // y stay in one line.
    y = snap.centres_line(L.width) ? snap.centre(y) : snap.edge(y);
    if (L.is_empty()) {
      close(prev_right);
    } else if (!(open && open->style.width == L.width && open->style.color == L.color && open->y == y)) {
      close(prev_right);
      open = Line{L, g.placed.pos.x, y};
    }
    prev_right = g.placed.pos.x + g.placed.advance;
  }
  close(prev_right);
}

}  // namespace

void build_row_mesh(const LayoutContext& ctx, std::span<LayoutGlyph> glyphs, RowMesh& rm) {
  rm = RowMesh{};
  if (!glyphs.empty()) {
    // These flags cover the whole job, not this row. They only save a pass over the glyphs, as the
    // helpers test each glyph again.
    bool any_background = false, any_underline = false, any_strike = false;
    for (const TextSpan& s : ctx.job.spans) {
      any_background |= !s.format.background.is_transparent();
      any_underline |= s.format.underline.width != 0 || !s.format.underline.color.is_transparent();
      any_strike |= s.format.strikethrough.width != 0 || !s.format.strikethrough.color.is_transparent();
    }
    if (any_background) add_backgrounds(ctx, glyphs, rm.quads);
    // Quads before this index are backgrounds. text_to_mesh relies on the split to give an
    // override colour to the glyphs alone.
    rm.first_glyph_quad = rm.quads.size();
    // Glyph quads are written in place: count the visible glyphs first.
    size_t visible = 0;
    for (const LayoutGlyph& g : glyphs) visible += g.uv_rect.has_texels();
    const size_t q0 = rm.quads.size();
    rm.quads.resize(q0 + visible);
    // Holds only while quads is not resized again, so the backgrounds must be in before this
    // point.
    RowQuad* out = rm.quads.data() + q0;
    uint32_t k = uint32_t(q0);
    // Bounds grow quad by quad, backgrounds first, as each glyph quad is written.
    Rect bounds = Rect::nothing();
    auto extend = [&bounds](const RowQuad& q) {
      bounds.extend_with({q.top_left_x, q.top});
      bounds.extend_with({q.top_right_x, q.top});
      bounds.extend_with({q.bottom_left_x, q.bottom});
      bounds.extend_with({q.bottom_right_x, q.bottom});
    };
    for (size_t i = 0; i < q0; ++i) extend(rm.quads[i]);
    for (LayoutGlyph& g : glyphs) {
      // Set before the texel test, so a glyph without a quad gets the index of the next visible
      // one's. After two background quads, a letter, a space and a letter get 2, 3 and 3.
      g.placed.first_quad = k;
      const UvRect& uv = g.uv_rect;
      if (!uv.has_texels()) continue;
      const SpanFormat& f = ctx.job.spans[g.span_index].format;
      Vec2 tl{ctx.round_px(g.placed.pos.x + uv.offset.x), ctx.round_px(g.placed.pos.y + uv.offset.y)};
      Vec2 br = tl + uv.size;
      // Italics shift the top edge alone: a quad 12 high leans 3 to the right.
      float lean = f.italic ? uv.size.y / 4 : 0;
      RowQuad& q = *out++;
      q.top_left_x = tl.x + lean;
      q.top_right_x = br.x + lean;
      q.bottom_left_x = tl.x;
      q.bottom_right_x = br.x;
      q.top = tl.y;
      q.bottom = br.y;
      q.min_texel[0] = uv.min_texel[0];
      q.min_texel[1] = uv.min_texel[1];
      q.max_texel[0] = uv.max_texel[0];
      q.max_texel[1] = uv.max_texel[1];
      q.color = f.color;
      extend(q);
      ++k;
    }
    if (any_underline) add_lines(ctx, glyphs, rm.lines, true);
    if (any_strike) add_lines(ctx, glyphs, rm.lines, false);
    // text_to_mesh culls the row by these bounds, so the decoration lines have to be counted as
    // well as the quads.
    rm.mesh_bounds = bounds.union_with(rm.lines.bounds());
  }
}

}  // namespace painter::layout_detail
