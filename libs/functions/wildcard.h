#pragma once

// Wildcard patterns ("?" one character, "*" any run, "~" escaping the next
// character) and the equality of exact lookups. All matching ignores letter
// case through a one-code-point-per-character folding.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"

namespace functions {

// Pattern tokens above the largest code point, so no literal can be taken
// for them.
inline constexpr char32_t kWildcardOne = 0x110000;  // "?"
inline constexpr char32_t kWildcardAny = 0x110001;  // "*"

// One character folded for case-insensitive matching: ASCII letters lowered,
// U+0080..U+00BF kept, from U+00C0 up the first character of the Unicode
// lowercase mapping.
char32_t fold_code_point(char32_t c);

// The folded characters of a UTF-8 text, one per character.
std::vector<char32_t> fold_to_code_points(std::string_view text);

// A pattern as tokens: folded literals, kWildcardOne and kWildcardAny.
std::vector<char32_t> compile_wildcard(std::string_view pattern);

// A pattern compiled once and matched against many texts without building
// folded copies of them.
class WildcardPattern {
 public:
  WildcardPattern() = default;
  explicit WildcardPattern(std::string_view pattern);

  // Whether the whole UTF-8 text matches the whole pattern.
  bool matches(std::string_view text) const;
  std::span<const char32_t> tokens() const { return tokens_; }

 private:
  std::vector<char32_t> tokens_;
  // The tokens as bytes when every one is an ASCII literal: texts of ASCII
  // are then compared byte by byte.
  std::string ascii_literal_;
  bool is_ascii_literal_ = false;
};

bool wildcard_full_match(std::string_view pattern, std::string_view text);

// The character position (from 0) of the first occurrence of the pattern at
// or after `start`; none when it does not occur there.
std::optional<size_t> wildcard_search(std::string_view pattern, std::string_view text, size_t start);

// True when the text uses wildcard syntax: a "?" or "*" token, or any "~".
bool has_wildcards(std::string_view text);

// The equality of exact lookups: values of different kinds never match;
// numbers within the 15-digit tolerance match; texts match without case,
// as wildcard patterns (a being the pattern) when `wildcards` is set.
bool lookup_equal(const core::Value& a, const core::Value& b, bool wildcards);

}  // namespace functions
