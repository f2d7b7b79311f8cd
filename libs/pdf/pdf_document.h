#pragma once

// A PDF document assembled in memory: pages with their content streams,
// images and the glyphs they draw, turned into PDF 1.7 bytes at the end.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pdf/font_registry.h"

namespace pdf {

// Content past this size is dropped; the page records that it was.
inline constexpr size_t kMaxPageContentBytes = 64u << 20;

struct PdfImageData {
  std::vector<uint8_t> rgb;                   // 3 bytes per pixel, top row first
  std::optional<std::vector<uint8_t>> alpha;  // absent when fully opaque
  uint32_t width = 0;
  uint32_t height = 0;
};

struct PdfPage {
  std::string content;
  // Shared so that a picture placed on several pages is written once.
  std::vector<std::shared_ptr<const PdfImageData>> images;
  std::shared_ptr<FontRegistry> fonts;
  // By font slot (fixed, then found), grown as slots are drawn with.
  std::vector<GlyphChars> glyphs_used = std::vector<GlyphChars>(kSlotCount);
  // Glyphs recently found in glyphs_used standing for one character, by
  // slot and glyph id: most glyphs of a page recur, and their maps then need
  // no search. Each entry is (slot << 16 | glyph) + 1, 0 when empty, and the
  // character.
  std::array<std::pair<uint32_t, char32_t>, 128> single_char_glyphs{};
  // By standard_face: the standard fonts have faces of three families only.
  std::array<bool, 12> standard_faces_used{};
  float width = 612;
  float height = 792;
  uint32_t save_depth = 0;
  bool content_overflowed = false;
  // Distinct characters drawn that no face's font has (readers show a
  // missing glyph for them), in the order first met.
  std::u32string missing_chars;
};

struct PdfDocument {
  std::vector<PdfPage> pages;
  std::string title;
  std::string author;
  std::string creator;
  std::shared_ptr<FontRegistry> fonts;

  explicit PdfDocument(std::shared_ptr<FontRegistry> registry = shared_font_registry())
      : fonts(std::move(registry)) {}
};

// The distinct characters no font of the document's pages draws.
std::u32string pdf_missing_chars(const PdfDocument& doc);

// Sizes that are not finite become Letter's; others are clamped to 3-14,400.
PdfPage& pdf_add_page(PdfDocument& doc, float width, float height);
std::string pdf_finish(PdfDocument&& doc);

// The widths of an embedded font's glyphs: "[first [w w ...] ...]".
std::string pdf_width_array(const TrueTypeFont& font, const GlyphChars& glyphs);
// Six letters from the set of glyph ids.
std::string pdf_subset_tag(const GlyphChars& glyphs);

}  // namespace pdf
