/*
 * Estimates text widths and wrapped line counts from a small table of character widths. Text is
 * read as UTF-8 one character at a time, and damaged bytes are counted rather than refused. Text
 * without CJK characters is wrapped by dividing its total width by the line width; text with one
 * is laid out row by row from running width sums.
 */
#include "autofit/text_width.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/row_breaks.h"

namespace autofit {

namespace {

constexpr float em_fraction(char32_t cp) {
  if (cp >= 0x80) return 1.0f;
  switch (cp) {
    case ' ':
    case '(':
    case ')':
    case '-':
    case 'I':
    case 'f':
    case 'r':
    case 't':
      return 0.38f;
    case '!':
    case '\'':
    case ',':
    case '.':
    case ':':
    case ';':
    case 'i':
    case 'j':
    case 'l':
    case '|':
      return 0.28f;
    case 'M':
    case 'W':
    case 'm':
    case 'w':
      return 0.85f;
    default:
      break;
  }
  if (cp >= 'A' && cp <= 'Z') return 0.65f;
  if (cp >= '0' && cp <= '9') return 0.56f;
  return 0.52f;
}

// One step over a UTF-8 text; a malformed byte counts as one wide character.
char32_t next_code_point(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return uint8_t(s[k]); };
  uint8_t c = byte(i);
  // A stray continuation byte (0x80 to 0xBF) gets 0, which marks it as malformed. The caller must
  // pass an i inside the text.
  size_t need = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
  if (need <= 1 || i + need > s.size()) {
    ++i;
    return need == 1 ? c : 0xFFFD;
  }
  char32_t cp = need == 2 ? (c & 0x1F) : need == 3 ? (c & 0x0F) : (c & 0x07);
  for (size_t k = 1; k < need; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      // Only the lead byte is skipped, so the bytes after it are read again as characters of their
      // own. Every path moves i forward, which is what ends the callers' loops.
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  i += need;
  return cp;
}

// Characters of the CJK scripts (and full-width forms): a line may break
// before and after each of them.
constexpr bool is_wide(char32_t cp) {
  return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) || (cp >= 0xAC00 && cp <= 0xD7A3) ||
         (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
         (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

}  // namespace

// em_fraction of each ASCII character, looked up without the switch.
constexpr std::array<float, 128> kAsciiEm = [] {
  std::array<float, 128> table{};
  for (char32_t c = 0; c < 128; ++c) table[c] = em_fraction(c);
  return table;
}();

float estimate_text_width(std::string_view text, float font_size, bool bold) {
  float sum = 0.0f;
  for (size_t i = 0; i < text.size();) {
    const uint8_t c = uint8_t(text[i]);
    if (c < 0x80) {
      sum += kAsciiEm[c];
      ++i;
    } else {
      sum += em_fraction(next_code_point(text, i));
    }
  }
  return font_size * sum * (bold ? 1.07f : 1.0f) * 96.0f / 72.0f;
}

float estimate_wrapped_lines(std::string_view text, float font_size, bool bold, float width) {
  // Keeps the division below finite for a zero or negative width.
  width = std::max(width, 1.0f);
  bool wide = false;
  // The scan stops at the first wide character. Accented letters and the 0xFFFD of malformed bytes
  // are not wide, so they stay on the plain division.
  for (size_t i = 0; i < text.size() && !wide;)
    wide = uint8_t(text[i]) >= 0x80 ? is_wide(next_code_point(text, i)) : (++i, false);
  if (!wide) return std::max(1.0f, std::ceil(estimate_text_width(text, font_size, bold) / width));

  // Laid out as the grid wraps it, with the table's widths.
  const float em = font_size * (bold ? 1.07f : 1.0f) * 96.0f / 72.0f;
  // Kept per thread so that their storage is reused from call to call; the lambdas below can read
  // them without a capture for the same reason. Both must be reset on entry.
  thread_local std::vector<char32_t> chars;
  thread_local std::vector<float> ends;  // ends[i]: the width of the first i characters
  chars.clear();
  ends.assign(1, 0.0f);
  for (size_t i = 0; i < text.size();) {
    const char32_t cp = uint8_t(text[i]) < 0x80 ? char32_t(text[i++]) : next_code_point(text, i);
    chars.push_back(cp);
    // ends has one element more than chars, so any span is a single subtraction. Three kanji at 11
    // points give 0, 14.67, 29.33 and 44.
    ends.push_back(ends.back() + (cp < 0x80 ? kAsciiEm[cp] : em_fraction(cp)) * em);
  }
  // Starts at 1 because the callback adds one per break, not per row: four kanji in 58 pixels
  // break once and give 2.
  float lines = 1;
  core::break_paragraph_rows(
      chars.size(), width, [](size_t i) { return chars[i]; },
      [](size_t b, size_t e) { return ends[e] - ends[b]; },
      [&](size_t, size_t) {
        ++lines;
        return true;
      });
  return lines;
}

}  // namespace autofit
