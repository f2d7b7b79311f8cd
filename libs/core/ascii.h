#pragma once

// ASCII-only text helpers. Name lookups across the model (sheets, defined
// names, tables) fold only A-Z, leaving every other character exact.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace core {

constexpr char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }
constexpr char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }
constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_ascii_alpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool ascii_iequals(std::string_view a, std::string_view b);
bool ascii_istarts_with(std::string_view text, std::string_view prefix);
std::string ascii_to_upper(std::string_view text);
std::string ascii_to_lower(std::string_view text);

// The index of the first byte at or after `from` that is not ASCII, or the
// size when there is none; eight bytes are tested at a time.
inline size_t skip_ascii(std::string_view text, size_t from = 0) {
  size_t i = from;
  const size_t n = text.size();
  for (uint64_t word; i + 8 <= n; i += 8) {
    std::memcpy(&word, text.data() + i, 8);
    if ((word & 0x8080808080808080ull) != 0) break;
  }
  while (i < n && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  return i;
}

inline bool is_ascii(std::string_view text) { return skip_ascii(text) == text.size(); }

// Trims Unicode-agnostic ASCII white space (space, \t, \n, \v, \f, \r).
std::string_view trim_ascii(std::string_view text);

}  // namespace core
