#include "core/typed_input.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/ascii.h"
#include "core/cell_error.h"
#include "core/text_space.h"
#include "core/typed_input_internal.h"
#include "core/unicode_text.h"

namespace core {
namespace {

std::string_view time_format(const ParsedTime& time) {
  if (time.fraction >= 1) return kFormatElapsedHours;
  if (time.has_decimal_seconds) return kFormatMinutesDecimalSeconds;
  if (time.has_marker) return time.has_seconds ? kFormatHoursMinutesSecondsAmPm : kFormatHoursMinutesAmPm;
  return time.has_seconds ? kFormatHoursMinutesSeconds : kFormatHoursMinutes;
}

// The recognizers after the parentheses, in order; the first success wins.
std::optional<ParsedNumber> recognize(std::string_view text, bool date1904, const NumberLocale& locale) {
  // Every form holds an ASCII digit somewhere; most plain texts end here.
  if (std::none_of(text.begin(), text.end(), is_ascii_digit)) return std::nullopt;
  if (auto number = recognize_plain_number(text, locale)) return number;
  if (auto number = recognize_whole_and_fraction(text)) return number;
  if (auto time = parse_time_input(text, *locale.preset, locale.decimal_separator))
    return ParsedNumber{time->fraction, time_format(*time)};
  if (auto date = parse_date_input(text, date1904, locale)) return ParsedNumber{date->serial, date->format};
  return recognize_date_and_time(text, date1904, locale);
}

}  // namespace

bool read_plain_decimal(std::string_view text, const NumberLocale& locale, double& value) {
  const auto plain_char = [](char32_t c) { return (c >= U'0' && c <= U'9') || c == U'.' || c == U'-'; };
  if (locale.decimal_separator != U'.' || plain_char(locale.group_separator)) return false;
  bool point = false;
  uint64_t digits = 0;  // the digits as one whole number, while at most 15
  int count = 0, decimals = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (is_ascii_digit(c)) {
      if (++count <= 15) digits = digits * 10 + uint64_t(c - '0');
      decimals += point ? 1 : 0;
      continue;
    }
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c == '-' && i == 0) continue;
    return false;
  }
  if (!is_default_locale(locale)) {
    const std::string_view symbol = locale.preset->currency_symbol;
    if (!symbol.empty() &&
        std::all_of(symbol.begin(), symbol.end(), [&](char c) { return plain_char(char32_t(uint8_t(c))); }))
      return false;
  }
  // At most 15 digits are exact in a double, and so is a power of ten up to
  // 10^15: one division rounds the exact quotient correctly, as from_chars does.
  if (count > 0 && count <= 15) {
    static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double quotient = double(digits) / kPow10[decimals];
    value = text[0] == '-' ? -quotient : quotient;
    return true;
  }
  double read = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), read);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  value = read;
  return true;
}

namespace {

bool has_white_space(std::string_view text) {
  for (size_t pos = 0; pos < text.size();)
    if (is_unicode_space(utf8_next(text, pos))) return true;
  return false;
}

}  // namespace

std::optional<ParsedNumber> recognize_date_and_time(std::string_view text, bool date1904,
                                                    const NumberLocale& locale) {
  // Splits at each space, left to right, into a date and a time. Every space
  // of one run of white space gives the same trimmed date and time, so each
  // run is tried once, at its first space. A time holds at most one run of
  // white space (before its AM/PM marker) when the markers hold none, as in
  // every preset; then only the last two runs between words can start it,
  // which keeps long texts linear.
  const bool any_run = has_white_space(locale.preset->am_text) || has_white_space(locale.preset->pm_text);
  const auto try_split = [&](size_t space) -> std::optional<ParsedNumber> {
    std::optional<ParsedDate> date = parse_date_input(text.substr(0, space), date1904, locale);
    if (!date) return std::nullopt;
    std::optional<ParsedTime> time =
        parse_time_input(text.substr(space + 1), *locale.preset, locale.decimal_separator);
    if (!time) return std::nullopt;
    return ParsedNumber{date->serial + time->fraction, kFormatDateTime};
  };

  constexpr size_t npos = std::string_view::npos;
  size_t last_runs[2] = {npos, npos};  // first ASCII space of the last two runs between words
  bool seen_word = false, in_run = false;
  size_t run_space = npos;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t at = pos;
    const char32_t c = utf8_next(text, pos);
    if (is_unicode_space(c)) {
      if (!in_run) run_space = npos;
      in_run = true;
      if (c == ' ' && run_space == npos) run_space = at;
      continue;
    }
    if (in_run && seen_word && run_space != npos) {
      if (any_run) {
        if (auto found = try_split(run_space)) return found;
      } else {
        last_runs[0] = last_runs[1];
        last_runs[1] = run_space;
      }
    }
    in_run = false;
    seen_word = true;
  }
  for (size_t space : last_runs) {
    if (space == npos) continue;
    if (auto found = try_split(space)) return found;
  }
  return std::nullopt;
}

std::optional<ParsedNumber> parse_number_input(std::string_view text, bool date1904,
                                               const NumberLocale& locale) {
  // "(5)" is -5; nested parentheses negate again. Peeled in a loop so that
  // deep nesting cannot exhaust the stack.
  bool negate = false;
  while (text.size() > 1 && text.front() == '(' && text.back() == ')') {
    text = trim_white_space(text.substr(1, text.size() - 2));
    negate = !negate;
  }
  if (text.empty()) return std::nullopt;
  std::optional<ParsedNumber> result = recognize(text, date1904, locale);
  if (result && negate) result->value = -result->value;
  return result;
}

std::optional<double> parse_number_plain_for_system(std::string_view text, bool date1904) {
  std::optional<ParsedNumber> parsed = parse_number_input(trim_white_space(text), date1904, default_locale());
  if (!parsed) return std::nullopt;
  return parsed->value;
}

std::optional<double> parse_number_plain(std::string_view text) {
  return parse_number_plain_for_system(text, false);
}

ParsedInput parse_input(std::string_view text, bool date1904, const NumberLocale& locale) {
  if (text.empty()) return {Value(), {}};
  if (text[0] == '\'') return {Value::text(text.substr(1)), {}};
  if (double plain; read_plain_decimal(text, locale, plain)) return {Value::number(plain), {}};
  const std::string_view trimmed = trim_white_space(text);
  if (ascii_iequals(trimmed, "true")) return {Value::boolean(true), {}};
  if (ascii_iequals(trimmed, "false")) return {Value::boolean(false), {}};
  if (std::optional<CellError> error = parse_error_name(trimmed)) return {Value::error(*error), {}};
  if (std::optional<ParsedNumber> number = parse_number_input(trimmed, date1904, locale)) {
    if (!std::isfinite(number->value)) return {Value::error(CellError::Num), number->format};
    return {Value::number(number->value), number->format};
  }
  return {Value::text(text), {}};
}

ParsedInput parse_input_default(std::string_view text, bool date1904) {
  return parse_input(text, date1904, default_locale());
}

}  // namespace core
