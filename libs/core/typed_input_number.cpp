// The number recognizers of typed input: plain numbers with sign, currency,
// percent, group and decimal separators and exponent; and whole numbers with
// a fraction.

#include <charconv>
#include <cmath>

#include "core/ascii.h"
#include "core/text_space.h"
#include "core/typed_input_internal.h"
#include "core/unicode_text.h"

namespace core {
namespace {

// Whether a text that overflowed the double range did so towards zero: the
// decimal magnitude of its first significant digit is negative.
bool magnitude_is_negative(std::string_view body) {
  // This is the power of ten that goes with the form 0.ddd: "0.001" counts down twice to -2 and
  // "123" counts up to 3. With the exponent added, "0.001e-400" gives -402 and so ran towards
  // zero, while "1e400" gives 401 and so grew too large.
  int64_t magnitude = 0;
  bool seen_point = false, seen_significant = false;
  size_t i = 0;
  for (; i < body.size() && body[i] != 'e' && body[i] != 'E'; ++i) {
    const char c = body[i];
    if (c == '.') {
      seen_point = true;
    } else if (!seen_significant) {
      if (c != '0') {
        seen_significant = true;
        if (!seen_point) magnitude = 1;
      } else if (seen_point) {
        --magnitude;
      }
    } else if (!seen_point) {
      ++magnitude;
    }
  }
  int64_t exponent = 0;
  bool exponent_negative = false;
  if (i < body.size()) {
    ++i;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) exponent_negative = body[i++] == '-';
    // The cap keeps a very long exponent from overflowing the integer, and is still far beyond the
    // exponents a double can hold.
    for (; i < body.size(); ++i) exponent = std::min<int64_t>(exponent * 10 + (body[i] - '0'), 1'000'000);
  }
  return magnitude + (exponent_negative ? -exponent : exponent) < 0;
}

}  // namespace

// from_chars over a text already limited to digits, ".", "e", "E", "+" and
// "-" and starting with a digit or ".".
std::optional<double> read_checked_decimal(std::string_view text) {
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that no longer fits, so "1e" or "1.2.3" leaves a rest
  // and is refused. This comes before the range check because magnitude_is_negative relies on a
  // well-formed exponent.
  if (end != text.data() + text.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // from_chars reports too large and too small with the same error and leaves the value
    // untouched, so the text has to tell the two apart.
    if (!magnitude_is_negative(text)) return std::nullopt;
    value = 0;
  } else if (ec != std::errc()) {
    return std::nullopt;
  }
  return value;
}

std::optional<double> read_decimal(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    // from_chars takes no leading "+", so the sign is removed here and a minus is applied to the
    // result.
    text.remove_prefix(1);
  }
  // Refuses "--5", whose second minus from_chars would accept, and words such as "inf" and "nan".
  if (text.empty() || !(is_ascii_digit(text[0]) || text[0] == '.')) return std::nullopt;
  for (char c : text)
    if (!is_ascii_digit(c) && c != '.' && c != 'e' && c != 'E' && c != '+' && c != '-') return std::nullopt;
  std::optional<double> value = read_checked_decimal(text);
  if (value && negative) *value = -*value;
  return value;
}

