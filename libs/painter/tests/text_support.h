/*
 * Builds the inputs that text layout tests need, namely a font system, a span format or a shared
 * one-span job, and turns a laid-out row back into UTF-8 so that it can be compared with a string
 * literal.
 */
#pragma once

// Font systems over the embedded default faces only, never the machine's.

#include <memory>
#include <string>

#include "painter/layout.h"
#include "painter/layout_cache.h"

namespace painter::testing {

inline std::unique_ptr<FontSystem> default_fonts(TextRenderOptions options = {}) {
  return std::make_unique<FontSystem>(options, font_setup_default());
}

// Sets black explicitly, since a fresh SpanFormat carries the placeholder colour.
inline SpanFormat format(float size = 14, FontFamily family = FontFamily::proportional()) {
  SpanFormat f;
  f.font = {size, std::move(family)};
  f.color = PaintColor::black();
  return f;
}

inline std::shared_ptr<const TextJob> simple_job(std::string text, float wrap = INFINITY, float size = 14,
                                                 FontFamily family = FontFamily::proportional()) {
  auto job = std::make_shared<TextJob>(
      text_job_simple(std::move(text), {size, std::move(family)}, PaintColor::black(), wrap));
  return job;
}

inline std::string row_text(const GalleyRow& row) {
  std::string s;
  for (const PlacedGlyph& g : row.glyphs) {
    char buf[8];
    size_t n = 0;
    char32_t c = g.ch;
    // The code point's range picks one to four bytes, which fit in buf. U+2026 takes the
    // three-byte branch: 0xE0 | 2, 0x80 | 0 and 0x80 | 0x26 give E2 80 A6.
    if (c < 0x80) {
      buf[n++] = char(c);
    } else if (c < 0x800) {
      buf[n++] = char(0xC0 | (c >> 6));
      buf[n++] = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      buf[n++] = char(0xE0 | (c >> 12));
      buf[n++] = char(0x80 | ((c >> 6) & 0x3F));
      buf[n++] = char(0x80 | (c & 0x3F));
    } else {
      buf[n++] = char(0xF0 | (c >> 18));
      buf[n++] = char(0x80 | ((c >> 12) & 0x3F));
      buf[n++] = char(0x80 | ((c >> 6) & 0x3F));
      buf[n++] = char(0x80 | (c & 0x3F));
    }
    s.append(buf, n);
  }
  return s;
}

}  // namespace painter::testing
