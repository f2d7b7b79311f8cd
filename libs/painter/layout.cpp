// Placement: spans cut into paragraphs, grapheme clusters grouped into face
// runs, shaped, and placed glyph by glyph on one unbounded line each.

#include "painter/layout.h"

#include <hb.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

#include <cmath>

#include "core/unicode_text.h"
#include "painter/check.h"
#include "painter/layout_internal.h"
#include "painter/pixel_round.h"
#include "painter/text_hooks.h"
#include "shaping/bidi_levels.h"

namespace painter {

using layout_detail::LayoutContext;
using layout_detail::LayoutGlyph;
using layout_detail::LayoutParagraph;
using layout_detail::RowBuild;

namespace {

// An index past the end is not a boundary, and the range test runs before the byte is read. In
// "aé" (61 C3 A9) offsets 0, 1 and 3 pass, while 2 falls on a continuation byte, whose top two
// bits are 10.
bool is_char_boundary(std::string_view s, size_t i) {
  return i == 0 || i == s.size() || (i < s.size() && (uint8_t(s[i]) & 0xC0) != 0x80);
}

// run_step asks this about characters the run's face lacks, so that a mark without a glyph is not
// drawn as a fallback glyph of its own.
bool is_combining_mark(char32_t c) {
  int8_t t = u_charType(UChar32(c));
  return t == U_NON_SPACING_MARK || t == U_COMBINING_SPACING_MARK || t == U_ENCLOSING_MARK;
}

// True when every character is a grapheme cluster of its own but for CR LF:
// characters below the combining marks at U+0300 (none of them extends or
// prepends) and the unified CJK ideographs. Cell texts mostly are, and then
// need no break iterator.
bool every_char_stands_alone(std::string_view s) {
  // Malformed or truncated UTF-8 also ends in false, which sends the text to the break iterator.
  // An empty text gives true.
  for (size_t i = 0; i < s.size();) {
    uint8_t b = uint8_t(s[i]);
    if (b < 0x80) {
      ++i;
    } else if (b >= 0xC2 && b < 0xCC && i + 1 < s.size() && (uint8_t(s[i + 1]) & 0xC0) == 0x80) {
      i += 2;  // U+0080..U+02FF
    } else if (b >= 0xE4 && b <= 0xE9 && i + 2 < s.size() && (uint8_t(s[i + 1]) & 0xC0) == 0x80 &&
               (uint8_t(s[i + 2]) & 0xC0) == 0x80 && (b != 0xE4 || uint8_t(s[i + 1]) >= 0xB8)) {
      // Lead byte E4 also covers U+4000..U+4DFF, hence the test on its second byte: E4 B8 80 is
      // U+4E00 and passes, E4 B7 BF is U+4DFF and does not.
      i += 3;  // U+4E00..U+9FFF
    } else {
      return false;
    }
  }
  return true;
}

// Byte offsets where extended grapheme clusters start, plus the end.
class GraphemeSplitter {
 public:
  ~GraphemeSplitter() {
    if (iter_) ubrk_close(iter_);
    if (text_) utext_close(text_);
  }
  // Cluster i of the result spans out[i] to out[i + 1], so the last entry has to be s.size() on
  // each path. "a\r\nb" gives 0, 1, 3, 4: the line feed at 2 starts no cluster.
  void split(std::string_view s, std::vector<size_t>& out) {
    out.clear();
    if (every_char_stands_alone(s)) {
      // Only CR LF joins two of these characters.
      for (size_t i = 0; i < s.size(); ++i)
        if ((uint8_t(s[i]) & 0xC0) != 0x80 && !(i > 0 && s[i] == '\n' && s[i - 1] == '\r')) out.push_back(i);
      out.push_back(s.size());
      return;
    }
    // ICU calls do nothing once the status holds a failure, so the one test after the three calls
    // covers them all.
    UErrorCode status = U_ZERO_ERROR;
    // Passing the former text_ lets ICU reuse it. A UTF-8 text reports byte positions, so the
    // breaks below need no conversion.
    text_ = utext_openUTF8(text_, s.data(), int64_t(s.size()), &status);
    // Opened on the first text that needs it and then kept. After a failed opening iter_ is still
    // null, and the next such text tries again.
    if (!iter_) iter_ = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
    if (U_SUCCESS(status)) ubrk_setUText(iter_, text_, &status);
    if (U_FAILURE(status)) {
      // Without ICU each character counts as a cluster, so a base and its combining mark may then
      // be given different faces.
      for (size_t i = 0; i < s.size(); ++i)
        if ((uint8_t(s[i]) & 0xC0) != 0x80) out.push_back(i);
      out.push_back(s.size());
      return;
    }
    for (int32_t b = ubrk_first(iter_); b != UBRK_DONE; b = ubrk_next(iter_)) out.push_back(size_t(b));
    if (out.empty() || out.back() != s.size()) out.push_back(s.size());
  }

