#pragma once

// Small UTF-8 helpers for format codes and rendered text. Malformed bytes
// are taken one at a time as U+FFFD so that no input can stall a walk.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace numfmt::utf8 {

struct Decoded {
  char32_t cp;
  size_t len;  // bytes consumed, at least 1
};

inline Decoded decode(std::string_view s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return {c, 1};
  size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
  if (need == 0 || i + need > s.size()) return {0xFFFD, 1};
  char32_t cp = need == 2 ? (c & 0x1F) : need == 3 ? (c & 0x0F) : (c & 0x07);
  for (size_t k = 1; k < need; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) return {0xFFFD, 1};
    cp = (cp << 6) | (cc & 0x3F);
  }
  return {cp, need};
}

inline size_t char_len(std::string_view s, size_t i) { return decode(s, i).len; }

// Encodes cp into out (at least 4 bytes); returns the byte count.
inline size_t encode_into(char32_t cp, char* out) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | ((cp >> 18) & 0x07));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

// One encoded character held inline, for separators read once per call.
struct Char {
  char bytes[4] = {};
  uint8_t len = 0;

  static Char of(char32_t cp) {
    Char c;
    c.len = static_cast<uint8_t>(encode_into(cp, c.bytes));
    return c;
  }
  std::string_view view() const { return std::string_view(bytes, len); }
};

inline void append(std::string& out, char32_t cp) {
  char buf[4];
  out.append(buf, encode_into(cp, buf));
}

inline std::string encode(char32_t cp) {
  std::string s;
  append(s, cp);
  return s;
}

// The Unicode White_Space property.
inline bool is_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

inline std::string_view trim(std::string_view s) {
  size_t b = 0;
  while (b < s.size()) {
    Decoded d = decode(s, b);
    if (!is_space(d.cp)) break;
    b += d.len;
  }
  size_t e = s.size();
  while (e > b) {
    size_t start = e - 1;
    while (start > b && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    Decoded d = decode(s, start);
    if (start + d.len != e || !is_space(d.cp)) break;
    e = start;
  }
  return s.substr(b, e - b);
}

inline size_t count_chars(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); i += decode(s, i).len) ++n;
  return n;
}

}  // namespace numfmt::utf8
