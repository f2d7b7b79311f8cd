// Row breaking at the places the shared break rule allows, the row limit
// and elision, horizontal alignment and justification, and row stacking.

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

#include "core/row_breaks.h"
#include "core/unicode_text.h"
#include "painter/layout.h"
#include "painter/layout_internal.h"
#include "shaping/bidi_levels.h"

namespace painter::layout_detail {

bool is_white_space(char32_t c) { return core::is_unicode_space(c); }

namespace {

// Stands in for a row's y position until stack_rows fills it in.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

RowBuild make_row(GlyphRange glyphs, Vec2 size, uint32_t first_span, Vec2 pos) {
  RowBuild r;
  r.glyphs = glyphs;
  r.size = size;
  r.first_span = first_span;
  r.pos = pos;
  return r;
}

// Each glyph goes to one row, so rows shift their glyphs in place.
void break_paragraph(const LayoutContext& ctx, LayoutParagraph& p, float W, std::vector<RowBuild>& rows,
                     bool& elided) {
  const WrapSettings& wrap = ctx.job.wrap;
  std::span<LayoutGlyph> g = ctx.glyphs_of(p.glyphs);
  // Row ranges index the shared glyph list, while s and i count from the paragraph's first glyph.
  const size_t base = p.glyphs.begin;
  size_t n = g.size(), s = 0;
  float row_start_x = 0, indentation = g[0].placed.pos.x;
  core::RowBreakCandidates cand;
  for (size_t i = 0; i < n; ++i) {
    if (rows.size() >= wrap.row_limit) {
      elided = true;
      break;
    }
    // Positions count from the paragraph's start, so row_start_x is taken off first. Glyph i is
    // recorded as a candidate only after this test, so an overflow breaks at an earlier glyph;
    // with no candidate the row simply runs past W.
    if (g[i].placed.pos.x + g[i].placed.advance - row_start_x > W) {
      std::optional<size_t> j = cand.best(wrap.break_in_words);
      // With an indent and no good break yet, an empty row is emitted and the pending text moves
      // to the next one, where the indent no longer uses up room. Zeroing the indent makes this
      // happen at most once.
      if (indentation > 0 && !cand.has_good(wrap.break_in_words)) {
        rows.push_back(make_row({base + s, base + s}, {0, 0}, p.first_span, {0, kNaN}));
        row_start_x += indentation;
        indentation = 0;
      } else if (j) {
        // The row includes glyph *j: with s = 0 and *j = 4 it holds glyphs 0 to 4, and the next
        // row begins at 5.
        std::span<LayoutGlyph> row = g.subspan(s, *j + 1 - s);
        for (LayoutGlyph& x : row) x.placed.pos.x -= row_start_x;
        Vec2 size{row.back().placed.pos.x + row.back().placed.advance, 0};
        uint32_t span = row.front().span_index;
        rows.push_back(make_row({base + s, base + *j + 1}, size, span, {0, kNaN}));
        s = *j + 1;
        row_start_x = s < n ? g[s].placed.pos.x : row_start_x;
        cand.forget_before(s);
      }
    }
    cand.record(i, g[i].placed.ch, i + 1 < n ? std::optional(g[i + 1].placed.ch) : std::nullopt);
  }
  if (s < n) {
    if (rows.size() >= wrap.row_limit) {
      elided = true;
      return;
    }
    // The final row's glyphs are shifted to begin at 0 and the offset that is left becomes the
    // row's x: for a paragraph indented by 12 that was never broken, that is 12.
    float min_x = g[s].placed.pos.x - row_start_x;
    float max_x = g[n - 1].placed.pos.x + g[n - 1].placed.advance - row_start_x;
    for (LayoutGlyph& x : g.subspan(s)) x.placed.pos.x -= row_start_x + min_x;
    uint32_t span = g[s].span_index;
    rows.push_back(make_row({base + s, base + n}, {max_x - min_x, 0}, span, {min_x, 0}));
  }
}

// The row is the last, so the glyphs past its end belong to no row and
// the elision character may take the place of the first of them.
void elide_last_row(LayoutContext& ctx, RowBuild& r, float W) {
  LayoutGlyphs& glyphs = ctx.glyphs;
  if (ctx.job.wrap.elision_char) {
    char32_t e = *ctx.job.wrap.elision_char;
    uint32_t k = r.glyphs.empty() ? r.first_span : glyphs[r.glyphs.end - 1].span_index;
    // Tries the mark after the row's last glyph and drops glyphs until it fits: with W = 100, no
    // letter spacing and a mark 8 wide, a glyph ending at 96 goes and one ending at 90 stays. An
    // emptied row takes the mark whatever its width, so the loop ends.
    for (;;) {
      const TextSpan& S = ctx.job.spans[k];
      FamilyFonts& family = ctx.fonts.family(S.format.font.family);
      LoadedFace* face = ctx.fonts.face(ctx.fonts.face_for_char(family, e));
      ScaledMetrics G =
          face ? face->scaled_metrics(ctx.ppp, S.format.font.size, S.format.variations) : ScaledMetrics{};
      ResolvedGlyph rg = ctx.fonts.family_glyph(family, e, G);
      float a = rg.advance * G.pixel_scale / ctx.ppp;
      float x = 0;
      if (!r.glyphs.empty()) {
        const LayoutGlyph& last = glyphs[r.glyphs.end - 1];
        x = last.placed.pos.x + last.placed.advance + S.format.letter_spacing;
        if (!(x + a <= W)) {
          k = last.span_index;
          --r.glyphs.end;
          continue;
        }
      }
      ScaledMetrics span_metrics =
          ctx.fonts.scaled_metrics(family, ctx.ppp, S.format.font.size, S.format.variations);
      AtlasGlyph atlas_glyph;
      int32_t px = 0;
      if (face)
        std::tie(atlas_glyph, px) =
            face->rasterize(ctx.fonts.atlas(), G, rg.has_glyph ? rg.glyph : 0, x * ctx.ppp, is_cjk_char(e));
      float line_height = S.format.row_height ? *S.format.row_height : span_metrics.row_height;
      LayoutGlyph& g = r.glyphs.end == glyphs.size() ? glyphs.emplace_back() : glyphs[r.glyphs.end];
      // The elision mark reads in the direction of the text it ends.
      const uint8_t level = r.glyphs.empty() ? 0 : glyphs[r.glyphs.end - 1].level;
      set_layout_glyph(g, e, float(px) / ctx.ppp, a, k, line_height, span_metrics, atlas_glyph);
      g.level = level;
      g.placed.right_to_left = level & 1;
      ++r.glyphs.end;
      break;
    }
  }
  if (!r.glyphs.empty()) {
    const PlacedGlyph& last = glyphs[r.glyphs.end - 1].placed;
    r.size.x = last.pos.x + last.advance;
  }
}

void align_rows(const LayoutContext& ctx, std::vector<RowBuild>& rows) {
  const TextJob& job = ctx.job;
  bool justify_any = job.justified && std::isfinite(job.wrap.width);
  if (!justify_any && job.align == AxisAlign::Start) return;
  for (size_t i = 0; i < rows.size(); ++i) {
    RowBuild& r = rows[i];
    std::span<LayoutGlyph> g = ctx.glyphs_of(r.glyphs);
    if (g.empty()) continue;
    // The last row and rows ended by a newline keep their natural width.
    bool justify = justify_any && i + 1 != rows.size() && !r.newline_after;
    size_t first = 0, last = g.size();
    while (first < g.size() && is_white_space(g[first].placed.ch)) ++first;
    if (first == g.size()) {
      first = 0;
    } else if (!job.keep_trailing_spaces) {
      while (last > first && is_white_space(g[last - 1].placed.ch)) --last;
    }
    size_t m = std::max<size_t>(1, last - first);
    float min_x = g[first].placed.pos.x;
    float w = g[last - 1].placed.pos.x + g[last - 1].placed.advance - min_x;
    float t = justify && m >= 2 ? job.wrap.width : w;
    // Rows are placed around x = 0: a centred row 100 wide runs from -50 to 50, an end-aligned one
    // from -100 to 0.
    float left = job.align == AxisAlign::Start ? 0 : job.align == AxisAlign::Center ? -0.5f * t : -t;
    float right = job.align == AxisAlign::Start ? t : job.align == AxisAlign::Center ? 0.5f * t : 0;
    float e_g = m == 1 ? 0 : fmax_f((t - w) / float(m - 1), 0.f);
    float e_s = 0;
    size_t spaces = 0;
    for (size_t k = first; k < last; ++k)
      if (is_white_space(g[k].placed.ch)) ++spaces;
    // With spaces present, the gap after each glyph is cut to whole pixels and the spaces share
    // the rest. At one pixel per point, 25 extra over 11 glyphs with 2 spaces gives 2.5, cut to 2,
    // and each space adds (25 - 20) / 2 = 2.5.
    if (spaces > 0 && spaces < m) {
      e_g = std::floor(e_g * ctx.ppp) / ctx.ppp;
      e_s = (t - w - float(m - 1) * e_g) / float(spaces);
    }
    r.pos.x = ctx.round_px(left);
    float d = -min_x - float(first) * e_g;
    for (LayoutGlyph& x : g) {
      x.placed.pos.x = ctx.round_px(x.placed.pos.x + d);
      d += e_g;
      if (is_white_space(x.placed.ch)) d += e_s;
    }
    r.size.x = right - left;
  }
}

void reorder_rows(const LayoutContext& ctx, std::vector<RowBuild>& rows) {
  for (RowBuild& r : rows) {
    std::span<LayoutGlyph> g = ctx.glyphs_of(r.glyphs);
    if (std::any_of(g.begin(), g.end(), [](const LayoutGlyph& x) { return x.level != 0; }))
      reorder_row_visually(ctx, r);
  }
}

void stack_rows(const LayoutContext& ctx, std::vector<RowBuild>& rows) {
  float y = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    RowBuild& r = rows[i];
    std::span<LayoutGlyph> glyphs = ctx.glyphs_of(r.glyphs);
    float h = i == 0 ? ctx.job.first_row_height_min : 0;
    // NaN heights are skipped, so the row takes the greatest known height, or keeps its starting
    // value if there is none.
    if (!std::isnan(r.size.y)) h = fmax_f(h, r.size.y);
    for (const LayoutGlyph& g : glyphs)
      if (!std::isnan(g.line_height)) h = fmax_f(h, g.line_height);
    h = ctx.round_px(h);
    r.pos.y = y;
    for (LayoutGlyph& g : glyphs) {
      AxisAlign va = ctx.job.spans[g.span_index].format.vertical_align;
      // The share of the spare height put above a smaller glyph: a line height of 10 in a row of
      // 20 moves down 5 when centred and 10 at the end.
      float f = va == AxisAlign::Start ? 0 : va == AxisAlign::Center ? 0.5f : 1;
      g.placed.pos.y = ctx.round_px(g.font_ascent + f * (h - g.line_height));
    }
    r.size.y = h;
    y = ctx.round_px(y + h);
  }
}

}  // namespace

