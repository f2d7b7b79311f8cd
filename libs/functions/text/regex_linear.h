#pragma once

// A matcher for the regular expressions of the REGEX functions that takes
// time linear in the text whatever the pattern: every alternative is
// followed at once, one character at a time, so a pattern such as (a+)+$
// that makes a backtracking matcher try every way of splitting the text
// costs no more than any other. It keeps the matches leftmost-first, with
// the groups the backtracking matcher would report. It is used where that
// matcher gives up at its limits.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "functions/text/regex_pattern.h"

namespace functions {

class LinearProgram;

class LinearRegex {
 public:
  // The compiled pattern, or none when it uses syntax this matcher does not
  // follow (the caller then reports the pattern as failing) or compiles to
  // more than `max_instructions` steps.
  static std::unique_ptr<LinearRegex> compile(std::string_view pattern, bool caseless,
                                              size_t max_instructions);
  ~LinearRegex();

  size_t group_count() const;
  // The first match starting at or after byte `from`, as CompiledRegex::match.
  bool match(std::string_view text, size_t from, RegexMatch& out) const;

 private:
  explicit LinearRegex(std::unique_ptr<LinearProgram> program);
  std::unique_ptr<LinearProgram> program_;
  mutable DecodedText subject_;  // the text last matched
};

}  // namespace functions
