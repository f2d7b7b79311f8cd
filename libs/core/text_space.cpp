/*
 * Trims white space from UTF-8 text without decoding the middle of it. The front is walked forward
 * one character at a time, then the back is walked in reverse by trying the possible character
 * lengths. The result is a view into the caller's text, so it lives no longer than that text.
 */
#include "core/text_space.h"

namespace core {

namespace {

bool is_white_space(char32_t c) {
  if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
  switch (c) {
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
      return c >= 0x2000 && c <= 0x200A;
  }
}

// Length of the white-space character starting at s[i], or 0.
size_t space_at(std::string_view s, size_t i) {
  auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
  size_t left = s.size() - i;
  unsigned char c = b(0);
  if (c < 0x80) return is_white_space(c) ? 1 : 0;
  // The no-break space is C2 A0: (0x02 << 6) | 0x20 gives 0xA0, length 2.
  if (c >= 0xC2 && c < 0xE0 && left >= 2 && (b(1) & 0xC0) == 0x80)
    return is_white_space(((c & 0x1F) << 6) | (b(1) & 0x3F)) ? 2 : 0;
  if (c >= 0xE0 && c < 0xF0 && left >= 3 && (b(1) & 0xC0) == 0x80 && (b(2) & 0xC0) == 0x80)
    return is_white_space(((c & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F)) ? 3 : 0;
  return 0;
}

// Length of the white-space character ending just before s[e], or 0.
size_t space_before(std::string_view s, size_t e) {
  // A shorter guess cannot match inside a longer character, because a continuation byte (0x80 to
  // 0xBF) never starts one in space_at.
  for (size_t len = 1; len <= 3 && len <= e; ++len)
    if (space_at(s, e - len) == len) return len;
  return 0;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e) {
    size_t n = space_at(text, b);
    if (n == 0) break;
    b += n;
  }
  while (e > b) {
    size_t n = space_before(text.substr(0, e), e);
    if (n == 0 || e - n < b) break;
    e -= n;
  }
  return text.substr(b, e - b);
}

}  // namespace core
