#pragma once

// Typed input recognition: what a text typed into a cell means (a boolean, an
// error, a number, a date or time, or text) and, for numbers, the number
// format it implies. The same recognizer turns text into a number wherever a
// number is needed and serves criteria matching, so the number path does not
// allocate.

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/number_locale.h"
#include "core/value.h"

namespace core {

// A recognised number and the format code it implies. `format` is empty when
// none is implied; otherwise it points at static text (the implied codes and
// the presets' currency codes).
struct ParsedNumber {
  double value;
  std::string_view format;
};

// What a typed text becomes: a value and the implied format (empty = none,
// static text otherwise).
struct ParsedInput {
  Value value;
  std::string_view format;
};

// The text as typed into a cell: empty gives Empty; a leading apostrophe
// forces text; TRUE/FALSE, error literals and number-like texts are
// recognised (a non-finite number gives #NUM!); anything else is the text
// untrimmed. A leading "=" has no special meaning here.
ParsedInput parse_input(std::string_view text, bool date1904, const NumberLocale& locale);
ParsedInput parse_input_default(std::string_view text, bool date1904);

// The first step of parse_input: an optional "-" and digits with at most one
// "." read straight as a number (most typed and imported numbers look so,
// and for them the recognizers come to exactly this). None sends the text
// the long way: another form, nothing read, a value out of range, or a
// locale whose currency symbol is made of these characters. False then,
// and `value` unchanged.
bool read_plain_decimal(std::string_view text, const NumberLocale& locale, double& value);

// The number a number-like text denotes, with its implied format, or none:
// plain and grouped numbers, exponents, percentages, currency, "(5)"
// negatives, whole numbers with fractions, times, dates, and dates with times.
std::optional<ParsedNumber> parse_number_input(std::string_view text, bool date1904,
                                               const NumberLocale& locale);

// The text trimmed and read under the default locale (1900 system unless
// told), format dropped. Criteria matching uses it.
std::optional<double> parse_number_plain(std::string_view text);
std::optional<double> parse_number_plain_for_system(std::string_view text, bool date1904);

// A time of day ("12:30", "7 pm", "0:01:02.5"): a fraction of a day, which
// may exceed 1 without an AM/PM marker ("25:00").
struct ParsedTime {
  double fraction;
  bool has_seconds;
  bool has_marker;  // AM or PM
  bool has_decimal_seconds;
};
std::optional<ParsedTime> parse_time_input(std::string_view text, const LocalePreset& preset,
                                           char32_t decimal_separator);

// A date ("3/14/2024", "2024-03-14", "Jan 5, 2024", "1/2"): its serial and
// implied format (static text).
struct ParsedDate {
  double serial;
  std::string_view format;
};
std::optional<ParsedDate> parse_date_input(std::string_view text, bool date1904, const NumberLocale& locale);

// 1..12 for an English month name or a prefix of at least three letters, or
// under a non-default locale the preset's full or short month name.
std::optional<int> month_from_name(std::string_view text, const NumberLocale& locale);

// The text trimmed must be one or more ASCII digits fitting a signed 64-bit
// integer.
std::optional<int64_t> parse_date_component(std::string_view text);

}  // namespace core
