#pragma once

// Compiled regular expressions for REGEXTEST, REGEXEXTRACT and REGEXREPLACE.
// The dialect matches without backtracking constructs: backreferences,
// look-around, atomic groups, possessive quantifiers, recursion,
// conditionals, verbs, \K, \C and callouts are refused before compiling.
// Matching backtracks under step, depth and heap limits; where it gives up
// at one, a matcher that takes time linear in the text answers instead.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/cell_error.h"

namespace functions {

// Longest pattern, in UTF-8 bytes.
inline constexpr size_t kMaxRegexPatternBytes = 32767;

// True when the pattern uses syntax outside the dialect.
bool regex_uses_refused_syntax(std::string_view pattern);

class RegexPattern;

// One match: byte offsets of the whole match and of each capture group
// (npos for a group that took no part).
struct RegexMatch {
  size_t start = 0;
  size_t end = 0;
  std::vector<size_t> groups;  // start, end pairs for groups 1..k
};

// A compiled pattern borrowed from the calling thread's small cache; valid
// until the next compile_regex on the same thread.
class CompiledRegex {
 public:
  CompiledRegex() = default;
  explicit CompiledRegex(RegexPattern* pattern) : pattern_(pattern) {}

  // The number of capture groups.
  size_t group_count() const;
  // The number of the group with this name, or 0 when there is none.
  size_t group_number(std::string_view name) const;

  // The first match at or after byte `from`; none, or #VALUE! when a
  // matching limit was hit.
  enum class Outcome { Match, NoMatch, Failed };
  Outcome match(std::string_view text, size_t from, RegexMatch& out) const;
  Outcome match_linearly(std::string_view text, size_t from, RegexMatch& out) const;

  // Calls `each` for successive matches (an empty match that ends where the
  // previous match ended is passed over, one character on) until it returns
  // false. #VALUE! when a matching limit was hit.
  template <typename Each>
  core::CellResult<bool> for_each_match(std::string_view text, Each&& each) const;

 private:
  RegexPattern* pattern_ = nullptr;
};

// Compiles the pattern (case-insensitive when asked) or gives #VALUE! for a
// pattern that is too long, refused or invalid, or too large compiled.
core::CellResult<CompiledRegex> compile_regex(std::string_view pattern, bool caseless);

// Byte offset of the character after the one at `at`.
size_t next_char_offset(std::string_view text, size_t at);

// A text as characters, with the byte offset where each starts (and the
// text's length at the end), for matchers that read characters: successive
// matches in one text decode it once.
struct DecodedText {
  std::string source;
  std::u32string chars;
  std::vector<size_t> bytes;

  void decode(std::string_view text);
  void clear();
  // The index of the first character at or after byte `from`.
  size_t index_at(size_t from) const;
};

template <typename Each>
core::CellResult<bool> CompiledRegex::for_each_match(std::string_view text, Each&& each) const {
  size_t from = 0;
  bool have_last = false;
  size_t last_end = 0;
  RegexMatch m;
  while (from <= text.size()) {
    Outcome outcome = match(text, from, m);
    if (outcome == Outcome::Failed) return core::CellError::Value;
    if (outcome == Outcome::NoMatch) break;
    if (m.start == m.end && have_last && last_end == m.end) {
      if (m.end >= text.size()) break;
      from = next_char_offset(text, m.end);
      continue;
    }
    if (!each(m)) break;
    have_last = true;
    last_end = m.end;
    if (m.start == m.end) {
      if (m.end >= text.size()) break;
      from = next_char_offset(text, m.end);
    } else {
      from = m.end;
    }
  }
  return true;
}

}  // namespace functions
