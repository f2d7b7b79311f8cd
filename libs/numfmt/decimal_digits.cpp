#include "numfmt/decimal_digits.h"

#include <algorithm>
#include <charconv>
#include <cfloat>
#include <cmath>

namespace numfmt {

namespace {

// Reads "d.ddddde±xx" as printed by to_chars in scientific form. Returns the
// number of mantissa digits written to `out` (at most `cap`), the exponent in `exp`.
size_t read_scientific(const char* p, const char* end, uint8_t* out, size_t cap, int& exp, bool& ok) {
  size_t n = 0;
  ok = false;
  exp = 0;
  for (; p < end && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') {
      if (n < cap) out[n] = static_cast<uint8_t>(*p - '0');
      ++n;
    }
  }
  if (p < end && *p == 'e') {
    ++p;
    bool neg = false;
    if (p < end && (*p == '+' || *p == '-')) neg = *p++ == '-';
    int v = 0;
    const char* digits_start = p;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) v = v * 10 + (*p - '0');
    ok = p != digits_start;
    exp = ok ? (neg ? -v : v) : 0;
  }
  return n;
}

// Prints x with n significant digits into buf; returns the end.
char* print_scientific(char* buf, char* buf_end, double x, int n) {
  auto r = std::to_chars(buf, buf_end, x, std::chars_format::scientific, n - 1);
  return r.ec == std::errc() ? r.ptr : buf;
}

SignificantDigits fifteen_digit_print(double x) {
  char buf[64];
  char* end = print_scientific(buf, buf + sizeof buf, x, 15);
  SignificantDigits out;
  bool ok;
  read_scientific(buf, end, out.digits.data(), 15, out.exponent, ok);
  if (!ok) out.exponent = 0;
  return out;
}

}  // namespace

ExponentialDigits exponential_digits(double x, int n) {
  ExponentialDigits out;
  if (n < 1) n = 1;
  std::vector<char> buf(static_cast<size_t>(n) + 32);
  char* end = print_scientific(buf.data(), buf.data() + buf.size(), x, n);
  out.digits.assign(static_cast<size_t>(n), 0);
  bool ok;
  read_scientific(buf.data(), end, out.digits.data(), out.digits.size(), out.exponent, ok);
  if (!ok) out.exponent = 0;
  return out;
}

SignificantDigits significant_digits(double x) {
  SignificantDigits out;
  if (!(x > 0) || !std::isfinite(x)) return out;

  // Fast path: for a normal double, a shortest round-trip form of at most 15
  // digits is already the value rounded to 15 digits (the value lies within
  // half an ulp of it, far inside half a unit of the 15th digit). Subnormals
  // carry too few bits for that to hold.
  char buf[40];
  auto r = x >= DBL_MIN ? std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific)
                        : std::to_chars_result{buf, std::errc::value_too_large};
  if (r.ec == std::errc()) {
    uint8_t d[20];
    int e;
    bool ok;
    size_t n = read_scientific(buf, r.ptr, d, sizeof d, e, ok);
    if (ok && n <= 15) {
      std::copy(d, d + n, out.digits.begin());
      out.exponent = e;
      return out;
    }
  }

  char b16[48];
  char* end16 = print_scientific(b16, b16 + sizeof b16, x, 16);
  uint8_t d16[16];
  int e16;
  bool ok;
  read_scientific(b16, end16, d16, 16, e16, ok);
  if (!ok) e16 = 0;
  std::copy(d16, d16 + 15, out.digits.begin());
  out.exponent = e16;
  const uint8_t sixteenth = d16[15];
  if (sixteenth <= 4) return out;
  if (sixteenth >= 6) {
    int i = 14;
    while (i >= 0 && out.digits[i] == 9) out.digits[i--] = 0;
    if (i < 0) {
      out.digits[0] = 1;
      ++out.exponent;
    } else {
      ++out.digits[i];
    }
    return out;
  }
  // A 5 in the 16th place: only an exact tie stays at the first 15 digits.
  ExponentialDigits p30 = exponential_digits(x, 30);
  bool tie = p30.digits[15] == 5 && std::all_of(p30.digits.begin() + 16, p30.digits.end(), [](uint8_t v) { return v == 0; });
  if (tie) {
    ExponentialDigits p800 = exponential_digits(x, 800);
    tie = p800.digits[15] == 5 &&
          std::all_of(p800.digits.begin() + 16, p800.digits.end(), [](uint8_t v) { return v == 0; });
  }
  if (tie) return out;
  return fifteen_digit_print(x);
}

void round_decimal_digits_into(const std::array<uint8_t, 15>& d, int64_t e, size_t decimals,
                               std::string& integer_part, std::string& fraction_part) {
  integer_part.clear();
  fraction_part.clear();
  const int64_t k = static_cast<int64_t>(std::min<size_t>(decimals, 400));
  const int64_t j = e + k;
  // Digits of the value times 10^k, possibly with leading zeros.
  std::string& digits = integer_part;  // built in place, split below
  if (j <= -2) {
    // nothing stays
  } else if (j == -1) {
    if (d[0] >= 5) digits.push_back('1');
  } else if (j <= 13) {
    for (int64_t i = 0; i <= j; ++i) digits.push_back(static_cast<char>('0' + d[i]));
    if (d[j + 1] >= 5) {
      int64_t i = j;
      while (i >= 0 && digits[i] == '9') digits[i--] = '0';
      if (i < 0) {
        digits.insert(digits.begin(), '1');
      } else {
        ++digits[i];
      }
    }
  } else {
    for (int i = 0; i < 15; ++i) digits.push_back(static_cast<char>('0' + d[i]));
    digits.append(static_cast<size_t>(j + 1 - 15), '0');
  }
  size_t lead = 0;
  while (lead < digits.size() && digits[lead] == '0') ++lead;
  if (lead > 0) digits.erase(0, lead);
  const size_t n = digits.size();
  const size_t ku = static_cast<size_t>(k);
  if (n > ku) {
    fraction_part.assign(digits, n - ku, ku);
    digits.resize(n - ku);
  } else {
    fraction_part.assign(ku - n, '0');
    fraction_part.append(digits);
    digits.clear();
  }
  if (decimals > 400) fraction_part.append(decimals - 400, '0');
}

DecimalParts round_decimal_digits(const std::array<uint8_t, 15>& digits, int64_t exponent, size_t decimals) {
  DecimalParts out;
  round_decimal_digits_into(digits, exponent, decimals, out.integer_part, out.fraction_part);
  return out;
}

DecimalParts digit_texts(double x, size_t decimals) {
  if (x > 0 && std::isfinite(x)) {
    SignificantDigits s = significant_digits(x);
    return round_decimal_digits(s.digits, s.exponent, decimals);
  }
  DecimalParts out;
  out.fraction_part.assign(std::min<size_t>(decimals, 1600), '0');
  return out;
}

}  // namespace numfmt
