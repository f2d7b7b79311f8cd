/*
 * Builds text jobs, compares span formats and reduces a job to a 64-bit layout key. Appending
 * relies on format equality to decide whether text joins the last span. The key is made by feeding
 * the text, then each span, then the job-wide settings and the pixel scale through one hasher,
 * whose result depends on the order of the calls.
 */
#include "painter/text_job.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace painter {

// Floats compare by value, so 0 equals -0 and a NaN in any float field makes a format unequal even
// to its own copy. Such spans therefore never merge.
bool operator==(const SpanFormat& a, const SpanFormat& b) {
  auto line_eq = [](const LineStyle& x, const LineStyle& y) {
    return x.width == y.width && x.color == y.color;
  };
  return a.font == b.font && a.letter_spacing == b.letter_spacing && a.row_height == b.row_height &&
         a.color == b.color && a.background == b.background && a.background_margin == b.background_margin &&
         a.variations == b.variations && a.italic == b.italic && line_eq(a.underline, b.underline) &&
         line_eq(a.strikethrough, b.strikethrough) && a.vertical_align == b.vertical_align;
}

void text_job_add_span(TextJob& job, std::string_view text, float indent, SpanFormat format) {
  size_t old_len = job.text.size();
  job.text.append(text);
  size_t new_len = job.text.size();
  // Only the last span can grow, and only without an indent, because a span stores a single indent
  // that applies at its start.
  if (indent == 0.0f && !job.spans.empty() && job.spans.back().format == format) {
    job.spans.back().bytes.second = new_len;
    return;
  }
  job.spans.push_back({indent, {old_len, new_len}, std::move(format)});
}

TextJob text_job_simple(std::string text, FontKey font, PaintColor color, float wrap_width) {
  TextJob job;
  SpanFormat format;
  format.font = std::move(font);
  format.color = color;
  // The length is read here, before the text is moved into the job below.
  job.spans.push_back({0, {0, text.size()}, std::move(format)});
  job.text = std::move(text);
  job.wrap.width = wrap_width;
  return job;
}

namespace {

// FNV-1a over 64-bit words with a final avalanche: fast for the short keys of
// cell texts and well mixed enough for a cache that tolerates collisions.
class KeyHasher {
 public:
  void bytes(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    size_t i = 0;
    // Whole 8-byte words go first; memcpy avoids unaligned reads.
    for (; i + 8 <= n; i += 8) {
      uint64_t w;
      std::memcpy(&w, p + i, 8);
      word(w);
    }
    uint64_t tail = 0;
    std::memcpy(&tail, p + i, n - i);
    // At most seven bytes are left, so their count goes into the top byte. This keeps "a" apart
    // from "a" followed by a zero byte. A length divisible by 8, zero included, still adds one
    // zero word.
    word(tail ^ (uint64_t(n - i) << 56));
  }
  void word(uint64_t w) {
    h_ = (h_ ^ w) * 0x100000001b3ull;
    // Multiplication carries changes only towards higher bits; the shift brings them back down.
    h_ ^= h_ >> 29;
  }
  void f32(float x) {
    // Adding 0.0f turns -0 into +0, and every NaN is replaced by one bit pattern, so equal-looking
    // values hash alike.
    uint32_t bits = std::isnan(x) ? 0x7FC00000u : std::bit_cast<uint32_t>(x + 0.0f);
    word(bits);
  }
  void color(PaintColor c) {
    word(uint64_t(c.r) | uint64_t(c.g) << 8 | uint64_t(c.b) << 16 | uint64_t(c.a) << 24);
  }
  uint64_t finish() const {
    uint64_t z = h_ + 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }

 private:
  uint64_t h_ = 0xcbf29ce484222325ull;
};

}  // namespace

uint64_t text_job_key(const TextJob& job, float pixels_per_point) {
  KeyHasher h;
  h.bytes(job.text.data(), job.text.size());
  // Counts go in ahead of the lists they describe, so that items of one list cannot pass for the
  // fields that follow it.
  h.word(job.spans.size());
  for (const TextSpan& s : job.spans) {
    h.f32(s.indent);
    h.word(s.bytes.first);
    h.word(s.bytes.second);
    const SpanFormat& f = s.format;
    h.f32(f.font.size);
    h.word(uint64_t(f.font.family.kind));
    if (f.font.family.kind == FontFamily::Kind::Name) {
      std::string_view n = f.font.family.name_view();
      h.bytes(n.data(), n.size());
    }
    h.f32(f.letter_spacing);
    // The presence flag separates an absent row height from one that is set to 0.
    h.word(f.row_height.has_value());
    if (f.row_height) h.f32(*f.row_height);
    h.color(f.color);
    h.color(f.background);
    h.f32(f.background_margin);
    h.word(f.variations.size());
    for (const VariationCoord& v : f.variations) {
      h.word(v.tag);
      h.f32(v.value);
    }
    h.word(f.italic);
    h.f32(f.underline.width);
    h.color(f.underline.color);
    h.f32(f.strikethrough.width);
    h.color(f.strikethrough.color);
    h.word(uint64_t(f.vertical_align));
  }
  h.f32(job.wrap.width);
  h.word(job.wrap.row_limit);
  h.word(job.wrap.break_in_words);
  h.word(job.wrap.elision_char.has_value());
  if (job.wrap.elision_char) h.word(*job.wrap.elision_char);
  h.f32(job.first_row_height_min);
  h.word(job.newline_starts_row);
  h.word(uint64_t(job.align));
  h.word(job.justified);
  h.word(job.snap_to_ui_grid);
  h.word(job.keep_trailing_spaces);
  h.f32(pixels_per_point);
  return h.finish();
}

}  // namespace painter
