/*
 * Converts numbers to and from Roman numerals and text in bases 2 to 36. The entry points read and
 * truncate their arguments, check the limits and only then convert, so the conversion loops can
 * rely on small, non-negative values. Writing Roman numerals is greedy over a sorted list of
 * symbols and subtractive pairs; reading them compares each letter with its neighbour. Text
 * results leave through text_result, numbers and errors through finish_result.
 */
#include "functions/math/numerals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "core/text_space.h"
#include "functions/results.h"
#include "functions/text/text_support.h"

namespace functions {
namespace {

using core::CellError;
using core::Value;

constexpr double kTwoPow53Double = 9007199254740992.0;
constexpr size_t kMaxNumeralText = 255;

struct Symbol {
  char letter;
  int value;
};
constexpr Symbol kSymbols[] = {{'I', 1}, {'V', 5}, {'X', 10}, {'L', 50}, {'C', 100}, {'D', 500}, {'M', 1000}};

// How far a subtracted symbol may reach, as the largest ratio of the larger
// symbol's value to its own: first for I, X and C, then for V, L and D.
constexpr int kReach[5][2] = {{10, 0}, {10, 20}, {100, 20}, {100, 200}, {1000, 200}};

// A pair fills text completely and leaves no terminator, so length must accompany it.
struct Candidate {
  int value;
  char text[2];
  int length;
};

int roman_digit(char c) {
  switch (c) {
    case 'I':
    case 'i':
      return 1;
    case 'V':
    case 'v':
      return 5;
    case 'X':
    case 'x':
      return 10;
    case 'L':
    case 'l':
      return 50;
    case 'C':
    case 'c':
      return 100;
    case 'D':
    case 'd':
      return 500;
    case 'M':
    case 'm':
      return 1000;
    default:
      return 0;
  }
}

// Rejects pairs that equal a single symbol, such as VX, which is 5 and already V.
bool is_symbol_value(int v) {
  for (const Symbol& s : kSymbols) {
    if (s.value == v) return true;
  }
  return false;
}

}  // namespace

// The form must be 0 to 4, as it indexes kReach unchecked. 499 is CDXCIX in form 0, LDVLIV in form
// 1 and ID in form 4. Zero gives empty text.
std::string roman_numeral(int n, int form) {
  // At most 7 symbols and 6 + 4 + 4 + 2 + 2 pairs.
  std::array<Candidate, 25> list{};
  size_t count = 0;
  for (const Symbol& s : kSymbols) list[count++] = {s.value, {s.letter, 0}, 1};
  for (size_t i = 0; i < std::size(kSymbols); ++i) {
    const Symbol& small = kSymbols[i];
    const bool one_like = small.value == 1 || small.value == 10 || small.value == 100;
    const int reach = kReach[form][one_like ? 0 : 1];
    for (size_t j = i + 1; j < std::size(kSymbols); ++j) {
      const Symbol& large = kSymbols[j];
      const int difference = large.value - small.value;
      if (large.value / small.value > reach || is_symbol_value(difference)) continue;
      list[count++] = {difference, {small.letter, large.letter}, 2};
    }
  }
  // Largest first, so the first candidate that fits is the greedy choice.
  std::stable_sort(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(count),
                   [](const Candidate& a, const Candidate& b) {
                     return a.value != b.value ? a.value > b.value : a.length < b.length;
                   });
  std::string out;
  while (n > 0) {
    for (size_t i = 0; i < count; ++i) {
      if (list[i].value <= n) {
        out.append(list[i].text, static_cast<size_t>(list[i].length));
        n -= list[i].value;
        break;
      }
    }
  }
  return out;
}

Value function_roman(Args args, FunctionContext&) {
  auto number = arg_number(args, 0);
  if (!number) return finish_result(number.error());
  const double n = std::trunc(*number);
  double form = 0;
  if (args.size() > 1) {
    const Value& given = scalar_of(args[1].value);
    if (given.is_bool()) {
      // TRUE means the classic form 0 and FALSE the most shortened, 4; read as numbers they would
      // be 1 and 0.
      form = given.as_bool() ? 0 : 4;
    } else {
      auto read = arg_number(args, 1);
      if (!read) return finish_result(read.error());
      form = std::trunc(*read);
    }
  }
  // Must precede the casts and the kReach lookup.
  if (n < 0 || n > 3999 || form < 0 || form > 4) return finish_result(CellError::Value);
  return text_result(roman_numeral(static_cast<int>(n), static_cast<int>(form)));
}

Value function_arabic(Args args, FunctionContext&) {
  auto text = arg_text(args, 0);
  if (!text) return finish_result(text.error());
  std::string_view t = core::trim_white_space(*text);
  // Any character beyond ASCII is no numeral either, so bytes may stand in
  // for characters here.
  if (t.size() > kMaxNumeralText) return finish_result(CellError::Value);
  bool negative = false;
  if (!t.empty() && t.front() == '-') {
    negative = true;
    t.remove_prefix(1);
  }
  double total = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    const int v = roman_digit(t[i]);
    if (v == 0) return finish_result(CellError::Value);
    // XCIX adds -10, 100, -1 and 10, giving 99. An unknown next letter counts as 0 here and is
    // rejected on its own turn.
    const int next = i + 1 < t.size() ? roman_digit(t[i + 1]) : 0;
    total += v < next ? -v : v;
  }
  return finish_result(Value::number(negative ? -total : total));
}

