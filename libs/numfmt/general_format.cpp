/*
 * Writes a number in General notation into a limited number of characters, and renders sections
 * made of literals around a text or such a number. The public number functions lead to
 * general_into, which tries a plain whole number, then fixed notation with fewer and fewer
 * decimals, then scientific notation with fewer and fewer decimals, and takes the first candidate
 * that fits. Candidates are built with "." in a local buffer and reach the output only once
 * accepted, so a failed attempt appends nothing. Widths are therefore measured before the locale's
 * decimal separator goes in.
 */
#include "numfmt/general_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "numfmt/decimal_digits.h"
#include "numfmt/utf8.h"

namespace numfmt {

namespace {

// sign, integer digits ("0" when none), then "." and the fraction without
// its trailing zeros, when any digit remains.
size_t build_mantissa(char* buf, bool negative, std::string_view ip, std::string_view fp) {
  // The caller trims fp and provides a large enough buf; no terminator is written, so the returned
  // length is the only end mark.
  size_t len = 0;
  if (negative) buf[len++] = '-';
  if (ip.empty()) {
    buf[len++] = '0';
  } else {
    std::memcpy(buf + len, ip.data(), ip.size());
    len += ip.size();
  }
  if (!fp.empty()) {
    buf[len++] = '.';
    std::memcpy(buf + len, fp.data(), fp.size());
    len += fp.size();
  }
  return len;
}

std::string_view without_trailing_zeros(std::string_view s) {
  // Meant for fractions: "500" becomes "5", and "000" becomes empty, which makes build_mantissa
  // leave out the point as well.
  size_t n = s.size();
  while (n > 0 && s[n - 1] == '0') --n;
  return s.substr(0, n);
}

// Appends the candidate with its "." as the locale's decimal separator.
bool finish(const char* buf, size_t len, const core::NumberLocale& locale, std::string& out) {
  const std::string_view text(buf, len);
  // A separator may take several bytes in UTF-8 but counts as one character, which is why the
  // callers compare len with the width before this replacement.
  const size_t dot = locale.decimal_separator == U'.' ? std::string_view::npos : text.find('.');
  if (dot == std::string_view::npos) {
    out.append(text);
  } else {
    out.append(text.substr(0, dot));
    out.append(utf8::Char::of(locale.decimal_separator).view());
    out.append(text.substr(dot + 1));
  }
  return true;
}

// How many significant digits sd holds, trailing zeros not counted.
size_t digit_count(const SignificantDigits& sd) {
  // At least one digit is kept when there are any, even if it is zero.
  size_t k = sd.digits.size();
  while (k > 1 && sd.digits[k - 1] == 0) --k;
  return k;
}

// `exact_small_fixed` lets a number below 0.0001 take fixed notation when all
// its significant digits fit in n characters that way.
bool general_into(double x, size_t n, bool exact_small_fixed, const core::NumberLocale& locale, std::string& out) {
  if (!std::isfinite(x)) return false;
  if (x == 0) {
    if (n == 0) return false;
    out.push_back('0');
    return true;
  }
  const bool negative = x < 0;
  // A whole number of at most 15 digits that fits shows all its digits,
  // which is what the rounding below comes to for it.
  if (const double a = std::fabs(x); a < 1e15 && a == std::floor(a)) {
    // to_chars writes the minus sign too, so it counts against n. A number that is too long goes
    // on to the steps below: 123456789012 with n = 11 ends as 1.23457E+11.
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, static_cast<int64_t>(x));
    if (ec == std::errc() && static_cast<size_t>(end - digits) <= n) {
      out.append(digits, end);
      return true;
    }
  }
  const SignificantDigits sd = significant_digits(std::fabs(x));
  const int64_t e = sd.exponent;
  // Characters needed before the point, less one: 1234567.891 has e = 6 and u = 6, and a minus
  // sign makes it 7.
  const int64_t u = std::max<int64_t>(e, 0) + (negative ? 1 : 0);
  // The cap keeps a huge n within the signed arithmetic that follows.
  const int64_t width = static_cast<int64_t>(std::min<size_t>(n, 1u << 20));
  RoundedDigits r;
  // Candidates never exceed sign, 309 integer digits, point and 40 decimals.
  char buf[400];