 private:
  UText* text_ = nullptr;
  UBreakIterator* iter_ = nullptr;
};

// One splitter per thread, because split changes the text and the iterator it holds.
GraphemeSplitter& grapheme_splitter() {
  thread_local GraphemeSplitter splitter;
  return splitter;
}

// What the pieces of one span share. The pointers are borrowed from the job and the font system
// and serve for one span_step call.
struct SpanState {
  const TextSpan* span;
  uint32_t index;
  FamilyFonts* family;
  ScaledMetrics metrics;  // span metrics
  float line_height;
};

// Appends the glyphs of a job's spans to the shared glyph list and moves the pen of the last
// paragraph. That paragraph must exist beforehand, and spans have to come in order, since a span
// continues the line where the one before it stopped. Pens count pixels, while glyph positions and
// advances are stored in points.
class Placer {
 public:
  // `levels`: the bidirectional level of every byte of the job's text, or
  // empty when all are 0.
  Placer(LayoutContext& ctx, std::vector<LayoutParagraph>& paragraphs, hb_buffer_t* buffer,
         std::span<const uint8_t> levels)
      : ctx_(ctx), paragraphs_(paragraphs), buffer_(buffer), levels_(levels) {}

  void span_step(uint32_t k) {
    const TextSpan& span = ctx_.job.spans[k];
    FamilyFonts& family = ctx_.fonts.family(span.format.font.family);
    ScaledMetrics metrics =
        ctx_.fonts.scaled_metrics(family, ctx_.ppp, span.format.font.size, span.format.variations);
    float line_height = span.format.row_height ? *span.format.row_height : metrics.row_height;
    SpanState s{&span, k, &family, std::move(metrics), line_height};
    // This reference is used only above the loop: a push_back inside the loop may move the
    // paragraphs.
    LayoutParagraph& p = paragraphs_.back();
    // As long as the paragraph has no glyph, a later span replaces the height an earlier one left,
    // so the last one to reach it decides how tall an empty line is.
    if (p.glyphs.empty()) p.empty_height = line_height;
    p.pen += span.indent * ctx_.ppp;
    const std::string& text = ctx_.job.text;
    auto [start, end] = span.bytes;
    PAINTER_CHECK(
        start <= end && end <= text.size() && is_char_boundary(text, start) && is_char_boundary(text, end),
        "byte index {}..{} is out of bounds or not on a char boundary of the text", start, end);
    std::string_view t(text.data() + start, end - start);
    size_t piece_start = 0;
    for (size_t piece = 0;; ++piece) {
      // The newline belongs to no piece and gets no glyph. "a\n\nb" gives the pieces "a", "" and
      // "b", thus three paragraphs, the second empty; a trailing newline leaves an empty last
      // paragraph. When newlines start no row, the whole span is one piece and keeps them.
      size_t nl = ctx_.job.newline_starts_row ? t.find('\n', piece_start) : std::string_view::npos;
      size_t piece_end = nl == std::string_view::npos ? t.size() : nl;
      // The new paragraph's glyph range starts out empty at the current end of the list; add_glyph
      // extends it from there.
      if (piece > 0) paragraphs_.push_back({{glyphs_.size(), glyphs_.size()}, 0, k, line_height, false});
      if (piece_end > piece_start)
        piece_step(s, t.substr(piece_start, piece_end - piece_start), start + piece_start);
      if (nl == std::string_view::npos) break;
      piece_start = nl + 1;
    }
  }

