/*
 * Finds bidirectional levels and paragraph direction through ICU, avoiding the full analysis where
 * a quick scan shows it is not needed. Text that passes the scan is turned into UTF-16 for ubidi,
 * and the levels of its units are mapped back to characters and, for UTF-8 input, to bytes. The
 * working buffers are kept per thread, so calls on different threads do not share state.
 */
#include "shaping/bidi_levels.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>

#include "core/unicode_text.h"

namespace shaping {
namespace {

bool takes_right_to_left(char32_t c) {
  // Below the Hebrew block every character is left to right or neutral.
  if (c < 0x0590) return false;
  switch (u_charDirection(UChar32(c))) {
    case U_RIGHT_TO_LEFT:
    case U_RIGHT_TO_LEFT_ARABIC:
    // Arabic digits take level 2 even in a left-to-right paragraph, so they call for the analysis
    // without any right-to-left letter.
    case U_ARABIC_NUMBER:
    case U_RIGHT_TO_LEFT_EMBEDDING:
    case U_RIGHT_TO_LEFT_OVERRIDE:
    case U_RIGHT_TO_LEFT_ISOLATE:
      return true;
    default:
      return false;
  }
}

// One analyser per thread, with its buffers: layout runs on the interface
// thread, printing on its own threads.
struct Analyser {
  // Null when ICU cannot allocate it; analyse then reports failure.
  UBiDi* bidi = ubidi_open();
  std::vector<UChar> units;
  std::vector<uint32_t> unit_char;  // the character each UTF-16 unit belongs to
  ~Analyser() {
    if (bidi) ubidi_close(bidi);
  }
};

Analyser& analyser() {
  thread_local Analyser a;
  return a;
}

// Levels per character; false when the analysis failed or found only level 0.
bool analyse(std::u32string_view text, std::vector<uint8_t>& levels) {
  levels.clear();
  Analyser& a = analyser();
  // A character can take two UTF-16 units and ICU counts them in an int32_t, hence half its range.
  if (!a.bidi || text.size() > size_t(INT32_MAX) / 2) return false;
  a.units.clear();
  a.unit_char.clear();
  for (uint32_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // Surrogates and values beyond Unicode become U+FFFD, so stray halves cannot join into a pair.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c >= 0x10000) {
      // 0xD7C0 is 0xD800 less 0x10000 >> 10, which saves a subtraction: U+1F600 gives 0xD83D and
      // 0xDE00.
      a.units.push_back(UChar(0xD7C0 + (c >> 10)));
      a.units.push_back(UChar(0xDC00 | (c & 0x3FF)));
      // The first of two entries for a pair; the push below adds the second, keeping unit_char as
      // long as units.
      a.unit_char.push_back(i);
    } else {
      a.units.push_back(UChar(c));
    }
    a.unit_char.push_back(i);
  }
  UErrorCode status = U_ZERO_ERROR;
  // ICU keeps a pointer to the units instead of copying them, so they must stay unchanged until
  // the levels have been read.
  ubidi_setPara(a.bidi, a.units.data(), int32_t(a.units.size()), UBIDI_DEFAULT_LTR, nullptr, &status);
  const UBiDiLevel* unit_levels = U_SUCCESS(status) ? ubidi_getLevels(a.bidi, &status) : nullptr;
  if (U_FAILURE(status) || !unit_levels) return false;
  levels.assign(text.size(), 0);
  bool any = false;
  for (size_t u = 0; u < a.units.size(); ++u) {
    // The top bit is ICU's override flag, not part of the level.
    const uint8_t level = unit_levels[u] & 0x7F;
    levels[a.unit_char[u]] = level;
    any |= level != 0;
  }
  if (!any) levels.clear();
  return any;
}

}  // namespace

bool may_hold_right_to_left(std::string_view utf8) {
  for (size_t i = 0; i < utf8.size();) {
    // Lead bytes below 0xD6 begin characters below U+0580.
    if (uint8_t(utf8[i]) < 0xD6) {
      // Continuation bytes (0x80 to 0xBF) pass here too, so é is skipped in two steps without
      // decoding.
      ++i;
      continue;
    }
    if (takes_right_to_left(core::utf8_next(utf8, i))) return true;
  }
  return false;
}

bool paragraph_right_to_left(std::string_view utf8) {
  int isolates = 0;  // characters inside an isolate do not set the paragraph's direction
  for (size_t i = 0; i < utf8.size();) {
    const uint8_t lead = uint8_t(utf8[i]);
    if (lead < 0x80) {
      ++i;
      if (lead == '\n' || lead == '\r') return false;  // the first paragraph ended
      // Setting bit 0x20 folds capitals onto small letters, so one range test covers both.
      if (isolates == 0 && ((lead | 0x20) >= 'a' && (lead | 0x20) <= 'z')) return false;
      continue;
    }
    const char32_t c = core::utf8_next(utf8, i);
    switch (u_charDirection(UChar32(c))) {
      case U_LEFT_TO_RIGHT:
        if (isolates == 0) return false;
        break;
      case U_RIGHT_TO_LEFT:
      case U_RIGHT_TO_LEFT_ARABIC:
        if (isolates == 0) return true;
        break;
      case U_LEFT_TO_RIGHT_ISOLATE:
      case U_RIGHT_TO_LEFT_ISOLATE:
      case U_FIRST_STRONG_ISOLATE:
        ++isolates;
        break;
      case U_POP_DIRECTIONAL_ISOLATE:
        // A closing mark without an opening one is ignored; a negative count would hide the strong
        // characters after it.
        if (isolates > 0) --isolates;
        break;
      case U_BLOCK_SEPARATOR:
        return false;
      default:
        break;
    }
  }
  return false;
}

bool may_hold_right_to_left(std::u32string_view text) {
  for (char32_t c : text)
    if (takes_right_to_left(c)) return true;
  return false;
}

bool paragraph_levels(std::u32string_view text, std::vector<uint8_t>& levels) {
  levels.clear();
  return may_hold_right_to_left(text) && analyse(text, levels);
}

bool paragraph_levels(std::string_view utf8, std::vector<uint8_t>& levels) {
  levels.clear();
  if (!may_hold_right_to_left(utf8)) return false;
  thread_local std::u32string chars;
  // First byte of each character; the next entry, or the end of the text, bounds its bytes. For
  // "a", space, alef, emoji it holds 0, 1, 2, 4, so alef's level goes to bytes 2 and 3.
  thread_local std::vector<uint32_t> starts;
  thread_local std::vector<uint8_t> char_levels;
  chars.clear();
  starts.clear();
  for (size_t i = 0; i < utf8.size();) {
    starts.push_back(uint32_t(i));
    chars.push_back(core::utf8_next(utf8, i));
  }
  if (!analyse(chars, char_levels)) return false;
  levels.resize(utf8.size());
  for (size_t k = 0; k < chars.size(); ++k) {
    const size_t end = k + 1 < starts.size() ? starts[k + 1] : utf8.size();
    for (size_t b = starts[k]; b < end; ++b) levels[b] = char_levels[k];
  }
  return true;
}

void visual_order(std::span<const uint8_t> levels, std::vector<int32_t>& order) {
  order.resize(levels.size());
  if (levels.empty()) return;
  static_assert(sizeof(UBiDiLevel) == sizeof(uint8_t));
  // Reverses stretches from the highest level down: levels 1 1 2 2 1 first give 0 1 3 2 4, then 4
  // 2 3 1 0.
  ubidi_reorderVisual(reinterpret_cast<const UBiDiLevel*>(levels.data()), int32_t(levels.size()),
                      order.data());
}

}  // namespace shaping
