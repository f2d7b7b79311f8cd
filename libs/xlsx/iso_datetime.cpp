/*
 * Reads ISO date and time text into a serial number: the date gives the days and the time a
 * fraction of a day. parse_iso_datetime separates the two, and date_serial and time_fraction split
 * their half into pieces and check them. One bad piece makes the whole result none.
 */
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/date_serial.h"
#include "xlsx/sheet_data_reader.h"

namespace xlsx {

namespace {

// A signed decimal integer: an optional sign, then at least one digit.
std::optional<int64_t> parse_signed(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars accepts a minus of its own, so without the last test "--5" would pass as a number.
  // Digits too large for int64_t also give none.
  if (ec != std::errc() || end != text.data() + text.size() || text[0] == '-') return std::nullopt;
  return negative ? -value : value;
}

// A decimal number of a time piece: digits with an optional fraction.
std::optional<double> parse_decimal(std::string_view text) {
  if (text.empty() || text[0] == '-' || text[0] == '+') return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  // from_chars also reads "inf" and "nan", which the finite test turns away; the fixed format
  // leaves an exponent unread, so "1e1" fails the end test.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Splits `text` at `separator` into at most three pieces; the count is the
// number of pieces found before the fourth (later ones are ignored).
size_t split_three(std::string_view text, char separator, std::string_view (&pieces)[3]) {
  size_t count = 0;
  for (;;) {
    size_t at = text.find(separator);
    pieces[count++] = text.substr(0, at);
    if (at == std::string_view::npos || count == 3) return count;
    text.remove_prefix(at + 1);
  }
}

std::optional<double> date_serial(std::string_view text, bool date1904) {
  std::string_view pieces[3];
  if (split_three(text, '-', pieces) < 3) return std::nullopt;
  auto year = parse_signed(pieces[0]);
  auto month = parse_signed(pieces[1]);
  auto day = parse_signed(pieces[2]);
  if (!year || !month || !day) return std::nullopt;
  // The day is checked against 31 for every month, so 30 February passes here and is left to
  // core::date_to_serial.
  if (*month < 1 || *month > 12 || *day < 1 || *day > 31) return std::nullopt;
  return core::date_to_serial(date1904, *year, *month, *day);
}

std::optional<double> time_fraction(std::string_view text) {
  text = text.substr(0, text.find('+'));
  std::string_view pieces[3];
  size_t count = split_three(text, ':', pieces);
  auto hours = parse_decimal(pieces[0]);
  if (!hours || *hours >= 24) return std::nullopt;
  double minutes = 0, seconds = 0;
  if (count > 1) {
    auto m = parse_decimal(pieces[1]);
    if (!m || *m >= 60) return std::nullopt;
    minutes = *m;
  }
  if (count > 2) {
    auto s = parse_decimal(pieces[2]);
    // Below 61, not 60, to let a leap second in: 23:59:60 gives 86400 / 86400 = 1.
    if (!s || *s >= 61) return std::nullopt;
    seconds = *s;
  }
  // 06:30:00 gives (21600 + 1800) / 86400, about 0.2708.
  return (*hours * 3600 + minutes * 60 + seconds) / 86400;
}

}  // namespace

std::optional<double> parse_iso_datetime(std::string_view text, bool date1904) {
  while (!text.empty() && text.back() == 'Z') text.remove_suffix(1);
  std::string_view date_part, time_part;
  bool has_time = false;
  if (size_t t = text.find('T'); t != std::string_view::npos) {
    date_part = text.substr(0, t);
    time_part = text.substr(t + 1);
    has_time = true;
  } else if (text.find(':') != std::string_view::npos) {
    time_part = text;
    has_time = true;
  } else {
    date_part = text;
  }
  double serial = 0;
  // A time alone starts from serial 0, so "T12:00" gives 0.5. Empty text has no time either, so it
  // goes to date_serial and gives none.
  if (!date_part.empty() || !has_time) {
    auto day = date_serial(date_part, date1904);
    if (!day) return std::nullopt;
    serial = *day;
  }
  if (has_time) {
    // A "T" with nothing after it is refused, not read as midnight.
    if (time_part.empty()) return std::nullopt;
    auto fraction = time_fraction(time_part);
    if (!fraction) return std::nullopt;
    serial += *fraction;
  }
  return serial;
}

}  // namespace xlsx
