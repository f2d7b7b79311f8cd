/*
 * Reads number text with std::from_chars, which reports too large and too small alike, so the text
 * is then scanned again to tell failure from zero.
 */
#include "formula/number_text.h"

#include <charconv>

#include "core/ascii.h"

namespace formula {

namespace {

using core::is_ascii_digit;

// Whether an out-of-range decimal text (digits, ".", exponent) is too large
// rather than too small.
bool overflows(std::string_view num) {
  size_t i = 0;
  long long int_digits = 0, lead_frac_zeros = 0;
  bool seen_nonzero = false;
  while (i < num.size() && is_ascii_digit(num[i])) {
    if (num[i] != '0') seen_nonzero = true;
    if (seen_nonzero) ++int_digits;
    ++i;
  }
  if (i < num.size() && num[i] == '.') {
    ++i;
    while (!seen_nonzero && i < num.size() && num[i] == '0') ++lead_frac_zeros, ++i;
    while (i < num.size() && is_ascii_digit(num[i])) ++i;
  }
  long long exp = 0;
  bool neg = false;
  if (i < num.size() && (num[i] == 'e' || num[i] == 'E')) {
    ++i;
    if (i < num.size() && (num[i] == '+' || num[i] == '-')) neg = num[i++] == '-';
    while (i < num.size() && is_ascii_digit(num[i])) {
      // Once past a billion, further digits are dropped, so a very long exponent cannot overflow
      // while its sign still decides.
      if (exp < 1000000000) exp = exp * 10 + (num[i] - '0');
      ++i;
    }
  }
  // Roughly the decimal exponent of the value: "1e400" gives 400 + 1 = 401, too large, and
  // "0.01e-400" gives -400 - 1 = -401, too small.
  const long long magnitude = (neg ? -exp : exp) + (int_digits > 0 ? int_digits : -lead_frac_zeros);
  return magnitude > 0;
}

}  // namespace

std::optional<double> rounded_number_value(std::string_view num) {
  double value = 0;
  const auto r = std::from_chars(num.data(), num.data() + num.size(), value);
  if (r.ec == std::errc::result_out_of_range && !overflows(num)) return 0.0;  // the nearest is zero
  // Text left over after the number also makes it no number.
  if (r.ec != std::errc() || r.ptr != num.data() + num.size()) return std::nullopt;
  return value;
}

}  // namespace formula
