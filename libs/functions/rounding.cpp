#include "functions/rounding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace functions {
namespace {

bool read_double(std::string_view text, double& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// The significant digits (no point, at most 17) and decimal exponent of a
// positive finite number: with `precision` digits after the first, correctly
// rounded, or the shortest form that reads back when precision is negative.
bool scientific_digits(double magnitude, int precision, char (&digits)[32], size_t& count, int& exponent) {
  char text_buffer[64];
  auto [end, ec] = precision < 0 ? std::to_chars(text_buffer, text_buffer + sizeof text_buffer, magnitude,
                                                 std::chars_format::scientific)
                                 : std::to_chars(text_buffer, text_buffer + sizeof text_buffer, magnitude,
                                                 std::chars_format::scientific, precision);
  if (ec != std::errc()) return false;
  std::string_view text(text_buffer, end - text_buffer);
  size_t e_pos = text.find('e');
  if (e_pos == std::string_view::npos) return false;
  std::string_view exponent_text = text.substr(e_pos + 1);
  if (!exponent_text.empty() && exponent_text.front() == '+') exponent_text.remove_prefix(1);
  auto [exp_end, exp_ec] =
      std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);
  if (exp_ec != std::errc() || exp_end != exponent_text.data() + exponent_text.size()) return false;
  count = 0;
  for (char c : text.substr(0, e_pos)) {
    if (c != '.' && count < sizeof digits) digits[count++] = c;
  }
  // Trailing zeros of the fixed-precision form carry nothing.
  while (count > 1 && digits[count - 1] == '0') --count;
  return true;
}

}  // namespace

double round_significant_digits(double x, int64_t n) {
  if (x == 0.0 || !std::isfinite(x)) return x;
  int precision = static_cast<int>(std::min<int64_t>(std::max<int64_t>(n, 1) - 1, 30));
  char buffer[64];
  // to_chars with a precision rounds the exact binary value correctly.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific, precision);
  if (ec != std::errc()) return x;
  double result;
  return read_double(std::string_view(buffer, end - buffer), result) ? result : x;
}

double round_to_digits(double x, int64_t d) {
  if (x == 0.0 || !std::isfinite(x)) return x;
  d = std::clamp<int64_t>(d, -400, 400);

  // A computed value that lies a hair below a half (75771.58499999999 from
  // 565*149.01*0.9) rounds as people read it: from its 15-significant-digit
  // form. Positions past the 15th digit keep the shortest form, so nothing
  // beyond what the value shows is lost.
  char digits[32];
  size_t k = 0;
  int exponent = 0;
  if (!scientific_digits(std::fabs(x), 14, digits, k, exponent)) return x;
  if (d + exponent + 1 >= 15 && !scientific_digits(std::fabs(x), -1, digits, k, exponent)) return x;

  int64_t keep = d + exponent + 1;
  if (keep >= static_cast<int64_t>(k)) return round_significant_digits(x, static_cast<int64_t>(k));
  if (keep < 0) return 0.0;

  // One spare place in front takes a carry out of the first digit.
  char kept[34];
  kept[0] = '0';
  std::copy(digits, digits + keep, kept + 1);
  size_t kept_len = static_cast<size_t>(keep) + 1;
  if (digits[keep] >= '5') {
    size_t i = kept_len;
    while (i > 0) {
      --i;
      if (kept[i] == '9') {
        kept[i] = '0';
      } else {
        ++kept[i];
        break;
      }
    }
  }
  bool carried = kept[0] == '1';
  std::string_view kept_digits(kept + (carried ? 0 : 1), kept_len - (carried ? 0 : 1));
  if (kept_digits.empty()) return 0.0;

  // "0.<kept digits>e<exponent + 1>", one more after a carry in front.
  char rebuilt[80];
  char* out = rebuilt;
  *out++ = '0';
  *out++ = '.';
  out = std::copy(kept_digits.begin(), kept_digits.end(), out);
  *out++ = 'e';
  auto [exp_out, exp_out_ec] = std::to_chars(out, rebuilt + sizeof rebuilt, exponent + 1 + (carried ? 1 : 0));
  if (exp_out_ec != std::errc()) return x;
  double magnitude;
  if (!read_double(std::string_view(rebuilt, exp_out - rebuilt), magnitude)) return x;
  return std::copysign(magnitude, x);
}

}  // namespace functions
