/*
 * Trims white space from both ends of UTF-8 text by narrowing a view, so no bytes are copied. The
 * front is decoded forward; at the back the code steps to the likely start of the last character
 * and decodes forward from there. A stray continuation byte or a cut-off sequence has length 0 and
 * stops the trimming.
 */
#include "functions/unicode_space.h"

#include <cstdint>

namespace functions {
namespace {

bool is_white_space(char32_t c) {
  if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
  if (c < 0x85) return false;
  return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
         c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Length of the white-space character starting at text[i], or 0.
size_t space_at(std::string_view text, size_t i) {
  auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  uint8_t b0 = byte(i);
  if (b0 < 0x80) return is_white_space(b0) ? 1 : 0;
  size_t len = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
  if (len < 2 || len > 3 || i + len > text.size()) return 0;  // no white space needs 4 bytes
  char32_t c = len == 2 ? b0 & 0x1F : b0 & 0x0F;
  for (size_t k = 1; k < len; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  return is_white_space(c) ? len : 0;
}

// Start of the UTF-8 character that ends at text[end - 1].
size_t char_start_before(std::string_view text, size_t end) {
  // Needs end > 0. Steps back over at most three continuation bytes.
  size_t i = end - 1;
  while (i > 0 && end - i < 4 && (static_cast<uint8_t>(text[i]) & 0xC0) == 0x80) --i;
  return i;
}

}  // namespace

std::string_view trim_unicode_space(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size()) {
    size_t n = space_at(text, begin);
    if (n == 0) break;
    begin += n;
  }
  size_t end = text.size();
  while (end > begin) {
    size_t start = char_start_before(text, end);
    // The decoded space must end exactly at end: in E2 80 83 80 the start is 0 but the space is 3
    // bytes, not 4, so nothing is trimmed.
    if (start < begin || space_at(text, start) != end - start) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

}  // namespace functions
