/*
 * Orders two cell values, with separate rules for numbers, for text and for kinds that differ.
 * compare_values picks the rule: values of one kind compare by content (two arrays count as
 * equal), a blank stands for zero, empty text or false against those kinds, and the rest go by the
 * rank of their kinds. Numbers are compared at 15 digits and text without regard to case, so equal
 * here does not mean identical.
 */
#include <cmath>

#include "core/unicode_case.h"
#include "core/value.h"

namespace core {

namespace {

std::strong_ordering order_of(double a, double b) {
  if (a < b) return std::strong_ordering::less;
  if (a > b) return std::strong_ordering::greater;
  return std::strong_ordering::equal;  // equal, or unordered (NaN)
}

// Rank of a kind when two values of different kinds meet.
int kind_rank(ValueKind k) {
  switch (k) {
    case ValueKind::Number:
      return 0;
    case ValueKind::Text:
      return 1;
    case ValueKind::Bool:
      return 2;
    case ValueKind::Error:
      return 3;
    case ValueKind::Empty:
      return 4;
    case ValueKind::Array:
      return 5;
  }
  return 6;
}

// A blank on the left against a number, text or boolean on the right.
std::strong_ordering compare_blank_with(const Value& b) {
  switch (b.kind()) {
    case ValueKind::Number:
      return compare_numbers(0.0, b.as_number());
    case ValueKind::Text:
      return b.as_text().empty() ? std::strong_ordering::equal : std::strong_ordering::less;
    case ValueKind::Bool:
      return b.as_bool() ? std::strong_ordering::less : std::strong_ordering::equal;
    default:
      // Against an error or an array the ranks decide: a blank (4) comes after an error (3) and
      // before an array (5).
      return kind_rank(ValueKind::Empty) <=> kind_rank(b.kind());
  }
}

std::strong_ordering flip(std::strong_ordering o) { return 0 <=> o; }

}  // namespace

std::strong_ordering compare_numbers(double a, double b) {
  if (a == b) return std::strong_ordering::equal;
  double m = std::fmax(std::fabs(a), std::fabs(b));  // fmax ignores a NaN
  // Rounding to 15 digits cannot close a gap this wide, so it is left to near neighbours. 0.1 +
  // 0.2 and 0.3 differ by about 5.6e-17, under the bound of 3e-14, and both round to 0.3: equal.
  if (std::fabs(a - b) > m * 1e-13) return order_of(a, b);
  return order_of(round_to_15_digits(a), round_to_15_digits(b));
}

std::strong_ordering compare_text_ci(std::string_view a, std::string_view b) {
  // ASCII prefix without decoding: most texts never leave it.
  size_t i = 0, n = std::min(a.size(), b.size());
  for (; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if ((x | y) & 0x80) break;
    if (x != y) {
      if (x >= 'A' && x <= 'Z') x += 32;
      if (y >= 'A' && y <= 'Z') y += 32;
      if (x != y) return x <=> y;
    }
  }
  if (i == n && a.size() == b.size()) return std::strong_ordering::equal;
  // The bytes before i are ASCII in both texts, so both walkers start on a character boundary. A
  // text that runs out first is the lesser: "ab" comes before "abc".
  LowercaseWalker wa(a.substr(i)), wb(b.substr(i));
  for (;;) {
    char32_t x = 0, y = 0;
    bool has_x = wa.next(x), has_y = wb.next(y);
    if (!has_x || !has_y) return has_x <=> has_y;
    if (x != y) return x <=> y;
  }
}

std::strong_ordering compare_values(const Value& a, const Value& b) {
  ValueKind ka = a.kind(), kb = b.kind();
  if (ka == kb) {
    switch (ka) {
      case ValueKind::Number:
        return compare_numbers(a.as_number(), b.as_number());
      case ValueKind::Text:
        return compare_text_ci(a.as_text(), b.as_text());
      case ValueKind::Bool:
        return a.as_bool() <=> b.as_bool();
      case ValueKind::Error:
        return error_type_number(a.as_error()) <=> error_type_number(b.as_error());
      case ValueKind::Array:
      case ValueKind::Empty:
        return std::strong_ordering::equal;
    }
  }
  if (ka == ValueKind::Empty) return compare_blank_with(b);
  // compare_blank_with takes the blank as its left side, so the answer is turned round.
  if (kb == ValueKind::Empty) return flip(compare_blank_with(a));
  return kind_rank(ka) <=> kind_rank(kb);
}

}  // namespace core
