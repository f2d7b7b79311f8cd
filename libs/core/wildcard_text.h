#pragma once

// Wildcard patterns over UTF-8 text: `*` stands for any run of characters,
// `?` for one character, and `~` makes the next character literal.

#include <span>
#include <string_view>
#include <vector>

namespace core {

struct WildcardItem {
  char32_t c = 0;
  bool escaped = false;
};

// The pattern's characters; a `~` ending the pattern escapes nothing and is
// dropped.
std::vector<WildcardItem> parse_wildcard_items(std::string_view pattern);

// True when the whole text matches the items. Bounded by text length times
// pattern length, whatever the input.
bool match_wildcard_items(std::string_view text, std::span<const WildcardItem> items);

// True when the whole text matches the wildcard pattern; case-sensitive.
bool match_wildcard_text(std::string_view text, std::string_view pattern);

}  // namespace core