 private:
  // `offset`: where the piece begins in the job's text.
  void piece_step(SpanState& s, std::string_view piece, size_t offset) {
    reserve_more(glyphs_, piece.size());  // at most one glyph per byte, bar ligature surplus
    grapheme_splitter().split(piece, bounds_);
    // Needs the bounds from the split and fills clusters_ so that clusters_[i] describes
    // bounds_[i]..bounds_[i + 1], as the loop below assumes.
    choose_faces(*s.family, piece);
    // A run is of one face and one direction; it is shaped in that direction.
    runs_.clear();
    for (size_t i = 0; i + 1 < bounds_.size(); ++i) {
      FaceId face = clusters_[i].face;
      // Levels are indexed by byte of the whole text, hence the offset. The level of a cluster's
      // first byte stands for the cluster, which is never divided between runs.
      const uint8_t level = levels_.empty() ? 0 : levels_[offset + bounds_[i]];
      if (!runs_.empty() && runs_.back().face == face && runs_.back().level == level)
        runs_.back().end = bounds_[i + 1];
      else
        runs_.push_back({bounds_[i], bounds_[i + 1], face, level});
    }
    for (size_t r = 0; r < runs_.size(); ++r) {
      LoadedFace* face = ctx_.fonts.face(runs_[r].face);
      // A run whose face cannot be had is passed over: it adds no glyphs and leaves the pen where
      // it is.
      if (!ctx_.fonts.has_faces() || !face) continue;
      // add_glyph and run_step read the level from this member, so it has to be set before the run
      // is shaped.
      level_ = runs_[r].level;
      run_step(s, *face, piece.substr(runs_[r].start, runs_[r].end - runs_[r].start), r == 0,
               r + 1 == runs_.size());
    }
  }

  // The face of each grapheme cluster of the piece. A cluster the family's
  // first face lacks takes the face its neighbour was given when that face
  // has it, the previous neighbour's before the next one's: a run of one
  // script keeps one design, and its punctuation and symbols match it.
  void choose_faces(FamilyFonts& family, std::string_view piece) {
    const FaceId first = family.fallback.empty() ? 0 : family.fallback.front();
    clusters_.clear();
    bool any_fallback = false;
    for (size_t i = 0; i + 1 < bounds_.size(); ++i) {
      size_t pos = bounds_[i];
      // The first character alone decides the face of a cluster; marks after it are not looked up
      // here.
      char32_t c = bounds_[i] < bounds_[i + 1] ? core::utf8_next(piece, pos) : U' ';
      FaceId face = ctx_.fonts.face_for_char(family, c);
      clusters_.push_back({c, face, false});
      any_fallback |= face != first;
    }
    // With all clusters on the first face there is nothing to harmonise, and the two passes are
    // spared.
    if (!any_fallback) return;
    // Clusters on the first face are never moved, and the first face is never spread to others.
    // The neighbour's face must be able to draw the character, or the cluster keeps its own.
    auto take = [&](Cluster& k, FaceId neighbour) {
      if (k.face == first || neighbour == first || neighbour == k.face) return false;
      LoadedFace* f = ctx_.fonts.face(neighbour);
      if (!f || !f->lookup(k.ch).can_draw()) return false;
      k.face = neighbour;
      return true;
    };
    // Runs forward so that a face just taken can be passed on: with B and C as fallback faces, B C
    // C becomes B B B if B can draw all three.
    for (size_t i = 1; i < clusters_.size(); ++i)
      clusters_[i].from_neighbour = take(clusters_[i], clusters_[i - 1].face);
    // Runs backward over the clusters that took nothing from the left. In C B where C cannot draw
    // the second character, the first one now takes B if B can draw it.
    for (size_t i = clusters_.size(); i-- > 1;)
      if (!clusters_[i - 1].from_neighbour) take(clusters_[i - 1], clusters_[i].face);
  }

  void add_glyph(const SpanState& s, char32_t c, float x, float advance, const AtlasGlyph& atlas_glyph,
                 bool cluster_start) {
    LayoutGlyph& g = glyphs_.emplace_back();
    // This also resets level, direction and cluster_start to defaults, so the real values must be
    // assigned after it.
    layout_detail::set_layout_glyph(g, c, x, advance, s.index, s.line_height, s.metrics, atlas_glyph);
    g.level = level_;
    g.cluster_start = cluster_start;
    // Odd levels run right to left, even ones left to right.
    g.placed.right_to_left = level_ & 1;
    // The range is extended glyph by glyph, which works because glyphs are appended for the last
    // paragraph alone.
    paragraphs_.back().glyphs.end = glyphs_.size();
  }

