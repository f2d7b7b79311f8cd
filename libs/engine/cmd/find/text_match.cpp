#include "engine/cmd/find/text_match.h"

#include <span>

#include "core/unicode_case.h"
#include "core/unicode_text.h"

namespace engine {
namespace {

using Item = TextPattern::Item;

bool is_star(const Item& item) { return item.c == U'*' && !item.escaped; }

std::vector<Item> parse_wildcard(std::string_view pattern) {
  std::vector<Item> items;
  items.reserve(pattern.size());
  size_t pos = 0;
  while (pos < pattern.size()) {
    const char32_t c = core::utf8_next(pattern, pos);
    if (c != U'~') {
      items.push_back({c, false});
    } else if (pos < pattern.size()) {
      items.push_back({core::utf8_next(pattern, pos), true});
    }  // a `~` ending the pattern escapes nothing and is dropped
  }
  return items;
}

// Walks the text once, going back to the last star on a mismatch: bounded by
// text length times pattern length, whatever the input.
bool match_items(std::string_view text, std::span<const Item> items) {
  size_t t = 0;
  size_t p = 0;
  bool star = false;
  size_t star_p = 0;
  size_t star_t = 0;
  while (t < text.size()) {
    if (p < items.size()) {
      const Item& item = items[p];
      if (is_star(item)) {
        star = true;
        star_p = p;
        star_t = t;
        ++p;
        continue;
      }
      size_t next = t;
      const char32_t c = core::utf8_next(text, next);
      // An escaped `?` is compared like any other character.
      if ((item.c == U'?' && !item.escaped) || item.c == c) {
        ++p;
        t = next;
        continue;
      }
    }
    if (!star) return false;
    core::utf8_next(text, star_t);
    t = star_t;
    p = star_p + 1;
  }
  while (p < items.size() && is_star(items[p])) ++p;
  return p == items.size();
}

// The text lowered character by character; false when some character's
// lowercase form has another byte length, so that byte offsets found in the
// lowered text would not fall on the same characters of the original.
bool lower_aligned(std::string_view text, std::string& out) {
  out.clear();
  out.reserve(text.size());
  bool aligned = true;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t start = pos;
    const char32_t c = core::utf8_next(text, pos);
    const std::string_view one = text.substr(start, pos - start);
    if (c == core::kReplacementChar) {
      out.append(one);  // malformed bytes stay as they are
      continue;
    }
    core::LowercaseText lowered(one);
    aligned = aligned && lowered.view().size() == one.size();
    out.append(lowered.view());
  }
  return aligned;
}

}  // namespace

bool match_wildcard_text(std::string_view text, std::string_view pattern) {
  const std::vector<Item> items = parse_wildcard(pattern);
  return match_items(text, items);
}

TextPattern::TextPattern(std::string_view pattern, bool match_case, bool whole_cell)
    : match_case_(match_case), whole_cell_(whole_cell) {
  if (match_case) {
    plain_.assign(pattern);
  } else {
    plain_.assign(core::LowercaseText(pattern).view());
  }
  wildcard_ = plain_.find_first_of("*?") != std::string::npos;
  if (!wildcard_) return;
  items_ = parse_wildcard(plain_);
  // The stars of a part match are added as items, so a `~` ending the
  // pattern cannot escape the closing one.
  if (!whole_cell) {
    items_.insert(items_.begin(), Item{U'*', false});
    items_.push_back(Item{U'*', false});
  }
}

bool TextPattern::matches_prepared(std::string_view text) const {
  if (wildcard_) return match_items(text, items_);
  if (whole_cell_) return text == plain_;
  return text.find(plain_) != std::string_view::npos;
}

bool TextPattern::matches(std::string_view text) const {
  if (match_case_) return matches_prepared(text);
  const core::LowercaseText lowered(text);
  return matches_prepared(lowered.view());
}

bool find_text_matches(std::string_view text, std::string_view pattern, bool match_case, bool whole_cell) {
  return TextPattern(pattern, match_case, whole_cell).matches(text);
}

std::string replace_exact_text(std::string_view text, std::string_view find, std::string_view with) {
  if (find.empty()) return std::string(text);
  std::string out;
  size_t from = 0;
  for (size_t at = text.find(find); at != std::string_view::npos; at = text.find(find, from)) {
    out.append(text.substr(from, at - from));
    out.append(with);
    from = at + find.size();
  }
  out.append(text.substr(from));
  return out;
}

std::string replace_text(std::string_view text, std::string_view find, std::string_view with) {
  std::string lowered_text;
  std::string lowered_find;
  const bool aligned = lower_aligned(text, lowered_text);
  lower_aligned(find, lowered_find);
  if (!aligned || lowered_find.empty()) return replace_exact_text(text, find, with);
  std::string out;
  size_t from = 0;
  for (size_t at = lowered_text.find(lowered_find); at != std::string::npos;
       at = lowered_text.find(lowered_find, from)) {
    out.append(text.substr(from, at - from));
    out.append(with);
    from = at + lowered_find.size();
  }
  out.append(text.substr(from));
  return out;
}

}  // namespace engine
