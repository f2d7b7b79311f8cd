/*
 * Matches text against a wildcard pattern in two steps: the pattern is decoded into items that
 * remember whether a "~" escaped them, then the items are walked along the text.
 */
#include "core/wildcard_text.h"

#include "core/unicode_text.h"

namespace core {
namespace {

bool is_star(const WildcardItem& item) { return item.c == U'*' && !item.escaped; }

}  // namespace

std::vector<WildcardItem> parse_wildcard_items(std::string_view pattern) {
  std::vector<WildcardItem> items;
  // An item takes at least one byte of the pattern, so this is room enough.
  items.reserve(pattern.size());
  size_t pos = 0;
  while (pos < pattern.size()) {
    const char32_t c = utf8_next(pattern, pos);
    if (c != U'~') {
      items.push_back({c, false});
    } else if (pos < pattern.size()) {
      items.push_back({utf8_next(pattern, pos), true});
    }
  }
  return items;
}

// Walks the text once, going back to the last star on a mismatch.
bool match_wildcard_items(std::string_view text, std::span<const WildcardItem> items) {
  size_t t = 0;
  size_t p = 0;
  bool star = false;
  size_t star_p = 0;
  size_t star_t = 0;
  while (t < text.size()) {
    if (p < items.size()) {
      const WildcardItem& item = items[p];
      if (is_star(item)) {
        star = true;
        star_p = p;
        star_t = t;
        ++p;
        continue;
      }
      size_t next = t;
      const char32_t c = utf8_next(text, next);
      // An escaped `?` is compared like any other character.
      if ((item.c == U'?' && !item.escaped) || item.c == c) {
        ++p;
        t = next;
        continue;
      }
    }
    if (!star) return false;
    // The last star takes one more character and the items after it start again; earlier stars
    // need no second try. With "*ab" and "aab", the second a fails against b, so the star takes
    // the first a and "ab" then matches.
    utf8_next(text, star_t);
    t = star_t;
    p = star_p + 1;
  }
  while (p < items.size() && is_star(items[p])) ++p;
  return p == items.size();
}

bool match_wildcard_text(std::string_view text, std::string_view pattern) {
  const std::vector<WildcardItem> items = parse_wildcard_items(pattern);
  return match_wildcard_items(text, items);
}

}  // namespace core
