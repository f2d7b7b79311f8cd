/*
 * Chooses the font that draws each face and character, and measures text with the same choice. A
 * face resolves to a slot, whose font is loaded on first use and kept in the registry. Characters
 * that font does not map go through the fallback slots and then through fonts that fontconfig
 * finds, numbered from kSlotCount up. Without any font, widths come from the built-in table of
 * standard metrics. Slots and found fonts are shared between threads, the first guarded by a
 * once_flag each and the second by found_mutex.
 */
#include "pdf/font_registry.h"

#include <algorithm>
#include <cmath>

#include "pdf/font_files.h"
#include "pdf/line_layout.h"
#include "pdf/pdf_values.h"
#include "shaping/bidi_levels.h"
#include "sysfonts/script_fallback.h"

namespace pdf {
namespace {

// Advance widths of the characters 32 to 126 in the standard metrics of the
// sans regular, sans bold, serif regular and serif bold faces.
constexpr uint16_t kStandardWidths[4][95] = {
    {278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333,  278, 278, 556, 556, 556,
     556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, 1015, 667, 667, 722, 722, 667,
     611, 778, 722, 278, 500, 667, 556, 833, 722, 778, 667, 778, 722, 667,  611, 722, 667, 944, 667,
     667, 611, 278, 278, 278, 469, 556, 333, 556, 556, 500, 556, 556, 278,  556, 556, 222, 222, 500,
     222, 833, 556, 556, 556, 556, 333, 500, 278, 556, 500, 722, 500, 500,  500, 334, 260, 334, 584},
    {278, 333, 474, 556, 556, 889, 722, 238, 333, 333, 389, 584, 278, 333, 278, 278, 556, 556, 556,
     556, 556, 556, 556, 556, 556, 556, 333, 333, 584, 584, 584, 611, 975, 722, 722, 722, 722, 667,
     611, 778, 722, 278, 556, 722, 611, 833, 722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667,
     667, 611, 333, 278, 333, 584, 556, 333, 556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556,
     278, 889, 611, 611, 611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500, 389, 280, 389, 584},
    {250, 333, 408, 500, 500, 833, 778, 180, 333, 333, 500, 564, 250, 333, 250, 278, 500, 500, 500,
     500, 500, 500, 500, 500, 500, 500, 278, 278, 564, 564, 564, 444, 921, 722, 667, 667, 722, 611,
     556, 722, 722, 333, 389, 722, 611, 889, 722, 722, 556, 722, 667, 556, 611, 722, 722, 944, 722,
     722, 611, 333, 278, 333, 469, 500, 333, 444, 500, 444, 500, 444, 333, 500, 500, 278, 278, 500,
     278, 778, 500, 500, 500, 500, 333, 389, 278, 500, 500, 722, 500, 500, 444, 480, 200, 480, 541},
    {250, 333, 555, 500, 500, 1000, 833, 278, 333, 333, 500, 570, 250, 333, 250, 278, 500, 500,  500,
     500, 500, 500, 500, 500, 500,  500, 333, 333, 570, 570, 570, 500, 930, 722, 667, 722, 722,  667,
     611, 778, 778, 389, 500, 778,  667, 944, 722, 778, 611, 778, 722, 556, 667, 722, 722, 1000, 722,
     722, 667, 333, 278, 333, 581,  500, 333, 500, 556, 444, 556, 444, 333, 500, 556, 278, 333,  556,
     278, 833, 556, 500, 556, 556,  444, 389, 333, 556, 500, 722, 500, 500, 444, 394, 220, 394,  520},
};

// The ASCII character a non-ASCII character is measured as; 0 for none.
char width_proxy(char32_t c) {
  // Accented letters take the width of their base letter. The ranges leave out 0xD7 and 0xF7, the
  // multiplication and division signs, which are measured as a plus sign below.
  if (c >= 0xC0 && c <= 0xC5) return 'A';
  if (c >= 0xC8 && c <= 0xCB) return 'E';
  if (c >= 0xCC && c <= 0xCF) return 'I';
  if ((c >= 0xD2 && c <= 0xD6) || c == 0xD8) return 'O';
  if (c >= 0xD9 && c <= 0xDC) return 'U';
  if (c >= 0xE0 && c <= 0xE5) return 'a';
  if (c >= 0xE8 && c <= 0xEB) return 'e';
  if (c >= 0xEC && c <= 0xEF) return 'i';
  if (c == 0xF0 || (c >= 0xF2 && c <= 0xF6) || c == 0xF8) return 'o';
  if (c >= 0xF9 && c <= 0xFC) return 'u';
  // Currency signs and the en dash are as wide as a digit in these metrics.
  if ((c >= 0xA2 && c <= 0xA5) || c == 0x2013 || c == 0x20AC) return '0';
  if (c >= 0x2018 && c <= 0x201A) return '\'';
  if (c >= 0x201C && c <= 0x201E) return '"';
  switch (c) {
    case 0xA0:
      return ' ';
    case 0xA1:
      return '!';
    case 0xA6:
      return '|';
    case 0xAA:
    case 0xB0:
    case 0xB2:
    case 0xB3:
    case 0xB9:
    case 0xBA:
      return '*';
    case 0xAB:
    case 0xBB:
    case 0x2039:
    case 0x203A:
      return '<';
    case 0xB7:
    case 0x2022:
      return '.';
    case 0xBF:
      return '?';
    case 0xC6:
    // No ASCII character is as wide as these ligatures; W comes closest among the capitals, with
    // 944 in the sans regular row.
    case 0x152:
      return 'W';
    case 0xC7:
      return 'C';
    case 0xD0:
      return 'D';
    case 0xD1:
      return 'N';
    case 0xD7:
    case 0xF7:
      return '+';
    case 0xDD:
    case 0x178:
      return 'Y';
    case 0xDE:
      return 'P';
    case 0xDF:
      return 'b';
    case 0xE6:
    case 0x153:
      return 'm';
    case 0xE7:
      return 'c';
    case 0xF1:
      return 'n';
    case 0xFD:
    case 0xFF:
      return 'y';
    case 0xFE:
      return 'p';
    case 0x160:
      return 'S';
    case 0x161:
      return 's';
    case 0x17D:
      return 'Z';
    case 0x17E:
      return 'z';
    default:
      // Zero tells standard_char_width to use its default width.
      return 0;
  }
}

}  // namespace

int face_for_font(std::string_view font_name, bool bold, bool italic) {
  return face_of(int(sysfonts::face_family_of(font_name)), bold, italic);
}

// Keeps the style and replaces the family by its class. Face 14 is family 3 in italic; if that
// family's class is 1, the result is 6, the serif italic.
int standard_face(int face) {
  face = std::clamp(face, 0, kFaceCount - 1);
  return face_of(int(sysfonts::face_families()[size_t(face / 4)].font_class), face & 1, face & 2);
}

std::shared_ptr<FontRegistry> shared_font_registry() {
  static std::shared_ptr<FontRegistry> registry = std::make_shared<FontRegistry>();
  return registry;
}

// Slots below kSlotCount load at most once, on first request; higher ones index found_fonts. A
// negative slot, such as the -1 of the standard face, gives null.
std::shared_ptr<const TrueTypeFont> slot_font(FontRegistry& registry, int slot) {
  if (slot >= kSlotCount) {
    // found_fonts can grow in another thread and move its elements, so the pointer is copied out
    // under the lock.
    std::lock_guard lock(registry.found_mutex);
    const size_t i = size_t(slot - kSlotCount);
    return i < registry.found_fonts.size() ? registry.found_fonts[i] : nullptr;
  }
  if (slot < 0) return nullptr;
  FontSlot& s = registry.slots[size_t(slot)];
  // The acquire load pairs with the release store below: a thread that reads true also sees the
  // finished font and can skip call_once.
  if (!s.loaded.load(std::memory_order_acquire)) {
    std::call_once(s.once, [&] {
      if (registry.system_fonts) {
        auto index = registry.index ? registry.index : process_font_index();
        s.font = load_font_file(*index, slot);
      }
      // Set even when no font was loaded, so a failed slot stays null and its files are not tried
      // again.
      s.loaded.store(true, std::memory_order_release);
    });
  }
  return s.font;
}

namespace {

// The slot of the installed font that fontconfig finds for the character.
CharFont found_font_for_char(FontRegistry& registry, char32_t c) {
  // A registry with its own index draws from those files only and does not ask fontconfig.
  if (!registry.system_fonts || registry.index) return {};
  // Held through the search and the load, so two threads cannot add the same face twice. slot_font
  // locks this same mutex for found slots and must not be called for them from here.
  std::lock_guard lock(registry.found_mutex);
  if (auto it = registry.found_for_char.find(c); it != registry.found_for_char.end())
    return it->second < 0 ? CharFont{}
                          : CharFont{registry.found_fonts[size_t(it->second)].get(), kSlotCount + it->second};
  int found = -1;
  if (std::optional<sysfonts::FallbackFace> where = sysfonts::fallback_face_for_char(c)) {
    // Many characters can lead to one face, so faces are told apart by path and face index:
    // "/x/a.ttc:2" and "/x/a.ttc:0" are two entries.
    const std::string key = where->path + ":" + std::to_string(where->face_index);
    auto known = std::find(registry.found_keys.begin(), registry.found_keys.end(), key);
    if (known == registry.found_keys.end()) {
      registry.found_keys.push_back(key);
      // Keys and fonts grow together, and a position in one is the position in the other. A null
      // font is stored as well, so an unusable file is not loaded again for the next character.
      registry.found_fonts.push_back(load_font_candidate(where->path, where->face_index));
      known = registry.found_keys.end() - 1;
    }
    const int i = int(known - registry.found_keys.begin());
    const auto& font = registry.found_fonts[size_t(i)];
    // The parsed font has to map the character itself; fontconfig's answer alone is not enough.
    if (font && glyph_for_char(*font, c) != 0) found = i;
  }
  // Misses are stored as -1, which spares the search when the character comes up again.
  registry.found_for_char.emplace(c, found);
  return found < 0 ? CharFont{} : CharFont{registry.found_fonts[size_t(found)].get(), kSlotCount + found};
}

}  // namespace

// Tries slots from the closest match to the plain sans and notes which styles the chosen font
// lacks.
ResolvedFace resolve_face(FontRegistry& registry, int face) {
  face = std::clamp(face, 0, kFaceCount - 1);
  const int family_base = face & ~3, bold = face & 1, italic = (face >> 1) & 1;
  // A family without files of its own is drawn in its class's, before any
  // other class.
  const int class_face = standard_face(face), class_base = class_face & ~3;
  // For face 7, serif bold italic, the order is 7, 5, 4, then the same three again for its class,
  // then 3, 1, 0. Repeats cost little, as slot_font keeps its result.
  const int order[] = {face,       family_base + bold, family_base, class_face, class_base + bold,
                       class_base, 2 * italic + bold,  bold,        0};
  for (int slot : order) {
    if (auto font = slot_font(registry, slot)) {
      ResolvedFace r;
      r.font = std::move(font);
      r.slot = slot;
      // Odd slots are bold, and the upper two of each four are italic. Face 7 drawn from slot 5 is
      // already bold and needs only a synthetic slant.
      r.synthetic_bold = bold && slot % 2 == 0;
      r.synthetic_italic = italic && slot % 4 < 2;
      return r;
    }
  }
  // No slot had a font: the null font stands for the standard face.
  return {};
}

CharFont font_for_char_elsewhere(FontRegistry& registry, const ResolvedFace& face, char32_t c) {
  const CharFont own{face.font.get(), face.font ? face.slot : -1};
  // Control characters are drawn as spaces, which every face has.
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return own;
  // Without a font the standard face draws what WinAnsi can encode. winansi_code answers '?' for
  // the rest, so a real question mark needs its own test.
  if (face.font ? glyph_for_char(*face.font, c) != 0 : c == '?' || winansi_code(c) != '?') return own;
  const bool japanese = registry.japanese_han.load(std::memory_order_relaxed);
  for (int slot = kFaceCount; slot < kSlotCount; ++slot) {
    // For a Japanese interface the first two fallback slots are tried in swapped order, the others
    // in their own.
    const int tried = !japanese || slot > kHanJapaneseSlot ? slot
                      : slot == kHanChineseSlot            ? kHanJapaneseSlot
                                                           : kHanChineseSlot;
    // The raw pointer returned from here stays valid because the registry's slot keeps a reference
    // to the font.
    const auto& font = slot_font(registry, tried);
    if (font && glyph_for_char(*font, c) != 0) return {font.get(), tried};
  }
  if (CharFont found = found_font_for_char(registry, c); found.font) return found;
  return own;
}

// The advance comes from the font that will draw the character, which may be a fallback and not
// the face's own.
uint32_t char_advance(FontRegistry& registry, const ResolvedFace& face, int standard, char32_t c) {
  const CharFont f = font_for_char(registry, face, c);
  return f.font ? glyph_advance_for_char(*f.font, c) : uint32_t(standard_char_width(standard, c));
}

float face_line_spacing(FontRegistry& registry, int face) {
  const ResolvedFace r = resolve_face(registry, face);
  if (!r.font) return 1.2f;
  // Descent is negative below the baseline, so subtracting it adds height: 900, -200 and 50 make
  // 1150, or 1.15 ems.
  const int32_t spacing = r.font->ascent - r.font->descent + r.font->line_gap;
  // A font whose metrics say nothing sensible keeps the standard spacing.
  return spacing >= 800 && spacing <= 2500 ? float(spacing) / 1000.0f : 1.2f;
}

int standard_char_width(int face, char32_t c) {
  face = standard_face(face);
  // Faces 8 to 11 are the monospaced ones, where each character is 600 wide.
  if (face >= 8) return 600;
  // The italic bit is dropped, so face 6 reads row 2, the same as face 4, and face 7 reads row 3.
  const auto& table = kStandardWidths[(face >= 4 ? 2 : 0) + (face & 1)];
  // The table starts at the space: 'A' is 65, entry 33, which is 667 in the sans regular row.
  if (c >= 0x20 && c <= 0x7E) return table[c - 0x20];
  // The em dash, ellipsis, per mille and trademark signs fill a whole em.
  if (c == 0x2014 || c == 0x2026 || c == 0x2030 || c == 0x2122) return 1000;
  if (char proxy = width_proxy(c)) return table[uint8_t(proxy) - 0x20];
  // Any other character counts as wide as a digit.
  return face < 4 ? 556 : 500;
}

namespace {

// Lines whose widths come from their shaped glyphs, as they are drawn.
bool laid_out_when_measured(std::u32string_view text) {
  return !below_combining_marks(text) && (needs_shaping(text) || shaping::may_hold_right_to_left(text));
}

}  // namespace

float face_text_width(FontRegistry& registry, int face, float size, std::u32string_view text) {
  if (text.empty()) return 0;
  if (laid_out_when_measured(text)) {
    // Kept per thread so that its buffers are reused from call to call without locking.
    thread_local LineLayout line;
    lay_out_line(registry, face, text, line);
    return float(double(size) * double(line.width) / 1000.0);
  }
  face = std::clamp(face, 0, kFaceCount - 1);
  ResolvedFace r = resolve_face(registry, face);
  // Summed in whole thousandths and scaled once at the end, so no rounding builds up per
  // character. A sum of 1500 at size 10 is 15.
  uint64_t sum = 0;
  for (char32_t c : text) sum += char_advance(registry, r, face, c);
  return float(double(size) * double(sum) / 1000.0);
}

// Replaces the contents of out with one entry per character. In a shaped line the whole advance of
// a cluster sits on its first character, and the others have 0.
void face_char_advances(FontRegistry& registry, int face, std::u32string_view text,
                        std::vector<uint32_t>& out) {
  if (laid_out_when_measured(text)) {
    thread_local LineLayout line;
    lay_out_line(registry, face, text, line);
    out = line.char_advances;
    return;
  }
  out.clear();
  out.reserve(text.size());
  face = std::clamp(face, 0, kFaceCount - 1);
  ResolvedFace r = resolve_face(registry, face);
  for (char32_t c : text) out.push_back(char_advance(registry, r, face, c));
}

float face_text_width(FontRegistry& registry, int face, float size, std::string_view utf8) {
  // Plain ASCII, as most cell texts are, is measured without a conversion.
  if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return uint8_t(c) < 0x80; })) {
    if (utf8.empty()) return 0;
    face = std::clamp(face, 0, kFaceCount - 1);
    ResolvedFace r = resolve_face(registry, face);
    uint64_t sum = 0;
    if (!r.font) {
      // The standard face covers ASCII, so the search for a font per character is skipped.
      for (char c : utf8) sum += uint64_t(standard_char_width(face, char32_t(c)));
    } else {
      for (char c : utf8) sum += char_advance(registry, r, face, char32_t(c));
    }
    return float(double(size) * double(sum) / 1000.0);
  }
  // The converted string is a temporary that lives until the call returns, long enough for the
  // view on it.
  return face_text_width(registry, face, size, std::u32string_view(utf8_to_u32(utf8)));
}

float pdf_text_width(int face, float size, std::string_view utf8) {
  return face_text_width(*shared_font_registry(), face, size, utf8);
}

}  // namespace pdf
