#pragma once

// The faces text is drawn and measured in (each family of
// sysfonts::face_families() regular, bold, italic and bold italic), the
// process-wide registry of the system fonts that draw them, and text
// measurement that matches drawing.

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pdf/truetype.h"
#include "sysfonts/face_families.h"

namespace pdf {

class FontFileIndex;

// face = 4 * family + the style index of the family's files, family an
// index of sysfonts::face_families(): 0 sans, 1 serif, 2 mono, then the
// families of particular fonts.
constexpr int face_of(int family, bool bold, bool italic) {
  return 4 * family + int(sysfonts::face_style(bold, italic));
}
inline constexpr int kFaceCount = 4 * int(sysfonts::kFaceFamilyCount);
// Slots after the faces hold the fonts of other scripts and symbols, tried in
// order for characters a face's font does not draw: han in Chinese forms,
// han in Japanese forms (the two swap places for a Japanese interface), Thai,
// Hebrew and two of symbols.
inline constexpr int kFallbackSlotCount = 6;
inline constexpr int kHanChineseSlot = kFaceCount;
inline constexpr int kHanJapaneseSlot = kFaceCount + 1;
inline constexpr int kSlotCount = kFaceCount + kFallbackSlotCount;
// The face of the font's family (sysfonts::face_family_of).
int face_for_font(std::string_view font_name, bool bold, bool italic);
// The face of the fourteen standard PDF fonts (sans, serif, mono) that
// stands in for `face` when no font file draws it.
int standard_face(int face);

struct FontSlot {
  std::once_flag once;
  std::atomic<bool> loaded{false};
  std::shared_ptr<const TrueTypeFont> font;
};

struct FontRegistry {
  std::array<FontSlot, kSlotCount> slots;
  bool system_fonts = true;
  // Slots from kSlotCount on: the fonts fontconfig finds for characters
  // that no slot above draws, in the order first needed (the system's
  // fonts only, not a test's folders). Found once per face and kept.
  std::mutex found_mutex;
  std::vector<std::shared_ptr<const TrueTypeFont>> found_fonts;  // null: the face could not be used
  std::vector<std::string> found_keys;                           // path and face index of each
  std::unordered_map<char32_t, int> found_for_char;              // -1: none
  // HarfBuzz fonts of the slots' fonts, made the first time a run of one is shaped.
  std::mutex shaper_mutex;
  std::unordered_map<const TrueTypeFont*, std::shared_ptr<struct FontShaper>> shapers;
  // Han characters are drawn in their Japanese forms first, as the screen
  // draws them for a Japanese interface.
  std::atomic<bool> japanese_han{false};
  // The files slots load from; the process-wide index when not set.
  std::shared_ptr<const FontFileIndex> index;
};

std::shared_ptr<FontRegistry> shared_font_registry();

// The font of a slot, fixed or found; null for none.
std::shared_ptr<const TrueTypeFont> slot_font(FontRegistry& registry, int slot);

struct ResolvedFace {
  std::shared_ptr<const TrueTypeFont> font;  // null: the standard Type 1 face
  int slot = 0;
  bool synthetic_bold = false;
  bool synthetic_italic = false;
};
ResolvedFace resolve_face(FontRegistry& registry, int face);

// Where one character of a face's text is drawn: in the face's own font when
// it maps the character, else in the first fallback slot whose font does,
// else in the installed font fontconfig finds for it, else in the face's own
// font (its missing glyph marks the gap). A null font is the standard Type 1
// face.
struct CharFont {
  const TrueTypeFont* font = nullptr;
  int slot = -1;  // -1: the standard face
};
CharFont font_for_char_elsewhere(FontRegistry& registry, const ResolvedFace& face, char32_t c);
// Inline for the common case, a character the face's own font maps.
inline CharFont font_for_char(FontRegistry& registry, const ResolvedFace& face, char32_t c) {
  if (face.font && (c < 0x20 || (c >= 0x7F && c <= 0x9F) || glyph_for_char(*face.font, c) != 0))
    return {face.font.get(), face.slot};
  return font_for_char_elsewhere(registry, face, c);
}
// The character's advance in thousandths of an em in the font chosen for it.
uint32_t char_advance(FontRegistry& registry, const ResolvedFace& face, int standard, char32_t c);

// The distance between the baselines of a cell's lines, in ems: the face's
// own ascent, descent and line gap, as the grid spaces them; 1.2 for the
// standard faces.
float face_line_spacing(FontRegistry& registry, int face);

// Thousandths of an em of one character in the standard face's metrics.
int standard_char_width(int face, char32_t c);
float face_text_width(FontRegistry& registry, int face, float size, std::u32string_view text);
// Each character's advance in thousandths of an em, as face_text_width sums them.
void face_char_advances(FontRegistry& registry, int face, std::u32string_view text,
                        std::vector<uint32_t>& out);
float face_text_width(FontRegistry& registry, int face, float size, std::string_view utf8);
float pdf_text_width(int face, float size, std::string_view utf8);

}  // namespace pdf
