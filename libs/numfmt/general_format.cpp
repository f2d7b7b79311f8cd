#include "numfmt/general_format.h"

#include <algorithm>
#include <cmath>

#include "numfmt/decimal_digits.h"
#include "numfmt/utf8.h"

namespace numfmt {

namespace {

struct Scratch {
  std::string ip, fp;
};

Scratch& scratch() {
  thread_local Scratch s;
  return s;
}

void strip_trailing_zeros(std::string& s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] == '0') --n;
  s.resize(n);
}

// sign, integer digits ("0" when none), then "." and the fraction when any.
size_t build_mantissa(char* buf, bool negative, const std::string& ip, const std::string& fp) {
  size_t len = 0;
  if (negative) buf[len++] = '-';
  if (ip.empty()) {
    buf[len++] = '0';
  } else {
    std::copy(ip.begin(), ip.end(), buf + len);
    len += ip.size();
  }
  if (!fp.empty()) {
    buf[len++] = '.';
    std::copy(fp.begin(), fp.end(), buf + len);
    len += fp.size();
  }
  return len;
}

std::string finish(const char* buf, size_t len, const core::NumberLocale& locale) {
  std::string out(buf, len);
  if (locale.decimal_separator != U'.') {
    size_t dot = out.find('.');
    if (dot != std::string::npos) {
      utf8::Char sep = utf8::Char::of(locale.decimal_separator);
      out.replace(dot, 1, sep.view());
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> format_general(double x, size_t n) { return format_general(x, n, core::current_locale()); }

std::optional<std::string> format_general(double x, size_t n, const core::NumberLocale& locale) {
  if (!std::isfinite(x)) return std::nullopt;
  if (x == 0) {
    if (n == 0) return std::nullopt;
    return std::string("0");
  }
  const bool negative = x < 0;
  const SignificantDigits sd = significant_digits(std::fabs(x));
  const int64_t e = sd.exponent;
  const int64_t u = std::max<int64_t>(e, 0) + (negative ? 1 : 0);
  const int64_t width = static_cast<int64_t>(std::min<size_t>(n, 1u << 20));
  Scratch& s = scratch();
  // Candidates never exceed sign, 309 integer digits, point and the decimals.
  char buf[400];

  if (e >= -4 && u < width) {
    int64_t d = std::max<int64_t>(width - u - 2, 0);
    d = std::min<int64_t>(d, 40);  // more decimals than 15 digits only add zeros
    for (; d >= 0; --d) {
      round_decimal_digits_into(sd.digits, e, static_cast<size_t>(d), s.ip, s.fp);
      strip_trailing_zeros(s.fp);
      if (s.ip.empty() && s.fp.empty()) break;
      size_t len = build_mantissa(buf, negative, s.ip, s.fp);
      if (static_cast<int64_t>(len) <= width) return finish(buf, len, locale);
    }
  }
  for (int64_t d = std::min<int64_t>(width, 14); d >= 0; --d) {
    int64_t shown = e;
    round_decimal_digits_into(sd.digits, 0, static_cast<size_t>(d), s.ip, s.fp);
    if (s.ip.size() > 1) {
      round_decimal_digits_into(sd.digits, -1, static_cast<size_t>(d), s.ip, s.fp);
      shown = e + 1;
    }
    strip_trailing_zeros(s.fp);
    size_t len = build_mantissa(buf, negative, s.ip, s.fp);
    buf[len++] = 'E';
    buf[len++] = shown < 0 ? '-' : '+';
    uint64_t a = static_cast<uint64_t>(shown < 0 ? -shown : shown);
    char digits[8];
    int k = 0;
    do {
      digits[k++] = static_cast<char>('0' + a % 10);
      a /= 10;
    } while (a != 0);
    if (k < 2) digits[k++] = '0';
    while (k > 0) buf[len++] = digits[--k];
    if (static_cast<int64_t>(len) <= width) return finish(buf, len, locale);
  }
  return std::nullopt;
}

RenderedText render_text_section(const FormatSection& sec, std::string_view text) {
  RenderedText r;
  for (const FormatToken& t : sec.tokens) {
    switch (t.kind) {
      case TokenKind::TextPlaceholder:
        r.text.append(text);
        break;
      case TokenKind::Fill:
        if (!r.fill_char) {
          r.fill_char = t.fill;
          r.fill_position = r.text.size();
        }
        break;
      case TokenKind::Literal:
        r.text.append(t.text);
        break;
      default:
        r.text.append(token_text(t));
        break;
    }
  }
  return r;
}

RenderedText render_general_section(const FormatSection& sec, double x, size_t n, const core::NumberLocale& locale) {
  RenderedText r;
  for (const FormatToken& t : sec.tokens) {
    switch (t.kind) {
      case TokenKind::General:
        if (auto g = format_general(x, n, locale)) {
          r.text.append(*g);
        } else {
          r.text.append(std::max<size_t>(1, std::min<size_t>(n, 11)), '#');
        }
        break;
      case TokenKind::Fill:
        if (!r.fill_char) {
          r.fill_char = t.fill;
          r.fill_position = r.text.size();
        }
        break;
      case TokenKind::Literal:
        r.text.append(t.text);
        break;
      default:
        r.text.append(token_text(t));
        break;
    }
  }
  return r;
}

}  // namespace numfmt
