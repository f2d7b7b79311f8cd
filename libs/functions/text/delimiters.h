#pragma once

// Delimiter matching for TEXTBEFORE, TEXTAFTER and TEXTSPLIT: at each
// position the longest delimiter that matches wins (the first listed among
// equals), matches never overlap, and an empty delimiter list matches the
// empty text at every position. Delimiters are indexed once per call, so a
// long list costs one walk per position rather than one compare per
// delimiter.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/cell_error.h"
#include "core/value.h"

namespace functions {

// One match, as byte offsets into the text (end exclusive).
struct DelimiterSpan {
  size_t start;
  size_t end;
};

class DelimiterSet {
 public:
  explicit DelimiterSet(bool fold) : fold_(fold) {}

  // Adds the delimiters of one argument (a range or array row by row, each
  // value as its text). Delimiters longer than `max_chars` characters are
  // kept only as having been seen. Returns the first error value met.
  core::CellResult<bool> add_argument(const core::Value& argument, size_t max_chars);

  // True when some delimiter is not empty.
  bool any_nonempty() const { return any_nonempty_; }

  // The spans in `text`, in order.
  std::vector<DelimiterSpan> find_spans(std::string_view text) const;

  // The pieces around the spans (n spans give n + 1 pieces); the whole text
  // when no delimiter is non-empty.
  std::vector<std::string_view> split(std::string_view text) const;

 private:
  void insert(std::u32string_view delimiter);
  uint32_t child(uint32_t node, char32_t c) const;

  bool fold_;
  bool any_nonempty_ = false;
  // One distinct delimiter is searched for directly; more go into a trie.
  std::string single_;
  std::u32string single_chars_;
  bool use_trie_ = false;
  std::vector<uint8_t> terminal_{0};  // node 0 is the root
  std::unordered_map<uint64_t, uint32_t> edges_;
};

}  // namespace functions
