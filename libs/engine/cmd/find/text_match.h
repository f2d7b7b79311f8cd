#pragma once

// The text matching of find and replace: a search text that holds `*` or `?`
// is a wildcard pattern (`~` makes the next character literal), any other is
// plain text. Matching works on characters of UTF-8 text; ignoring case
// lowers both sides with the full Unicode lowercase mapping.

#include <string>
#include <string_view>
#include <vector>

#include "core/wildcard_text.h"

namespace engine {

// True when the whole text matches the wildcard pattern: `*` any run of
// characters, `?` one character, `~` the next character literally; a `~`
// ending the pattern is dropped. Case-sensitive and anchored at both ends.
using core::match_wildcard_text;

// True when the text matches the search text: equal to it (`whole_cell`) or
// containing it, as plain text or as a wildcard pattern.
bool find_text_matches(std::string_view text, std::string_view pattern, bool match_case, bool whole_cell);

// The text with every occurrence of `find` replaced by `with`, ignoring case;
// the letters outside the occurrences keep their case. When lowering changes
// the text's length, the occurrences are found with exact case instead.
std::string replace_text(std::string_view text, std::string_view find, std::string_view with);

// Every non-overlapping occurrence of `find` (exact bytes, left to right)
// replaced by `with`; an empty `find` leaves the text as it is.
std::string replace_exact_text(std::string_view text, std::string_view find, std::string_view with);

// A search text prepared once for testing many texts, as find_text_matches
// tests them.
class TextPattern {
 public:
  TextPattern(std::string_view pattern, bool match_case, bool whole_cell);
  bool matches(std::string_view text) const;

  using Item = core::WildcardItem;

 private:
  bool matches_prepared(std::string_view text) const;

  std::string plain_;        // the (lowered) plain search text
  std::vector<Item> items_;  // the wildcard items, wrapped in stars for a part match
  bool match_case_ = false;
  bool whole_cell_ = false;
  bool wildcard_ = false;
};

}  // namespace engine
