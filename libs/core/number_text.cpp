#include <charconv>
#include <cmath>
#include <cstring>

#include "core/value.h"

namespace core {

namespace {

// Drops trailing zeros after a decimal point, then the point itself.
size_t trim_fraction(const char* s, size_t n) {
  const void* dot = std::memchr(s, '.', n);
  if (!dot) return n;
  while (n > 0 && s[n - 1] == '0') --n;
  if (n > 0 && s[n - 1] == '.') --n;
  return n;
}

}  // namespace

size_t write_number_text(double x, char* buf) {
  if (x == 0 || !std::isfinite(x)) {
    buf[0] = '0';
    return 1;
  }
  // Untrimmed forms are at most 26 characters (fixed) or 22 (scientific).
  char tmp[64];
  double a = std::fabs(x);
  if (a >= 1e15 || a < 1e-9) {
    auto res = std::to_chars(tmp, tmp + sizeof tmp, x, std::chars_format::scientific, 14);
    const char* e = static_cast<const char*>(std::memchr(tmp, 'e', size_t(res.ptr - tmp)));
    size_t mantissa = trim_fraction(tmp, size_t(e - tmp));
    size_t n = 0;
    if (mantissa == 2 && tmp[0] == '-' && tmp[1] == '0') {
      buf[n++] = '0';
    } else {
      std::memcpy(buf, tmp, mantissa);
      n = mantissa;
    }
    buf[n++] = 'E';
    // to_chars writes the exponent's sign and at least two digits already.
    size_t exp_len = size_t(res.ptr - e - 1);
    std::memcpy(buf + n, e + 1, exp_len);
    return n + exp_len;
  }
  int digits = 14 - static_cast<int>(std::floor(std::log10(a)));
  if (digits < 0) digits = 0;
  if (digits > 30) digits = 30;
  auto res = std::to_chars(tmp, tmp + sizeof tmp, x, std::chars_format::fixed, digits);
  size_t n = trim_fraction(tmp, size_t(res.ptr - tmp));
  if (n == 2 && tmp[0] == '-' && tmp[1] == '0') {
    buf[0] = '0';
    return 1;
  }
  std::memcpy(buf, tmp, n);
  return n;
}

std::string number_to_text(double x) {
  char buf[kNumberTextMax];
  return std::string(buf, write_number_text(x, buf));
}

void append_number_text(std::string& out, double x) {
  char buf[kNumberTextMax];
  out.append(buf, write_number_text(x, buf));
}

double round_to_15_digits(double x) {
  if (x == 0 || !std::isfinite(x)) return x;
  char buf[40];
  auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14);
  double rounded = x;
  std::from_chars(buf, res.ptr, rounded);
  return rounded;
}

}  // namespace core