// Moves each cluster as a block to its place in visual order, starting from the leftmost cluster's
// x. Two level 1 clusters at 0 and 10, 10 and 6 wide, come out swapped: the second moves to 0 and
// the first to 6.
void reorder_row_visually(const LayoutContext& ctx, RowBuild& row) {
  std::span<LayoutGlyph> g = ctx.glyphs_of(row.glyphs);
  // Clusters in logical order: where each begins and how much room it takes
  // up to the next one (its share of any spacing or justification gap).
  struct Cluster {
    size_t first, end;
    float x, width;
  };
  thread_local std::vector<Cluster> clusters;
  thread_local std::vector<uint8_t> levels;
  thread_local std::vector<int32_t> order;
  clusters.clear();
  levels.clear();
  float right = -std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < g.size(); ++i) {
    right = fmax_f(right, g[i].placed.pos.x + g[i].placed.advance);
    // Glyphs inside a cluster only extend the right edge; the first glyph opens a cluster even
    // without the flag.
    if (i > 0 && !g[i].cluster_start) continue;
    if (!clusters.empty()) clusters.back().end = i;
    clusters.push_back({i, g.size(), g[i].placed.pos.x, 0});
    levels.push_back(g[i].level);
  }
  if (clusters.empty()) return;
  float pen = clusters.front().x;
  for (size_t k = 0; k + 1 < clusters.size(); ++k) {
    clusters[k].width = fmax_f(clusters[k + 1].x - clusters[k].x, 0.f);
    pen = fmin_f(pen, clusters[k + 1].x);
  }
  clusters.back().width = fmax_f(right - clusters.back().x, 0.f);
  shaping::visual_order(levels, order);
  for (int32_t logical : order) {
    const Cluster& c = clusters[size_t(logical)];
    // Only the shift is rounded; pen advances by the unrounded widths, so rounding does not build
    // up along the row.
    const float shift = ctx.round_px(pen - c.x);
    for (size_t i = c.first; i < c.end; ++i) g[i].placed.pos.x += shift;
    pen += c.width;
  }
}