Value function_base(Args args, FunctionContext&) {
  auto number = arg_number(args, 0);
  if (!number) return finish_result(number.error());
  auto radix = arg_number(args, 1);
  if (!radix) return finish_result(radix.error());
  double width = 0;
  if (arg_given(args, 2)) {
    auto read = arg_number(args, 2);
    if (!read) return finish_result(read.error());
    width = *read;
  }
  const double n = std::trunc(*number), r = std::trunc(*radix), w = std::trunc(width);
  // The negated form also rejects NaN. Below 2^53 a double holds every whole number exactly.
  if (!(n >= 0 && n < kTwoPow53Double) || !(r >= 2 && r <= 36) || !(w >= 0 && w <= 255)) {
    return finish_result(CellError::Num);
  }
  constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  uint64_t value = static_cast<uint64_t>(n);
  const uint64_t base = static_cast<uint64_t>(r);
  // Enough for base 2, where values below 2^53 need at most 53 digits.
  char buffer[64];
  size_t length = 0;
  // Runs at least once, so zero yields "0". Digits come out lowest first and are reversed below.
  do {
    buffer[length++] = kDigits[value % base];
    value /= base;
  } while (value != 0);
  const size_t padded = std::max(length, static_cast<size_t>(w));
  std::string out(padded - length, '0');
  for (size_t i = length; i > 0; --i) out.push_back(buffer[i - 1]);
  return text_result(std::move(out));
}

Value function_decimal(Args args, FunctionContext&) {
  auto text = arg_text(args, 0);
  if (!text) return finish_result(text.error());
  auto radix = arg_number(args, 1);
  if (!radix) return finish_result(radix.error());
  const double r = std::trunc(*radix);
  if (!(r >= 2 && r <= 36)) return finish_result(CellError::Num);
  // Characters never outnumber bytes, so the slower count runs only for long byte lengths.
  if (text.value().size() > kMaxNumeralText && count_scalar_values(*text) > kMaxNumeralText) {
    return finish_result(CellError::Num);
  }
  const std::string_view t = core::trim_white_space(*text);
  double value = 0;
  for (char c : t) {
    // 36 fails the check below for every radix, so unknown characters need no separate test.
    int digit = 36;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (r > 10 && c >= 'A' && c <= 'Z') {
      digit = c - 'A' + 10;
    } else if (r > 10 && c >= 'a' && c <= 'z') {
      digit = c - 'a' + 10;
    }
    if (digit >= r) return finish_result(CellError::Num);
    value = value * r + digit;
  }
  // Checking once is enough: the value never shrinks, and an overflow to infinity is caught too.
  // Blank text gives 0.
  if (value >= kTwoPow53Double) return finish_result(CellError::Num);
  return finish_result(Value::number(value));
}

}  // namespace functions
