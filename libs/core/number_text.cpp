#include <charconv>
#include <cmath>
#include <cstdint>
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

// The shortest text that reads back as x, in exponent form ("-1.25e-07").
// For a normal x with at most 15 significant digits it is also x rounded to
// 15 digits: x lies within half an ulp of it (relative 1.1e-16), less than
// half a unit of the 15th digit (relative 5e-16 at least). Subnormals carry
// fewer bits and must take the exact path.
struct ShortestForm {
  char text[32];
  size_t size;
  size_t exponent_at;  // index of 'e'
  int digits;
};

ShortestForm shortest_form(double x) {
  ShortestForm f;
  auto res = std::to_chars(f.text, f.text + sizeof f.text, x, std::chars_format::scientific);
  f.size = size_t(res.ptr - f.text);
  f.exponent_at = size_t(static_cast<const char*>(std::memchr(f.text, 'e', f.size)) - f.text);
  size_t mantissa_start = f.text[0] == '-' ? 1 : 0;
  size_t mantissa = f.exponent_at - mantissa_start;
  f.digits = int(mantissa > 1 ? mantissa - 1 : mantissa);  // less the point
  return f;
}

// Writes the digits of a short exponent form positionally ("0.0000125").
size_t write_positional(const ShortestForm& f, char* buf) {
  const char* s = f.text;
  size_t n = 0;
  if (*s == '-') buf[n++] = *s++;
  char digits[17];
  int count = 0;
  for (; *s != 'e'; ++s)
    if (*s != '.') digits[count++] = *s;
  int exponent = 0;
  std::from_chars(f.text + f.exponent_at + (f.text[f.exponent_at + 1] == '+' ? 2 : 1), f.text + f.size,
                  exponent);
  if (exponent < 0) {
    buf[n++] = '0';
    buf[n++] = '.';
    for (int i = -1; i > exponent; --i) buf[n++] = '0';
    for (int i = 0; i < count; ++i) buf[n++] = digits[i];
    return n;
  }
  for (int i = 0; i <= exponent; ++i) buf[n++] = i < count ? digits[i] : '0';
  if (count > exponent + 1) {
    buf[n++] = '.';
    for (int i = exponent + 1; i < count; ++i) buf[n++] = digits[i];
  }
  return n;
}

}  // namespace

size_t write_number_text(double x, char* buf) {
  if (x == 0 || !std::isfinite(x)) {
    buf[0] = '0';
    return 1;
  }
  double a = std::fabs(x);
  // A whole number below 1e15 has at most 15 digits and no shorter form that
  // reads back (doubles that size lie under 1/8 apart): its digits are the text.
  if (a < 1e15 && a >= 1 && std::trunc(x) == x) {
    auto res = std::to_chars(buf, buf + kNumberTextMax, int64_t(x));
    return size_t(res.ptr - buf);
  }
  bool scientific = a >= 1e15 || a < 1e-9;
  ShortestForm shortest = shortest_form(x);
  if (shortest.digits <= 15 && std::isnormal(x)) {
    if (!scientific) return write_positional(shortest, buf);
    std::memcpy(buf, shortest.text, shortest.size);
    buf[shortest.exponent_at] = 'E';
    return shortest.size;
  }
  // More digits than fit: round the exact value. Untrimmed forms are at most
  // 26 characters (fixed) or 22 (scientific).
  char tmp[64];
  if (scientific) {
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
  // The decimal exponent from the exact digits: log10 rounds up just below a
  // power of ten (9999999999999.992 gives 13) and would lose a digit.
  int exponent = 0;
  std::from_chars(
      shortest.text + shortest.exponent_at + (shortest.text[shortest.exponent_at + 1] == '+' ? 2 : 1),
      shortest.text + shortest.size, exponent);
  int digits = 14 - exponent;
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

std::string number_to_exact_text(double x) {
  if (x == 0 || !std::isfinite(x)) return "0";
  char buf[kNumberTextMax];
  const auto written = std::to_chars(buf, buf + sizeof buf, x);
  return std::string(buf, written.ptr);
}

double round_to_15_digits(double x) {
  if (x == 0 || !std::isfinite(x)) return x;
  if (std::isnormal(x) && shortest_form(x).digits <= 15) return x;
  char buf[40];
  auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14);
  double rounded = x;
  std::from_chars(buf, res.ptr, rounded);
  return rounded;
}

}  // namespace core