// Peels sign, currency symbol and percent sign off the ends in that order, then scans what is left
// once to build a text read_checked_decimal can take. The marks found on the way choose the format
// code.
std::optional<ParsedNumber> recognize_plain_number(std::string_view text, const NumberLocale& locale) {
  std::string_view r = text;
  bool negative = false;
  bool signed_first = false;
  if (!r.empty() && (r[0] == '-' || r[0] == '+')) {
    negative = r[0] == '-';
    signed_first = true;
    r = trim_white_space_start(r.substr(1));
  }

  const bool default_locale = is_default_locale(locale);
  bool currency = false;
  if (default_locale) {
    if (!r.empty() && r[0] == '$') {
      currency = true;
      r = trim_white_space_start(r.substr(1));
    }
  } else if (std::string_view symbol = locale.preset->currency_symbol; !symbol.empty()) {
    // The symbol may lead or trail the number. A locale that is not the default must have its
    // preset set, since it is read here and again for the format.
    if (r.size() >= symbol.size() && r.starts_with(symbol)) {
      currency = true;
      r = trim_white_space_start(r.substr(symbol.size()));
    } else if (r.ends_with(symbol)) {
      currency = true;
      r = trim_white_space_end(r.substr(0, r.size() - symbol.size()));
    }
  }
  if (r.empty()) return std::nullopt;
  // "$-5" gives -5 just as "-$5" does. In "-$-5" the second minus stays in place and fails the
  // first-character check after the scan.
  if (currency && !signed_first && r[0] == '-') {
    negative = true;
    r.remove_prefix(1);
  }

  bool percent = false;
  if (!r.empty() && r.back() == '%') {
    percent = true;
    r = trim_white_space_end(r.substr(0, r.size() - 1));
  }
  // A lone "%" has nothing left to read.
  if (r.empty()) return std::nullopt;

  // One pass: check the characters, drop well-placed group separators and
  // write the decimal separator as ".". While nothing has changed, the
  // normalized text is a prefix of r itself and is not copied.
  const char32_t decimal = locale.decimal_separator;
  const char32_t group = locale.group_separator;
  const bool space_group = is_space_like_group(group);
  SmallText normalized;
  bool verbatim = true;
  // Copies the part already scanned the first time the output must differ from the input. For
  // "1,234.5" that is "1" at the comma; the comma is then skipped and the rest appended, giving
  // "1234.5".
  const auto stop_verbatim = [&](size_t upto) {
    if (!verbatim) return;
    for (size_t i = 0; i < upto; ++i) normalized.push_back(r[i]);
    verbatim = false;
  };
  bool has_decimal = false, has_group = false, has_exponent = false;
  size_t group_length = 0;  // characters since the start or the last group separator
  size_t pos = 0;
  while (pos < r.size()) {
    const size_t at = pos;
    const char32_t c = utf8_next(r, pos);
    // The sign of an exponent stays a sign even where it is also a separator.
    const bool exponent_sign = (c == '+' || c == '-') && at > 0 && (r[at - 1] == 'e' || r[at - 1] == 'E');
    if (exponent_sign) {
      if (!verbatim) normalized.push_back(char(c));
    } else if (c == decimal) {
      if (has_decimal) return std::nullopt;
      // The group just before the decimal separator must be full, so "1,23.5" is refused.
      if (has_group && group_length != 3) return std::nullopt;
      has_decimal = true;
      if (c != '.') stop_verbatim(at);
      if (!verbatim) normalized.push_back('.');
    } else if (c == group || (space_group && is_space_like_group(c))) {
      if (has_decimal) return std::nullopt;
      // The first group holds one to three characters and each later one exactly three:
      // "1,234,567" passes, "1234,567" and ",123" do not.
      if (has_group ? group_length != 3 : (group_length < 1 || group_length > 3)) return std::nullopt;
      has_group = true;
      group_length = 0;
      stop_verbatim(at);
    } else if (c < 0x80 && (is_ascii_digit(char(c)) || c == '+' || c == '-' || c == 'e' || c == 'E')) {
      if (c == 'e' || c == 'E') has_exponent = true;
      if (!verbatim) normalized.push_back(char(c));
      if (!has_decimal) ++group_length;
    } else {
      return std::nullopt;
    }
  }
  // Without a decimal separator the last group is checked only here, which refuses "1,23".
  if (has_group && !has_decimal && group_length != 3) return std::nullopt;

  const std::string_view digits = verbatim ? r : normalized.view();
  // The scan checks characters but not their order; this test supplies the start that
  // read_checked_decimal requires, and from_chars refuses the remaining misplacements.
  if (digits.empty() || !(is_ascii_digit(digits[0]) || digits[0] == '.')) return std::nullopt;
  std::optional<double> value = read_checked_decimal(digits);
  if (!value || !std::isfinite(*value)) return std::nullopt;

  double x = *value;
  if (percent) x /= 100;
  if (negative) x = -x;

  // Currency outranks percent, percent outranks an exponent, and an exponent outranks grouping.
  // The code stays empty for a plain number such as "12.5".
  std::string_view format;
  if (currency) {
    format = default_locale ? (has_decimal ? kFormatDollarDecimals : kFormatDollar)
                            : preset_currency_format_code(*locale.preset, has_decimal);
  } else if (percent) {
    format = has_decimal ? kFormatPercentDecimals : kFormatPercent;
  } else if (has_exponent) {
    format = kFormatExponent;
  } else if (has_group) {
    format = has_decimal ? kFormatGroupedDecimals : kFormatGrouped;
  }
  return ParsedNumber{x, format};
}

// Splits at the first space and then at the slash, so "1/2" alone is not accepted.
std::optional<ParsedNumber> recognize_whole_and_fraction(std::string_view text) {
  const size_t space = text.find(' ');
  if (space == std::string_view::npos) return std::nullopt;

  std::string_view whole_text = text.substr(0, space);
  while (!whole_text.empty() && whole_text[0] == '-') whole_text.remove_prefix(1);
  std::optional<double> whole = read_decimal(whole_text);
  if (!whole || !std::isfinite(*whole)) return std::nullopt;

  std::string_view fraction = trim_white_space(text.substr(space + 1));
  const size_t slash = fraction.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  std::optional<double> numerator = read_decimal(fraction.substr(0, slash));
  std::optional<double> denominator = read_decimal(fraction.substr(slash + 1));
  if (!numerator || !denominator || *denominator == 0) return std::nullopt;

  double x = *whole + *numerator / *denominator;
  // The sign covers the sum, not just the whole part: "-1 1/2" gives -(1 + 0.5) = -1.5.
  if (text[0] == '-') x = -x;
  return ParsedNumber{x, kFormatFraction};
}

}  // namespace core