void break_rows(LayoutContext& ctx, std::vector<LayoutParagraph>& paragraphs, bool& elided,
                std::vector<RowBuild>& rows) {
  const TextJob& job = ctx.job;
  // Text snapped to the grid gets half a point of slack before it counts as too wide.
  float W = job.wrap.width + (job.snap_to_ui_grid ? 0.5f : 0);
  rows.clear();
  size_t N = paragraphs.size();
  for (size_t i = 0; i < N; ++i) {
    LayoutParagraph& p = paragraphs[i];
    bool last_paragraph = i + 1 == N;
    if (rows.size() >= job.wrap.row_limit) {
      elided = true;
      break;
    }
    if (p.glyphs.empty()) {
      rows.push_back(make_row(p.glyphs, {0, p.empty_height}, p.first_span, {0, kNaN}));
      rows.back().newline_after = !last_paragraph;
    } else if (p.pen / ctx.ppp <= W) {
      // The pen is in pixels, W in points.
      float width = p.pen / ctx.ppp;
      rows.push_back(make_row(p.glyphs, {width, 0}, p.first_span, {0, kNaN}));
      rows.back().newline_after = !last_paragraph;
    } else {
      break_paragraph(ctx, p, W, rows, elided);
      if (!rows.empty()) rows.back().newline_after = !last_paragraph;
    }
  }
  // The order matters: the mark changes the last row's width, which alignment measures; alignment
  // reads glyphs in logical order, so it comes before the reordering; stacking comes after the
  // mark so that the mark's line height counts.
  if (elided && !rows.empty()) elide_last_row(ctx, rows.back(), W);
  align_rows(ctx, rows);
  reorder_rows(ctx, rows);
  stack_rows(ctx, rows);
}

}  // namespace painter::layout_detail