  // Gives every character of a cluster shaped into fewer glyphs one of its own.
  void pad_cluster_chars(const SpanState& s, std::string_view run, size_t a, size_t b, size_t stored) {
    // A range that is reversed, passes the end of the run or cuts a character adds nothing.
    if (b < a || b > run.size() || !is_char_boundary(run, a) || !is_char_boundary(run, b)) return;
    LayoutParagraph& p = paragraphs_.back();
    size_t index = 0;
    for (size_t pos = a; pos < b; ++index) {
      char32_t c = core::utf8_next(run, pos);
      // The first `stored` characters count as covered by the glyphs already there. If "ffi"
      // became one glyph, the first f is skipped, and the second f and the i get entries of zero
      // advance at the pen.
      if (index < stored) continue;
      add_glyph(s, c, round_half_away_inline(p.pen) / ctx_.ppp, 0, AtlasGlyph{}, false);
    }
  }

  // Shapes one run and places the result at the paragraph's pen. Font units times u are pixels;
  // pixels divided by ppp are points. Glyphs of one cluster follow each other, and a change of the
  // cluster value closes the cluster before.
  void run_step(SpanState& s, LoadedFace& face, std::string_view run, bool bot, bool eot) {
    const SpanFormat& fmt = s.span->format;
    ScaledMetrics G = face.scaled_metrics(ctx_.ppp, fmt.font.size, fmt.variations);
    const float u = G.pixel_scale, ppp = ctx_.ppp;
    face.shape(buffer_, G, run, bot, eot, shaped_, true,
               level_ & 1 ? shaping::RunDirection::RightToLeft : shaping::RunDirection::Guessed);
    const size_t count = shaped_.size();
    LayoutParagraph& p = paragraphs_.back();
    size_t cluster_start = 0, stored = 0;
    ScaledMetrics fallback_metrics;  // of a fallback face, for glyphs the run's face lacks
    // Where the cluster's first character ends: a cluster of one character
    // with its glyph stored needs no padding.
    size_t first_char_end = 0;
    // The shortcut requires a stored glyph: a one-character cluster whose glyph was skipped must
    // still be padded, so that its character keeps an entry.
    auto pad_cluster_to = [&](size_t cluster_end) {
      if (!(stored > 0 && cluster_end == first_char_end))
        pad_cluster_chars(s, run, cluster_start, cluster_end, stored);
    };
    const bool hooks = advance_hook() != nullptr;
    for (size_t i = 0; i < count; ++i) {
      const ShapedGlyph& info = shaped_[i];
      float advance = float(info.x_advance) * u;
      if (hooks)
        if (auto hooked = face.hook_advance(info.glyph, G)) advance = *hooked;
      size_t offset = info.cluster;
      // Stands in when the cluster offset lies outside the run or inside a character.
      char32_t c = 0xFFFD;
      size_t char_end = std::string_view::npos;
      if (offset < run.size() && is_char_boundary(run, offset)) {
        char_end = offset;
        c = core::utf8_next(run, char_end);
      }
      // Thin space, narrow no-break space and tab are sized from the family's space, whatever the
      // shaper or the hook gave. With a space of 500 units, a factor of 4 and u = 0.01 the advance
      // is 20 pixels.
      if (c == 0x2009 || c == 0x202F || c == 0x0009) {
        float space = ctx_.fonts.family_glyph(*s.family, U' ', G).advance;
        float factor = c == 0x0009 ? face.adjust().tab_factor : face.adjust().thin_space_factor;
        advance = factor * space * u;
      }
      bool new_cluster = i == 0 || info.cluster != shaped_[i - 1].cluster;
      bool first_of_cluster = new_cluster;
      if (new_cluster) {
        // The former cluster is padded before the pen takes letter spacing and before
        // cluster_start and stored are reset, since padding reads all three.
        if (i > 0) pad_cluster_to(offset);
        // Spacing goes between clusters, so three clusters get two gaps. The flag belongs to the
        // paragraph, so the gap is also kept where a run or span ends within a line.
        if (p.has_cluster) p.pen += fmt.letter_spacing * ppp;
        p.has_cluster = true;
        cluster_start = offset;
        first_char_end = char_end;
        stored = 0;
      }
      AtlasGlyph atlas_glyph;
      float x;
      // Glyph 0 is the font's missing glyph, so the character is looked up in the family's other
      // faces.
      if (info.glyph == 0) {
        // The fallback glyph stands for the cluster's first character; drawing it again for
        // further missing glyphs would repeat it. Skipped glyphs neither move the pen nor raise
        // `stored`.
        if (is_combining_mark(c) || !first_of_cluster) continue;
        FaceId other_id = ctx_.fonts.face_for_char(*s.family, c);
        LoadedFace* other = ctx_.fonts.face(other_id);
        if (other) {
          // The fallback face has its own units per pixel, so its advance is scaled with these
          // metrics and not with u.
          fallback_metrics = other->scaled_metrics(ppp, fmt.font.size, {});
          ResolvedGlyph rg = ctx_.fonts.family_glyph(*s.family, c, fallback_metrics);
          advance = rg.advance * fallback_metrics.pixel_scale;
          auto [glyph, px] =
              other->rasterize(ctx_.fonts.atlas(), fallback_metrics, rg.glyph, p.pen, is_cjk_char(c));
          atlas_glyph = glyph;
          x = float(px) / ppp;
        } else {
          x = 0;
          advance = 0;
        }
      } else {
        auto [glyph, px] = face.rasterize(ctx_.fonts.atlas(), G, info.glyph, p.pen + float(info.x_offset) * u,
                                          is_cjk_char(c));
        atlas_glyph = glyph;
        // HarfBuzz offsets point up, while y grows downward here, hence the sign.
        atlas_glyph.offset.y += -float(info.y_offset) * u / ppp;
        x = float(px) / ppp;
      }
      // The pen keeps its fraction of a pixel; x was taken before this step, so it marks the
      // glyph's start.
      p.pen += advance;
      add_glyph(s, c, x, advance / ppp, atlas_glyph, first_of_cluster);
      ++stored;
    }
    // The last cluster has no successor to close it, so the end of the run does. With no glyphs
    // there is no cluster to close.
    if (count > 0) pad_cluster_to(run.size());
  }

