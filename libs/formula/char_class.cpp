/*
 * Checks, counts and trims UTF-8 text and sorts code points into the classes formula text needs.
 * Counting and trimming find characters by their lead bytes, so they rely on text that
 * first_invalid_utf8 has accepted.
 */
#include "formula/char_class.h"

#include <unicode/uchar.h>

#include "core/ascii.h"

namespace formula {

std::optional<size_t> first_invalid_utf8(std::string_view s) {
  const size_t n = s.size();
  size_t i = 0;
  // False past the end too, so a sequence cut short is reported at its lead byte.
  auto cont = [&](size_t k) { return k < n && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80; };
  while (i < n) {
    i = core::skip_ascii(s, i);
    if (i == n) break;
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    // C0 and C1 could only begin overlong forms, so they reach the last branch with stray
    // continuation bytes and F5 to FF.
    if (c >= 0xC2 && c <= 0xDF) {
      if (!cont(i + 1)) return i;
      i += 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      if (!cont(i + 1) || !cont(i + 2)) return i;
      const unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
      // E0 9F BF would spell U+07FF, which fits in two bytes.
      if (c == 0xE0 && c1 < 0xA0) return i;   // overlong
      if (c == 0xED && c1 >= 0xA0) return i;  // surrogate
      i += 3;
    } else if (c >= 0xF0 && c <= 0xF4) {
      if (!cont(i + 1) || !cont(i + 2) || !cont(i + 3)) return i;
      const unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
      if (c == 0xF0 && c1 < 0x90) return i;   // overlong
      if (c == 0xF4 && c1 >= 0x90) return i;  // past U+10FFFF
      i += 4;
    } else {
      return i;
    }
  }
  return std::nullopt;
}

size_t count_utf8_chars(std::string_view s) {
  size_t count = 0;
  // Counts every byte but continuation bytes: "é" is C3 A9 and adds one.
  for (char c : s) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

bool is_unicode_alphanumeric(char32_t cp) {
  if (cp < 0x80) return (cp >= '0' && cp <= '9') || ((cp | 0x20) >= 'a' && (cp | 0x20) <= 'z');
  if (u_isUAlphabetic(UChar32(cp))) return true;
  const int8_t type = u_charType(UChar32(cp));
  // The number types let in characters such as "½", which are not alphabetic.
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

bool is_unicode_space(char32_t cp) {
  switch (cp) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return cp >= 0x2000 && cp <= 0x200A;
  }
}

std::string_view trim_unicode_space(std::string_view s) {
  size_t begin = 0;
  while (begin < s.size()) {
    const DecodedChar d = decode_utf8(s, begin);
    if (!is_unicode_space(d.cp)) break;
    begin += d.len;
  }
  size_t end = s.size();
  while (end > begin) {
    // Backs up from the last byte to its lead byte: U+3000 is E3 80 80, so two steps. Stopping at
    // begin keeps it out of the part already trimmed.
    size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    if (!is_unicode_space(decode_utf8(s, start).cp)) break;
    end = start;
  }
  return s.substr(begin, end - begin);
}

}  // namespace formula
