#pragma once

// One line of a face's text as a page draws it: each character's font (the
// face's own, a fallback's, or the standard face), the bidirectional order,
// and the glyphs HarfBuzz shapes for runs that need shaping (right-to-left
// and Indic scripts, combining marks), left to right. Drawing and
// measurement both lay lines out here, so that the widths measured are the
// widths drawn. Lines of Latin, Cyrillic, Greek or CJK text keep one glyph
// per character at its font's own advance, with no reordering.

#include <cstdint>
#include <string_view>
#include <vector>

#include "pdf/font_registry.h"

namespace pdf {

struct LineGlyph {
  int slot = -1;         // of the font drawing it; -1 the standard face
  uint16_t glyph = 0;    // in that font; unused for the standard face
  char32_t ch = 0;       // the character the standard face draws
  int32_t advance = 0;   // thousandths of an em
  int32_t x_offset = 0;  // thousandths of an em, right
  int32_t y_offset = 0;  // thousandths of an em, up
  uint32_t first = 0;    // the first character of its cluster in the line
  uint32_t count = 0;    // its cluster's characters; 0 for all glyphs of a cluster but its first
  bool right_to_left = false;
};

struct LineLayout {
  ResolvedFace face;                    // the face the line was laid out in
  int standard = 0;                     // its standard face (standard_face)
  std::vector<LineGlyph> glyphs;        // in the order drawn from the left
  std::vector<uint32_t> char_advances;  // per character, logical: a cluster's advance on its first
  uint64_t width = 0;                   // thousandths of an em
  bool shaped = false;                  // HarfBuzz shaped a run of it
};

// `face` as for resolve_face. Control characters are laid out as spaces.
void lay_out_line(FontRegistry& registry, int face, std::u32string_view text, LineLayout& out);

// Whether a line must be shaped: it holds right-to-left text, combining
// marks or characters of scripts whose letters join or reorder.
bool needs_shaping(std::u32string_view text);

// True when every character lies below the combining marks (U+0300): such a
// line needs neither shaping nor reordering, as most cell texts do not.
inline bool below_combining_marks(std::u32string_view text) {
  for (char32_t c : text)
    if (c >= 0x0300) return false;
  return true;
}

}  // namespace pdf
