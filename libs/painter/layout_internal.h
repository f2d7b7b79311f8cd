#pragma once

// Stages of layout_text shared between its source files.

#include <span>
#include <vector>

#include "painter/font_system.h"
#include "painter/galley.h"
#include "painter/pixel_round.h"

namespace painter::layout_detail {

struct UvRect {
  Vec2 offset;  // of the glyph image relative to the glyph's pen position
  Vec2 size;    // in points; zero for invisible glyphs
  uint16_t min_texel[2] = {0, 0};
  uint16_t max_texel[2] = {0, 0};
  // Whether the atlas holds an image of the glyph to draw.
  bool has_texels() const { return !(min_texel[0] == max_texel[0] && min_texel[1] == max_texel[1]); }
};

// What layout needs of a glyph beyond what its galley keeps: its atlas
// image, its span and the metrics that place it vertically in its row.
struct LayoutGlyph {
  PlacedGlyph placed;
  UvRect uv_rect;
  uint32_t span_index = 0;
  float line_height = 0;
  float font_ascent = 0;  // of its span's font: every face of a span shares its baseline
  uint8_t level = 0;      // bidirectional: odd reads right to left
  // The first glyph of a shaped cluster: a row is reordered cluster by cluster.
  bool cluster_start = true;
};

// All glyphs of a text while it is laid out, paragraph after paragraph;
// paragraphs and rows are ranges of it.
using LayoutGlyphs = std::vector<LayoutGlyph>;

struct GlyphRange {
  size_t begin = 0, end = 0;
  bool empty() const { return begin == end; }
  size_t size() const { return end - begin; }
};

struct LayoutParagraph {
  GlyphRange glyphs;
  float pen = 0;  // physical pixels
  uint32_t first_span = 0;
  float empty_height = 0;
  bool has_cluster = false;
};

// A row while layout still changes it.
struct RowBuild {
  GlyphRange glyphs;
  uint32_t first_span = 0;
  Vec2 size;
  Vec2 pos;
  bool newline_after = false;
};

struct LayoutContext {
  FontSystem& fonts;
  float ppp;
  const TextJob& job;
  LayoutGlyphs& glyphs;
  float round_px(float v) const { return snap_to_pixel_edge(v, ppp); }
  std::span<LayoutGlyph> glyphs_of(GlyphRange r) const { return {glyphs.data() + r.begin, r.size()}; }
};

bool is_white_space(char32_t c);
// Fills g in place: a glyph is written where it is kept, not copied there.
void set_layout_glyph(LayoutGlyph& g, char32_t c, float x, float advance, uint32_t span_index,
                      float line_height, const ScaledMetrics& span_metrics, const AtlasGlyph& atlas_glyph);
// Rows from paragraphs, with elision, alignment and stacking, into `rows`
// (cleared first); sets *elided.
void break_rows(LayoutContext& ctx, std::vector<LayoutParagraph>& paragraphs, bool& elided,
                std::vector<RowBuild>& rows);
// Places the clusters of a row that holds right-to-left text in their visual
// order; the glyphs stay in logical order, so that carets count characters.
void reorder_row_visually(const LayoutContext& ctx, RowBuild& row);
// The row's drawing; records each glyph's first quad.
void build_row_mesh(const LayoutContext& ctx, std::span<LayoutGlyph> glyphs, RowMesh& mesh);

}  // namespace painter::layout_detail
