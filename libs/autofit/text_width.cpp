#include "autofit/text_width.h"

#include <array>
#include <cstdint>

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
  size_t need = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
  if (need <= 1 || i + need > s.size()) {
    ++i;
    return need == 1 ? c : 0xFFFD;
  }
  char32_t cp = need == 2 ? (c & 0x1F) : need == 3 ? (c & 0x0F) : (c & 0x07);
  for (size_t k = 1; k < need; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  i += need;
  return cp;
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

}  // namespace autofit
