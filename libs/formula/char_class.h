#pragma once

// UTF-8 decoding and the Unicode character classes that formula text needs.
// Formula text is UTF-8; callers validate it once and then decode freely.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "core/ascii.h"

namespace formula {

// The ASCII bytes that continue a word (a name, a reference, a function
// name): letters, digits, "$", ".", "?", "\\" and "_". Bytes of other
// characters are not among them; whether those continue a word depends on
// the character.
constexpr std::array<bool, 256> make_ascii_word_byte_table() {
  std::array<bool, 256> t{};
  for (int c = 0; c < 128; ++c)
    t[c] = (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '$' || c == '.' ||
           c == '?' || c == '\\' || c == '_';
  return t;
}
inline constexpr std::array<bool, 256> kAsciiWordByte = make_ascii_word_byte_table();

// What may follow the "." of a trim operator (':.', '.:.') for the "." to
// belong to it: the start of a reference, a quoted sheet name included.
constexpr bool begins_trimmed_operand(char c) {
  return c == '$' || c == '\'' || core::is_ascii_digit(c) || core::is_ascii_alpha(c);
}

// Whether the first four bytes of `w` (four at least) are `lower` in any
// case: setting the case bit maps exactly the two cases of a letter to its
// lower case.
inline bool four_letters_are(std::string_view w, const char (&lower)[5]) {
  uint32_t word, want;
  std::memcpy(&word, w.data(), 4);
  std::memcpy(&want, lower, 4);
  return (word | 0x20202020u) == want;
}

// Whether a word is TRUE or FALSE in any case (which of them its length
// says).
inline bool is_logical_word(std::string_view w) {
  if (w.size() == 4) return four_letters_are(w, "true");
  return w.size() == 5 && four_letters_are(w, "fals") && (w[4] | 0x20) == 'e';
}

struct DecodedChar {
  char32_t cp;
  uint32_t len;  // bytes taken by the character
};

// Decodes the character starting at byte `i` (< s.size()). Malformed or
// truncated sequences give U+FFFD over one byte and never read past the end.
inline DecodedChar decode_utf8(std::string_view s, size_t i) {
  const uint32_t c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return {c, 1};
  const uint32_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
  if (len == 0 || c > 0xF4 || s.size() - i < len) return {0xFFFD, 1};
  uint32_t cp = c & (0x7F >> len);
  for (uint32_t k = 1; k < len; ++k) {
    const uint32_t b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return {0xFFFD, 1};
    cp = (cp << 6) | (b & 0x3F);
  }
  return {cp, len};
}

// Byte offset of the first malformed sequence (overlong forms, surrogates and
// code points past U+10FFFF included), or none when the text is valid UTF-8.
std::optional<size_t> first_invalid_utf8(std::string_view s);

// Number of characters of valid UTF-8 text.
size_t count_utf8_chars(std::string_view s);

// The Alphabetic property, or general category Nd, Nl or No.
bool is_unicode_alphanumeric(char32_t cp);
// The White_Space property.
bool is_unicode_space(char32_t cp);
// The text without White_Space characters at either end.
std::string_view trim_unicode_space(std::string_view s);

}  // namespace formula
