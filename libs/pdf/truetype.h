#pragma once

// TrueType and OpenType (CFF outline) fonts for embedding: the metrics the
// PDF writer declares, the character map, glyph subsets that keep their
// glyph ids, and the ToUnicode map that lets readers copy and search the text.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace pdf {

struct TableEntry {
  uint32_t offset = 0;
  uint32_t length = 0;
};

struct TrueTypeFont {
  std::vector<uint8_t> data;
  std::map<uint32_t, TableEntry> tables;  // by big-endian tag value
  std::string postscript_name;
  // Basic-plane characters by direct index (0 = unmapped); the rest hashed.
  std::vector<uint16_t> bmp_glyphs;
  std::unordered_map<char32_t, uint16_t> astral_glyphs;
  std::vector<uint16_t> advances;  // thousandths of an em
  std::array<int32_t, 4> bbox{};   // xMin, yMin, xMax, yMax
  int32_t ascent = 0;
  int32_t descent = 0;
  int32_t line_gap = 0;
  int32_t cap_height = 0;
  float italic_angle = 0;
  uint16_t num_glyphs = 1;
  uint32_t face_index = 0;  // the member of a collection
  bool long_loca = false;
  bool fixed_pitch = false;
  // Outlines in a CID-keyed 'CFF ' table rather than 'glyf'.
  bool cff = false;
};

constexpr uint32_t table_tag(const char (&t)[5]) {
  return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 |
         uint32_t(uint8_t(t[3]));
}

// None for anything that is not a usable TrueType font or CID-keyed CFF font
// whose CIDs are its glyph ids (or collection member).
std::optional<TrueTypeFont> read_truetype(std::vector<uint8_t> bytes, uint32_t font_index);

// Control characters map as the space; unmapped characters give glyph 0.
// Inline: every character printed is looked up, most of them more than once.
uint16_t astral_glyph_for_char(const TrueTypeFont& font, char32_t c);
inline uint16_t glyph_for_char(const TrueTypeFont& font, char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) c = 0x20;
  if (c < 0x10000) return font.bmp_glyphs.empty() ? 0 : font.bmp_glyphs[c];
  return astral_glyph_for_char(font, c);
}
uint16_t glyph_advance_for_char(const TrueTypeFont& font, char32_t c);

// A font holding only the outlines of `glyphs` (and glyph 0, and the parts of
// composites), every glyph keeping its id; none when it cannot be cut. Of a
// CID-keyed CFF font, the bare CFF table of the glyphs packed together and
// named by their CIDs, which are the font's glyph ids (readers find a CFF
// font's glyphs by CID): none when a glyph's CID is lost.
std::optional<std::vector<uint8_t>> subset_truetype(const TrueTypeFont& font,
                                                    std::span<const uint16_t> glyphs);

// What each glyph drawn of a font stands for: a character, or the several
// characters of a ligature.
using GlyphChars = std::map<uint16_t, std::u32string>;

// The ToUnicode CMap of glyph id -> characters. Glyph 0 always maps to U+FFFD:
// it stands for every character the font lacks, not for one of them.
std::string tounicode_cmap(const GlyphChars& glyph_chars);

}  // namespace pdf
