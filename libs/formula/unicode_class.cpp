#include "formula/unicode_class.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace formula {

char32_t next_char(std::string_view text, size_t& pos) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  int32_t i = int32_t(pos);
  UChar32 c;
  U8_NEXT(s, i, int32_t(text.size()), c);
  pos = size_t(i);
  return c < 0 ? kInvalidChar : char32_t(c);
}

char32_t first_char(std::string_view text) {
  size_t pos = 0;
  return next_char(text, pos);
}

char32_t last_char(std::string_view text) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  int32_t i = int32_t(text.size());
  UChar32 c;
  U8_PREV(s, 0, i, c);
  return c < 0 ? kInvalidChar : char32_t(c);
}

bool is_unicode_alnum(char32_t c) {
  if (c < 0x80) return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
  if (c > 0x10FFFF) return false;
  const UChar32 u = UChar32(c);
  if (u_hasBinaryProperty(u, UCHAR_ALPHABETIC)) return true;
  const int8_t type = u_charType(u);
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

bool is_unicode_white_space(char32_t c) {
  if (c > 0x10FFFF) return false;
  return u_hasBinaryProperty(UChar32(c), UCHAR_WHITE_SPACE);
}

}  // namespace formula
