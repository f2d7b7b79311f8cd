#pragma once

// Unicode character classes that formula text depends on: which characters
// may stand unquoted in a sheet name and which count as white space around
// table column names. Invalid UTF-8 decodes to kInvalidChar, which is in no
// class, so malformed names are always treated as needing protection.

#include <cstddef>
#include <string_view>

namespace formula {

inline constexpr char32_t kInvalidChar = 0xFFFFFFFF;

// Decodes the character starting at `pos` and moves `pos` past it (one byte
// for an invalid sequence).
char32_t next_char(std::string_view text, size_t& pos);
// The first and the last character of a non-empty text.
char32_t first_char(std::string_view text);
char32_t last_char(std::string_view text);

// Alphabetic (the Unicode property) or a number (general category Nd, Nl, No).
bool is_unicode_alnum(char32_t c);
// The Unicode White_Space property.
bool is_unicode_white_space(char32_t c);

}  // namespace formula
