/*
 * Remembers, while a row of text is scanned, the latest index of each kind of place where the row
 * could be broken, then picks one when asked. The scanner calls record() for each character with
 * the one after it; best() ranks the kinds, and forget_before() discards indexes that lie before a
 * new row's start. Later calls to record() overwrite earlier ones, so positions are expected in
 * ascending order.
 */
#include "core/row_breaks.h"

#include "core/unicode_text.h"

namespace core {

namespace {

bool is_ascii_punctuation(char32_t c) {
  return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
         (c >= 0x7B && c <= 0x7E);
}

}  // namespace

bool is_cjk_char(char32_t c) {
  return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x2B740 && c <= 0x2B81F) ||
         (c >= 0x3040 && c <= 0x309F) || (c >= 0x30A0 && c <= 0x30FF);
}

bool is_row_start_excluded(char32_t c) {
  switch (c) {
    // Closing brackets and quotation marks.
    case 0x0029:
    case 0x005D:
    case 0xFF5D:
    case 0x3015:
    case 0x3009:
    case 0x300B:
    case 0x300D:
    case 0x300F:
    case 0x3011:
    case 0x3019:
    case 0x3017:
    case 0x301F:
    case 0x0027:
    case 0x0022:
    case 0xFF60:
    case 0x00BB:
    // Katakana iteration and prolonged sound marks.
    case 0x30FD:
    case 0x30FE:
    case 0x30FC:
    // Small katakana and hiragana.
    case 0x30A1:
    case 0x30A3:
    case 0x30A5:
    case 0x30A7:
    case 0x30A9:
    case 0x30C3:
    case 0x30E3:
    case 0x30E5:
    case 0x30E7:
    case 0x30EE:
    case 0x30F5:
    case 0x30F6:
    case 0x3041:
    case 0x3043:
    case 0x3045:
    case 0x3047:
    case 0x3049:
    case 0x3063:
    case 0x3083:
    case 0x3085:
    case 0x3087:
    case 0x308E:
    case 0x3095:
    case 0x3096:
    // Iteration marks, hyphens and dashes.
    case 0x3005:
    case 0x303B:
    case 0x2010:
    case 0x30A0:
    case 0x2013:
    case 0x301C:
    // Sentence and clause punctuation.
    case 0x003F:
    case 0x0021:
    case 0x203C:
    case 0x2047:
    case 0x2048:
    case 0x2049:
    case 0x30FB:
    case 0x3001:
    case 0x003A:
    case 0x003B:
    case 0x002C:
    case 0x3002:
    case 0x002E:
      return true;
    default:
      return c >= 0x31F0 && c <= 0x31FF;  // katakana phonetic extensions
  }
}

void RowBreakCandidates::record(size_t i, char32_t c, std::optional<char32_t> next) {
  // U+00A0 counts as a Unicode space but exists to hold its neighbours together, so it does not
  // set space_.
  if (is_unicode_space(c) && c != 0xA0) {
    space_ = i;
  } else if (is_cjk_char(c) && (!next || !is_row_start_excluded(*next))) {
    // The hyphen is ASCII punctuation too, so it must be tested before that wider class to get its
    // own, higher rank.
    cjk_ = i;
  } else if (c == U'-') {
    dash_ = i;
  } else if (is_ascii_punctuation(c)) {
    punctuation_ = i;
  } else if (next && is_cjk_char(*next)) {
    before_cjk_ = i;
  }
  // Set for every character whatever its kind, so best() has an answer after any call to record().
  any_ = i;
}

std::optional<size_t> RowBreakCandidates::best(bool break_in_words) const {
  if (break_in_words) return any_;
  std::optional<size_t> b;
  // These three kinds rank equally and the rightmost wins: a space at 9 loses to a CJK character
  // at 12. A dash at 15 would still lose to both, since it is consulted only when all three are
  // absent.
  for (const std::optional<size_t>& c : {space_, cjk_, before_cjk_})
    if (c && (!b || *c > *b)) b = c;
  if (b) return b;
  if (dash_) return dash_;
  if (punctuation_) return punctuation_;
  return any_;
}

// True when best() would answer without falling back to a dash, punctuation or an arbitrary
// position.
bool RowBreakCandidates::has_good(bool break_in_words) const {
  return break_in_words ? any_.has_value() : (space_ || cjk_ || before_cjk_);
}

void RowBreakCandidates::forget_before(size_t start) {
  // An index equal to start stays: with start 10, a space at 4 is dropped while a dash at 10 is
  // kept.
  for (std::optional<size_t>* c : {&space_, &cjk_, &dash_, &punctuation_, &before_cjk_})
    if (*c && **c < start) c->reset();
}

}  // namespace core
