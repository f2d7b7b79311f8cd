#include "numfmt/decimal_digits.h"

#include <algorithm>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstring>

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

namespace {

// Powers of ten exact in a double.
constexpr int kMaxExactPow10 = 22;
constexpr double kPow10[kMaxExactPow10 + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Dekker's exact product: a * b == hi + lo.
struct DoubleDouble {
  double hi, lo;
};

inline void split(double a, double& hi, double& lo) {
  const double c = 134217729.0 * a;  // 2^27 + 1
  hi = c - (c - a);
  lo = a - hi;
}

inline DoubleDouble two_product(double a, double b) {
  const double p = a * b;
  double ah, al, bh, bl;
  split(a, ah, al);
  split(b, bh, bl);
  const double err = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
  return {p, err};
}

// x * 10^p for |p| <= 22, as hi + lo: exact for p >= 0; for p < 0 the low
// part carries the remainder of the division, off by far less than 1e-9.
inline DoubleDouble scale_by_pow10(double x, int p) {
  if (p >= 0) return two_product(x, kPow10[p]);
  const double d = kPow10[-p];
  const double q = x / d;
  const DoubleDouble back = two_product(q, d);
  const double remainder = (x - back.hi) - back.lo;
  return {q, remainder / d};
}

// The 15 decimal digits of n < 10^15, two at a time in 32-bit arithmetic.
void spread_digits(uint64_t n, SignificantDigits& out) {
  uint32_t high = static_cast<uint32_t>(n / 100'000'000);  // 7 digits
  uint32_t low = static_cast<uint32_t>(n % 100'000'000);   // 8 digits
  uint8_t* d = out.digits.data();
  for (int i = 14; i > 7; i -= 2) {
    const uint32_t pair = low % 100;
    low /= 100;
    d[i] = static_cast<uint8_t>(pair % 10);
    d[i - 1] = static_cast<uint8_t>(pair / 10);
  }
  for (int i = 6; i > 0; i -= 2) {
    const uint32_t pair = high % 100;
    high /= 100;
    d[i] = static_cast<uint8_t>(pair % 10);
    d[i - 1] = static_cast<uint8_t>(pair / 10);
  }
  d[0] = static_cast<uint8_t>(high);
}

// x scaled into [10^14, 10^15) by one exact power of ten, then rounded to an
// integer. The scaled value is known far more closely than the distance
// that decides the rounding, unless its fraction lies near one half; then
// the caller takes the exact path, which also settles true ties.
// Nearest doubles to 10^-9 ... 10^38, to settle the decimal exponent with one comparison.
constexpr double kDecades[] = {1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,
                               1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14,
                               1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23, 1e24, 1e25, 1e26,
                               1e27, 1e28, 1e29, 1e30, 1e31, 1e32, 1e33, 1e34, 1e35, 1e36, 1e37, 1e38};
constexpr int kFirstDecade = -9;

bool fast_significant_digits(double x, SignificantDigits& out) {
  if (!(x >= 1e-8 && x < 1e37)) return false;
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  const int binary_exponent = static_cast<int>((bits >> 52) & 0x7FF) - 1022;  // x in [2^(b-1), 2^b)
  // floor(log10 x) is this estimate or one more; the loop below corrects a
  // comparison that the inexact negative powers got wrong.
  int e = (binary_exponent - 1) * 78913 >> 18;  // floor((b - 1) * log10(2))
  e += x >= kDecades[e + 1 - kFirstDecade] ? 1 : 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int p = 14 - e;
    if (p > kMaxExactPow10 || p < -kMaxExactPow10) return false;
    const DoubleDouble y = scale_by_pow10(x, p);
    if (y.hi < 1e14) {
      --e;
      continue;
    }
    if (y.hi >= 1e15) {
      ++e;
      continue;
    }
    double whole = static_cast<double>(static_cast<int64_t>(y.hi));
    double frac = (y.hi - whole) + y.lo;
    if (frac < 0) {
      whole -= 1;
      frac += 1;
    } else if (frac >= 1) {
      whole += 1;
      frac -= 1;
    }
    if (std::fabs(frac - 0.5) < 1e-6) return false;
    uint64_t n = static_cast<uint64_t>(whole) + (frac > 0.5 ? 1 : 0);
    if (n < 100'000'000'000'000ull) return false;  // fell below the scale: let the exact path decide
    if (n >= 1'000'000'000'000'000ull) {
      n = 100'000'000'000'000ull;
      ++e;
    }
    spread_digits(n, out);
    out.exponent = e;
    return true;
  }
  return false;
}

}  // namespace

SignificantDigits significant_digits(double x) {
  SignificantDigits out;
  if (!(x > 0) || !std::isfinite(x)) return out;
  if (fast_significant_digits(x, out)) return out;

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

void round_decimal_digits_raw(const std::array<uint8_t, 15>& d, int64_t e, size_t decimals, RoundedDigits& out) {
  const int64_t k = static_cast<int64_t>(std::min(decimals, RoundedDigits::kMaxDecimals));
  const int64_t j = e + k;
  // The value times 10^k as digits, one spare place in front for a carry.
  // j is at most 308 + 400, so the buffer always suffices.
  char* digits = out.text + 1;
  size_t len = 0;
  if (j <= -2) {
    // nothing stays
  } else if (j == -1) {
    if (d[0] >= 5) digits[len++] = '1';
  } else if (j <= 13) {
    for (int64_t i = 0; i <= j; ++i) digits[len++] = static_cast<char>('0' + d[i]);
    if (d[j + 1] >= 5) {
      int64_t i = j;
      while (i >= 0 && digits[i] == '9') digits[i--] = '0';
      if (i < 0) {
        --digits;
        digits[0] = '1';
        ++len;
      } else {
        ++digits[i];
      }
    }
  } else {
    for (int i = 0; i < 15; ++i) digits[len++] = static_cast<char>('0' + d[i]);
    const size_t zeros = static_cast<size_t>(j + 1 - 15);
    std::memset(digits + len, '0', zeros);
    len += zeros;
  }
  size_t lead = 0;
  while (lead < len && digits[lead] == '0') ++lead;
  char* first = digits + lead;
  const size_t n = len - lead;
  const size_t ku = static_cast<size_t>(k);
  if (n > ku) {
    out.first = first;
    out.integer_len = static_cast<uint32_t>(n - ku);
  } else {
    // Below 1: zeros in front of the digits make up the k fraction digits.
    std::memmove(out.text + (ku - n), first, n);
    std::memset(out.text, '0', ku - n);
    out.first = out.text;
    out.integer_len = 0;
  }
  out.fraction_len = static_cast<uint32_t>(ku);
}

void round_decimal_digits_into(const std::array<uint8_t, 15>& d, int64_t e, size_t decimals,
                               std::string& integer_part, std::string& fraction_part) {
  RoundedDigits r;
  round_decimal_digits_raw(d, e, decimals, r);
  integer_part.assign(r.integer_part());
  fraction_part.assign(r.fraction_part());
  if (decimals > RoundedDigits::kMaxDecimals) fraction_part.append(decimals - RoundedDigits::kMaxDecimals, '0');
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
