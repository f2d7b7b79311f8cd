#pragma once

// Where a row of wrapped text may end. The grid's text layout and the
// printed page break a cell's text by this one rule, so a wrapped cell
// keeps its lines on paper: after white space, between two CJK characters
// unless the second is one a row may not begin with (。、」ー small kana and
// the like), before a CJK character, and only failing those after a dash,
// after ASCII punctuation or anywhere.

#include <cstddef>
#include <optional>

namespace core {

// Han ideographs (the unified blocks and extension A, part of extension
// D), hiragana and katakana.
bool is_cjk_char(char32_t c);

// Closing brackets and quotes, small kana, prolonged sound and iteration
// marks, some dashes and sentence punctuation: a row may not begin with
// one of these right after a CJK character.
bool is_row_start_excluded(char32_t c);

// The last index of each kind of break place seen so far in a paragraph,
// updated in one pass over its characters.
class RowBreakCandidates {
 public:
  // Character i of the paragraph is c, followed by `next` (none at its end).
  void record(size_t i, char32_t c, std::optional<char32_t> next);
  // The index of the character after which the row should end. With
  // `break_in_words` any character will do.
  std::optional<size_t> best(bool break_in_words) const;
  // Whether a place better than a dash, punctuation or any character is known.
  bool has_good(bool break_in_words) const;
  // Forgets the places before `start`, where a new row begins; the last
  // character seen stays a place.
  void forget_before(size_t start);

 private:
  std::optional<size_t> space_, cjk_, dash_, punctuation_, before_cjk_, any_;
};

// Breaks one paragraph of `count` characters into rows no wider than
// `width`, as the grid's text layout does: a character that would end past
// the width ends the row at the best place before it, and the row overflows
// when there is none. `char_at(i)` gives character i, `width_of(begin,
// end)` the width of characters [begin, end). `row(begin, end)` receives
// each row but the last and returns false to stop. The result is where the
// last row begins (where the next would have begun after a stop).
template <typename CharAt, typename WidthOf, typename Row>
size_t break_paragraph_rows(size_t count, float width, CharAt&& char_at, WidthOf&& width_of, Row&& row) {
  size_t start = 0;
  RowBreakCandidates breaks;
  for (size_t i = 0; i < count; ++i) {
    if (width_of(start, i + 1) > width) {
      if (std::optional<size_t> j = breaks.best(false)) {
        const bool more = row(start, *j + 1);
        start = *j + 1;
        if (!more) return start;
        breaks.forget_before(start);
      }
    }
    breaks.record(i, char_at(i), i + 1 < count ? std::optional<char32_t>(char_at(i + 1)) : std::nullopt);
  }
  return start;
}

}  // namespace core