  // Counts "0.", the zeros after the point and the digits. 1E-09 needs 1 + 9 + 1 = 11 characters
  // and fits in 11, while 1.5E-09 needs 12 and stays scientific.
  const bool fixed_fits_exactly =
      exact_small_fixed && (negative ? 2 : 1) - e + static_cast<int64_t>(digit_count(sd)) <= width;
  if ((e >= -4 || fixed_fits_exactly) && u < width) {
    // What remains after the integer digits, the sign and the point: 1234567.891 in 11 characters
    // leaves 11 - 6 - 2 = 3 decimals.
    int64_t d = std::max<int64_t>(width - u - 2, 0);
    d = std::min<int64_t>(d, 40);  // more decimals than 15 digits reach only add zeros
    for (; d >= 0; --d) {
      round_decimal_digits_raw(sd.digits, e, static_cast<size_t>(d), r);
      const std::string_view fp = without_trailing_zeros(r.fraction_part());
      // Everything was rounded away, and fewer decimals cannot bring a digit back. 0.0004 in 5
      // characters would show as 0, so it leaves here and becomes 4E-04.
      if (r.integer_len == 0 && fp.empty()) break;
      const size_t len = build_mantissa(buf, negative, r.integer_part(), fp);
      if (static_cast<int64_t>(len) <= width) return finish(buf, len, locale, out);
    }
  }
  for (int64_t d = std::min<int64_t>(width, 14); d >= 0; --d) {
    int64_t shown = e;
    round_decimal_digits_raw(sd.digits, 0, static_cast<size_t>(d), r);
    // Rounding carried 9.99... up to 10, so the digits are rounded again one place lower and the
    // exponent goes up by one: 99999999999.9 in 11 characters becomes 1E+11.
    if (r.integer_len > 1) {
      round_decimal_digits_raw(sd.digits, -1, static_cast<size_t>(d), r);
      shown = e + 1;
    }
    size_t len = build_mantissa(buf, negative, r.integer_part(), without_trailing_zeros(r.fraction_part()));
    buf[len++] = 'E';
    buf[len++] = shown < 0 ? '-' : '+';
    uint64_t a = static_cast<uint64_t>(shown < 0 ? -shown : shown);
    char digits[8];
    int k = 0;
    do {
      // Digits come out lowest first and are copied in reverse, so the padding zero added last
      // ends up in front: 5 gives "05".
      digits[k++] = static_cast<char>('0' + a % 10);
      a /= 10;
    } while (a != 0);
    if (k < 2) digits[k++] = '0';
    while (k > 0) buf[len++] = digits[--k];
    if (static_cast<int64_t>(len) <= width) return finish(buf, len, locale, out);
  }
  return false;
}

}  // namespace

bool format_general_into(double x, size_t n, const core::NumberLocale& locale, std::string& out) {
  return general_into(x, n, false, locale, out);
}

bool format_general_text_into(double x, const core::NumberLocale& locale, std::string& out) {
  constexpr size_t kDigits = 11;
  // NaN also takes this branch, since it is not below zero, and general_into refuses it.
  if (!(x < 0)) return general_into(x, kDigits, true, locale, out);
  // The sign goes in first and the absolute value gets all 11 characters: -1234567.891 stays whole
  // here, where a cell shows -1234567.89. On failure general_into has appended nothing, so
  // pop_back removes exactly this sign.
  out.push_back('-');
  if (general_into(-x, kDigits, true, locale, out)) return true;
  out.pop_back();
  return false;
}

std::optional<std::string> format_general(double x, size_t n) { return format_general(x, n, core::current_locale()); }

std::optional<std::string> format_general(double x, size_t n, const core::NumberLocale& locale) {
  std::string out;
  if (!format_general_into(x, n, locale, out)) return std::nullopt;
  return out;
}

RenderedText render_text_section(const FormatSection& sec, std::string_view text) {
  RenderedText r;
  render_text_section_into(sec, text, TextSink::of(r));
  return r;
}

void render_text_section_into(const FormatSection& sec, std::string_view text, TextSink r) {
  for (const FormatToken& t : sec.tokens) {
    switch (t.kind) {
      case TokenKind::TextPlaceholder:
      case TokenKind::General:  // a fourth section "General" shows the text as it is
        r.text.append(text);
        break;
      case TokenKind::Fill:
        r.fill(t.fill);
        break;
      case TokenKind::Literal:
        r.text.append(t.text);
        break;
      default:
        r.text.append(token_text(t));
        break;
    }
  }
}

void render_general_section_into(const FormatSection& sec, double x, size_t n, const core::NumberLocale& locale,
                                 TextSink r) {
  for (const FormatToken& t : sec.tokens) {
    switch (t.kind) {
      case TokenKind::General:
        // When nothing fits, the number becomes a run of "#", at least one and at most 11. The
        // literals around it are not counted in n.
        if (!format_general_into(x, n, locale, r.text)) r.text.append(std::max<size_t>(1, std::min<size_t>(n, 11)), '#');
        break;
      case TokenKind::Fill:
        r.fill(t.fill);
        break;
      case TokenKind::Literal:
        r.text.append(t.text);
        break;
      default:
        r.text.append(token_text(t));
        break;
    }
  }
}

}  // namespace numfmt
