/*
 * Places the glyphs of one line of text and reports its width and the advance of each character.
 * Each character first gets a font, and lines that need neither shaping nor reordering then become
 * one glyph per character. Other lines are cut into runs of one font and one direction, shaped
 * with HarfBuzz, gathered into clusters in logical order and finally copied out in visual order.
 * Working buffers are kept per thread and reused, while the HarfBuzz fonts are shared through the
 * registry under shaper_mutex.
 */
#include "pdf/line_layout.h"

#include <hb.h>
#include <unicode/uchar.h>

#include <algorithm>

#include "shaping/bidi_levels.h"
#include "shaping/shape_run.h"

namespace pdf {

// A HarfBuzz font over a slot's font file, which it keeps alive.
struct FontShaper {
  // The HarfBuzz font reads this font's bytes in place. Members are destroyed after the destructor
  // body, so the bytes outlast it.
  std::shared_ptr<const TrueTypeFont> font;
  hb_font_t* hb = nullptr;
  uint32_t units_per_em = 1000;
  ~FontShaper() {
    if (hb) hb_font_destroy(hb);
  }
};

namespace {

bool is_mark(char32_t c) {
  const int8_t t = u_charType(UChar32(c));
  return t == U_NON_SPACING_MARK || t == U_COMBINING_SPACING_MARK || t == U_ENCLOSING_MARK;
}

bool shaped_script(char32_t c) {
  // Hebrew to the Indic, South-East Asian and Mongolian blocks, their
  // extensions, the presentation forms, and the joiners.
  return (c >= 0x0590 && c <= 0x1CFF) || (c >= 0xA800 && c <= 0xABFF) || (c >= 0xFB1D && c <= 0xFEFF) ||
         (c >= 0x10800 && c <= 0x11FFF) || c == 0x200C || c == 0x200D;
}

// Control characters become spaces before a font is chosen, so no missing glyph is drawn for them.
char32_t drawn_char(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F) ? U' ' : c; }

std::shared_ptr<FontShaper> shaper_for(FontRegistry& registry, int slot) {
  // Called before shaper_mutex is taken, as slot_font may load a file or lock found_mutex.
  std::shared_ptr<const TrueTypeFont> font = slot_font(registry, slot);
  if (!font) return nullptr;
  std::lock_guard lock(registry.shaper_mutex);
  // Keyed by the font's address. The shaper holds a reference to the font, so the address cannot
  // pass to another font while the entry exists.
  std::shared_ptr<FontShaper>& s = registry.shapers[font.get()];
  if (!s) {
    s = std::make_shared<FontShaper>();
    s->font = font;
    // Read-only mode makes no copy of the font data, and no destroy callback is needed because the
    // shaper owns a reference to it.
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(font->data.data()),
                                     unsigned(font->data.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* face = hb_face_create(blob, font->face_index);
    // Never 0, since thousandths divides by it.
    s->units_per_em = std::max(1u, hb_face_get_upem(face));
    s->hb = hb_font_create(face);
    // The font holds its own reference to the face, and the face to the blob, so the local ones
    // are released here.
    hb_face_destroy(face);
    hb_blob_destroy(blob);
  }
  return s;
}

// Widened to 64 bits for the product, then cut toward zero: 1139 units of 2048 give 556.
int32_t thousandths(int32_t units, uint32_t upem) { return int32_t(int64_t(units) * 1000 / int64_t(upem)); }

uint32_t nominal_advance(const CharFont& f, int standard, char32_t c) {
  return f.font ? glyph_advance_for_char(*f.font, c) : uint32_t(standard_char_width(standard, c));
}

}  // namespace

bool needs_shaping(std::u32string_view text) {
  // Characters below 0x0300 are passed over without a Unicode property lookup, which covers plain
  // Latin text.
  for (char32_t c : text)
    if (c >= 0x0300 && (shaped_script(c) || is_mark(c))) return true;
  return false;
}

// Overwrites out completely, so one LineLayout can serve many lines. In both paths its width is
// the sum of char_advances.
void lay_out_line(FontRegistry& registry, int face, std::u32string_view text, LineLayout& out) {
  out.glyphs.clear();
  out.char_advances.clear();
  out.width = 0;
  out.shaped = false;
  face = std::clamp(face, 0, kFaceCount - 1);
  out.face = resolve_face(registry, face);
  out.standard = standard_face(face);
  const ResolvedFace& resolved = out.face;
  const int standard = out.standard;
  thread_local std::u32string chars;
  thread_local std::vector<CharFont> fonts;
  chars.resize(text.size());
  fonts.resize(text.size());
  bool simple = true;  // below the combining marks
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t c = drawn_char(text[i]);
    CharFont f = font_for_char(registry, resolved, c);
    if (c >= 0x0300) {
      simple = false;
      // A mark stays in its letter's font when that font has it.
      if (i > 0 && is_mark(c) && fonts[i - 1].font && fonts[i - 1].slot != f.slot &&
          glyph_for_char(*fonts[i - 1].font, c) != 0)
        f = fonts[i - 1];
    }
    chars[i] = c;
    // The font is stored after the adjustment, so a second mark is compared with the font of the
    // first and a stack of marks can stay with its letter.
    fonts[i] = f;
  }
  // Zeros remain for the characters that do not start a cluster.
  out.char_advances.assign(chars.size(), 0);
  thread_local std::vector<uint8_t> levels;
  // For simple text the levels are not computed and may be left from an earlier line, so they are
  // read only when bidi is true.
  const bool bidi = !simple && shaping::paragraph_levels(chars, levels);
  if (simple || (!bidi && !needs_shaping(chars))) {
    out.glyphs.resize(chars.size());
    uint64_t width = 0;
    for (uint32_t i = 0; i < chars.size(); ++i) {
      const CharFont& f = fonts[i];
      // Field by field: the glyphs are written where they are kept.
      LineGlyph& g = out.glyphs[i];
      const char32_t c = chars[i];
      g.ch = c;
      if (f.font) {
        const uint16_t glyph = glyph_for_char(*f.font, c);
        g.slot = f.slot;
        g.glyph = glyph;
        // A glyph past the end of the advance table has no width.
        g.advance = glyph < f.font->advances.size() ? f.font->advances[glyph] : 0;
      } else {
        g.slot = -1;
        g.glyph = 0;
        g.advance = standard_char_width(standard, c);
      }
      g.x_offset = 0;
      g.y_offset = 0;
      g.first = i;
      g.count = 1;
      g.right_to_left = false;
      out.char_advances[i] = uint32_t(g.advance);
      width += uint32_t(g.advance);
    }
    out.width = width;
    return;
  }
  out.shaped = true;
  // Glyphs in logical order, cluster by cluster; then the clusters in the
  // order they are drawn.
  thread_local std::vector<LineGlyph> logical;
  thread_local std::vector<uint32_t> cluster_starts;  // index in `logical` of each cluster's first glyph
  thread_local std::vector<uint8_t> cluster_levels;
  thread_local std::vector<shaping::ShapedGlyph> shaped;
  logical.clear();
  cluster_starts.clear();
  cluster_levels.clear();
  // One buffer per thread, destroyed when the thread ends.
  hb_buffer_t* buffer = [] {
    thread_local std::unique_ptr<hb_buffer_t, void (*)(hb_buffer_t*)> b(hb_buffer_create(),
                                                                        &hb_buffer_destroy);
    return b.get();
  }();
  auto level_at = [&](size_t i) -> uint8_t { return bidi ? levels[i] : 0; };
  // Each pass takes the longest run with one slot and one level. Latin text around a word from a
  // fallback font makes three runs.
  for (size_t start = 0; start < chars.size();) {
    size_t end = start + 1;
    while (end < chars.size() && fonts[end].slot == fonts[start].slot && level_at(end) == level_at(start))
      ++end;
    const CharFont& f = fonts[start];
    const uint8_t level = level_at(start);
    // Odd embedding levels run right to left.
    const bool rtl = level & 1;
    std::shared_ptr<FontShaper> shaper = f.font ? shaper_for(registry, f.slot) : nullptr;
    // The standard face has no file to shape from, so each character becomes a cluster of its own
    // with its nominal advance.
    if (!shaper) {
      for (size_t i = start; i < end; ++i) {
        LineGlyph g;
        g.slot = f.font ? f.slot : -1;
        g.glyph = f.font ? glyph_for_char(*f.font, chars[i]) : 0;
        g.ch = chars[i];
        g.advance = int32_t(nominal_advance(f, standard, chars[i]));
        g.first = uint32_t(i);
        g.count = 1;
        g.right_to_left = rtl;
        cluster_starts.push_back(uint32_t(logical.size()));
        cluster_levels.push_back(level);
        logical.push_back(g);
      }
    } else {
      shaping::shape_run(shaper->hb, buffer, std::u32string_view(chars).substr(start, end - start),
                         rtl ? shaping::RunDirection::RightToLeft : shaping::RunDirection::LeftToRight,
                         start == 0, end == chars.size(), shaped);
      for (size_t k = 0; k < shaped.size(); ++k) {
        const shaping::ShapedGlyph& s = shaped[k];
        const bool first_of_cluster = k == 0 || s.cluster != shaped[k - 1].cluster;
        LineGlyph g;
        g.slot = f.slot;
        // Glyph numbers are kept in 16 bits; a larger one is capped and not wrapped round to some
        // other glyph.
        g.glyph = uint16_t(std::min<uint32_t>(s.glyph, 0xFFFF));
        g.ch = chars[start + s.cluster];
        g.advance = thousandths(s.x_advance, shaper->units_per_em);
        g.x_offset = thousandths(s.x_offset, shaper->units_per_em);
        g.y_offset = thousandths(s.y_offset, shaper->units_per_em);
        // Cluster numbers count from the start of the run, so the run's start is added to get a
        // position in the line.
        g.first = uint32_t(start + s.cluster);
        g.right_to_left = rtl;
        if (first_of_cluster) {
          size_t next = k + 1;
          while (next < shaped.size() && shaped[next].cluster == s.cluster) ++next;
          // A cluster ends where the next begins, so the glyphs have to come in ascending
          // clusters, in right-to-left runs too. In a run from 4 to 9 with clusters 0, 0, 2, the
          // first covers characters 4 and 5 and the second 6 to 8.
          const size_t cluster_end = next < shaped.size() ? start + shaped[next].cluster : end;
          g.count = uint32_t(cluster_end - g.first);
          cluster_starts.push_back(uint32_t(logical.size()));
          cluster_levels.push_back(level);
        }
        logical.push_back(g);
      }
    }
    start = end;
  }
  // Each cluster's advance goes to its first character.
  for (size_t c = 0; c < cluster_starts.size(); ++c) {
    const size_t end = c + 1 < cluster_starts.size() ? cluster_starts[c + 1] : logical.size();
    int64_t advance = 0;
    for (size_t k = cluster_starts[c]; k < end; ++k) advance += logical[k].advance;
    // Negative advances of single glyphs may offset others in the cluster, but the total is not
    // let below 0, as the sums are unsigned.
    const uint32_t a = uint32_t(std::max<int64_t>(advance, 0));
    out.char_advances[logical[cluster_starts[c]].first] += a;
    out.width += a;
  }
  thread_local std::vector<int32_t> order;
  // Whole clusters are reordered, not glyphs, so a letter and its marks stay together and in the
  // order they were shaped.
  shaping::visual_order(cluster_levels, order);
  out.glyphs.reserve(logical.size());
  for (int32_t c : order) {
    const size_t end = size_t(c) + 1 < cluster_starts.size() ? cluster_starts[size_t(c) + 1] : logical.size();
    for (size_t k = cluster_starts[size_t(c)]; k < end; ++k) out.glyphs.push_back(logical[k]);
  }
}

}  // namespace pdf