  struct FaceRun {
    size_t start, end;
    FaceId face;
    uint8_t level;
  };
  struct Cluster {
    char32_t ch;
    FaceId face;
    bool from_neighbour;
  };

  // Kept per thread so that a text laid out costs no allocation for them.
  struct Scratch {
    std::vector<size_t> bounds;
    std::vector<FaceRun> runs;
    std::vector<Cluster> clusters;
    std::vector<ShapedGlyph> shaped;
  };
  // Placers on one thread share these lists, so two of them must not be at work there at the same
  // time.
  static Scratch& scratch() {
    thread_local Scratch s;
    return s;
  }

  LayoutContext& ctx_;
  std::vector<LayoutParagraph>& paragraphs_;
  // Initialised from ctx_, which must therefore stay declared above it.
  layout_detail::LayoutGlyphs& glyphs_ = ctx_.glyphs;
  hb_buffer_t* buffer_;
  std::span<const uint8_t> levels_;
  uint8_t level_ = 0;  // of the run being shaped
  std::vector<size_t>& bounds_ = scratch().bounds;
  std::vector<FaceRun>& runs_ = scratch().runs;
  std::vector<Cluster>& clusters_ = scratch().clusters;
  std::vector<ShapedGlyph>& shaped_ = scratch().shaped;
};

}  // namespace

namespace layout_detail {

void set_layout_glyph(LayoutGlyph& g, char32_t c, float x, float advance, uint32_t span_index,
                      float line_height, const ScaledMetrics& span_metrics, const AtlasGlyph& atlas_glyph) {
  g.placed.ch = c;
  // The y stays NaN until the rows are placed, as no row is known at this stage.
  g.placed.pos = {x, std::numeric_limits<float>::quiet_NaN()};
  g.placed.advance = advance;
  g.line_height = line_height;
  // Ascent and line height come from the span, even when a fallback face supplied the glyph.
  g.font_ascent = span_metrics.ascent;
  g.uv_rect.offset = atlas_glyph.offset;
  g.uv_rect.size = atlas_glyph.size;
  g.uv_rect.min_texel[0] = atlas_glyph.min[0];
  g.uv_rect.min_texel[1] = atlas_glyph.min[1];
  g.uv_rect.max_texel[0] = atlas_glyph.max[0];
  g.uv_rect.max_texel[1] = atlas_glyph.max[1];
  g.span_index = span_index;
  g.placed.right_to_left = 0;
  g.level = 0;
  g.cluster_start = true;
}

}  // namespace layout_detail

// Places all text on unbounded lines, measures those, breaks them into rows and builds a mesh for
// each row. The glyph list is held once; paragraphs and rows refer to it by index ranges.
Galley layout_text(FontSystem& fonts, float ppp, std::shared_ptr<const TextJob> job_ptr) {
  Galley galley;
  // Taken before the pointer is moved; it stays valid because the galley then owns the job.
  const TextJob& job = *job_ptr;
  galley.job = std::move(job_ptr);
  galley.pixels_per_point = ppp;
  // With no rows allowed the galley counts as elided, even for an empty text, and nothing is
  // shaped.
  if (job.wrap.row_limit == 0) {
    galley.rect = Rect{};
    galley.elided = true;
    return galley;
  }
  // The lists, not their elements, are kept per thread: a text laid out
  // then allocates only what its galley keeps.
  thread_local layout_detail::LayoutGlyphs glyphs;
  thread_local std::vector<LayoutParagraph> paragraphs;
  thread_local std::vector<RowBuild> rows;
  // The context refers to the per-thread lists, so one layout must end before another begins on
  // the same thread.
  LayoutContext ctx{fonts, ppp, job, glyphs};
  glyphs.clear();
  paragraphs.clear();
  // The placer writes to the last paragraph, so one has to exist before the first span. A job
  // without spans thus still has one paragraph to measure.
  paragraphs.emplace_back();
  hb_buffer_t* buffer = fonts.take_shaping_buffer();
  thread_local std::vector<uint8_t> levels;
  // Levels are worked out for the whole text and not per span, because the direction of a
  // character can depend on text around it.
  shaping::paragraph_levels(job.text, levels);
  {
    Placer placer(ctx, paragraphs, buffer, levels);
    for (uint32_t k = 0; k < job.spans.size(); ++k) placer.span_step(k);
  }
  hb_buffer_clear_contents(buffer);
  fonts.put_back_shaping_buffer(buffer);

  // The natural size is that of the unwrapped lines, so it is measured before break_rows. A
  // paragraph is as tall as its tallest glyph line: one with 14 and 20 followed by an empty one of
  // 14 gives 34, if rounding changes neither height.
  float width = 0, height = 0;
  for (size_t i = 0; i < paragraphs.size(); ++i) {
    const LayoutParagraph& p = paragraphs[i];
    width = fmax_f(width, p.pen / ppp);
    float h = 0;
    bool any = false;
    for (const LayoutGlyph& g : ctx.glyphs_of(p.glyphs)) {
      h = any ? fmax_f(h, g.line_height) : g.line_height;
      any = true;
    }
    if (!any) h = p.empty_height;
    // The minimum applies to the first paragraph alone, and before rounding.
    if (i == 0) h = fmax_f(h, job.first_row_height_min);
    height += ctx.round_px(h);
  }
  galley.natural_size = {fmax_f(width, 0.f), height};

  layout_detail::break_rows(ctx, paragraphs, galley.elided, rows);
  galley.rect = Rect{};
  galley.rows.reserve(rows.size());
  for (RowBuild& r : rows) {
    auto row = std::make_shared<GalleyRow>();
    std::span<LayoutGlyph> row_glyphs = ctx.glyphs_of(r.glyphs);
    // The mesh needs the full layout glyphs: the copy made below keeps just `placed`, without
    // texture rectangles or levels.
    layout_detail::build_row_mesh(ctx, row_glyphs, row->mesh);
    row->glyphs.resize(row_glyphs.size());
    PlacedGlyph* out = row->glyphs.data();
    for (const LayoutGlyph& g : row_glyphs) *out++ = g.placed;
    row->size = r.size;
    // A finished row refers to no span of its job.
    row->first_span = kNoSpan;
    galley.rect = galley.rect.union_with(Rect::from_min_size(r.pos, row->size));
    // Mesh bounds are relative to the row, so they are shifted by its position before they are
    // joined.
    galley.mesh_bounds = galley.mesh_bounds.union_with(row->mesh.mesh_bounds.translate(r.pos));
    galley.vertex_count += row->mesh.vertex_count();
    galley.index_count += row->mesh.index_count();
    // The row pointer is moved here, so everything read through it has to come earlier.
    galley.rows.push_back({std::move(row), r.pos, r.newline_after});
  }
  // A text of thousands of paragraphs leaves no lists that large behind.
  constexpr size_t kKeptCapacity = 256;
  if (rows.capacity() > kKeptCapacity) rows = {};
  if (paragraphs.capacity() > kKeptCapacity) paragraphs = {};
  if (glyphs.capacity() > 64 * kKeptCapacity) glyphs = {};
  rows.clear();
  paragraphs.clear();
  glyphs.clear();
  // Done last, on a galley whose rows and bounds are complete.
  if (job.snap_to_ui_grid) galley_snap_to_ui_grid(galley);
  return galley;
}

}  // namespace painter
