// Dates typed into a cell: "3/14/2024", "2024-03-14", "14.3.2024", "1/2",
// "12/2024", "5-jan-2024", "jan-24", "Jan 5, 2024".

#include <algorithm>
#include <charconv>

#include "core/ascii.h"
#include "core/date_serial.h"
#include "core/local_clock.h"
#include "core/text_space.h"
#include "core/typed_input_internal.h"
#include "core/unicode_text.h"

namespace core {
namespace {

// Lower case to match the lowered input in month_from_name; the index plus one is the month.
constexpr std::string_view kEnglishMonthsLower[12] = {"january",   "february", "march",    "april",
                                                      "may",       "june",     "july",     "august",
                                                      "september", "october",  "november", "december"};

bool is_leap_year(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Two-digit (and one-digit) years: below 30 is this century, else the last.
int64_t pivot_year(int64_t year, std::string_view part) {
  // The length of the part decides, not its value: "24" becomes 2024 and "30" becomes 1930, while
  // "024" stays 24 and is then refused by checked_date as before 1900.
  if (part.size() >= 3) return year;
  return year + (year < 30 ? 2000 : 1900);
}

// The checks every date form passes before becoming a serial.
std::optional<ParsedDate> checked_date(bool date1904, int64_t year, int64_t month, int64_t day,
                                       std::string_view format) {
  // The month has to be in range before it indexes the table below. Years before 1900 are refused
  // in both date systems.
  if (month < 1 || month > 12 || day < 1 || year < 1900) return std::nullopt;
  static constexpr int kMonthLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int64_t length = kMonthLength[month - 1];
  // The 1900 system keeps a February 29, 1900.
  if (month == 2 && (is_leap_year(year) || (year == 1900 && !date1904))) length = 29;
  // "2/29/2023" ends here, as February has 28 days that year.
  if (day > length) return std::nullopt;
  std::optional<double> serial = date_to_serial(date1904, year, month, day);
  if (!serial) return std::nullopt;
  return ParsedDate{*serial, format};
}

// The parts of a text split at date separators: raw (for the length test of
// the year-first form) and trimmed. Only counts of two and three matter.
struct DateParts {
  std::string_view raw[3];
  std::string_view trimmed[3];
  size_t count = 0;  // 4 stands for "more than three"
};

DateParts split_date_parts(std::string_view text, std::string_view separators) {
  DateParts parts;
  size_t start = 0;
  for (;;) {
    const size_t cut = text.find_first_of(separators, start);
    // Tested before storing, so a fourth piece never reaches the three-element arrays. "1/2/3/4"
    // stores 1, 2 and 3, then sets the count to 4.
    if (parts.count == 3) {
      parts.count = 4;
      break;
    }
    // Without a further separator the length is npos, which takes the rest of the text. A trailing
    // separator therefore yields an empty last piece, which later fails as a number.
    std::string_view piece = text.substr(start, cut == std::string_view::npos ? cut : cut - start);
    parts.raw[parts.count] = piece;
    parts.trimmed[parts.count] = trim_white_space(piece);
    ++parts.count;
    if (cut == std::string_view::npos) break;
    start = cut + 1;
  }
  return parts;
}

// Three numbers: year first when the first part is four characters long,
// else in the preset's date order.
std::optional<ParsedDate> numeric_date(const DateParts& p, int64_t a, int64_t b, int64_t c, bool date1904,
                                       const NumberLocale& locale) {
  const std::string_view* t = p.trimmed;
  // A four-character first part is taken as the full year whatever the locale's order is, and is
  // not passed through pivot_year.
  if (p.raw[0].size() == 4) return checked_date(date1904, a, b, c, kFormatIsoDate);
  switch (locale.preset->date_order) {
    case DateOrder::MonthDayYear:
      // "3/4/24" is March 4, 2024 here and April 3, 2024 in the day-first case below; the
      // year-first case pivots the first part instead.
      return checked_date(date1904, pivot_year(c, t[2]), a, b, kFormatNumericDate);
    case DateOrder::DayMonthYear:
      return checked_date(date1904, pivot_year(c, t[2]), b, a, kFormatNumericDate);
    case DateOrder::YearMonthDay:
      return checked_date(date1904, pivot_year(a, t[0]), b, c, kFormatNumericDate);
  }
  return std::nullopt;
}

}  // namespace

std::optional<int64_t> parse_date_component(std::string_view text) {
  text = trim_white_space(text);
  if (text.empty()) return std::nullopt;
  // Signs have to be refused here, because from_chars would accept a leading "-".
  for (char c : text)
    if (!is_ascii_digit(c)) return std::nullopt;
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A run of digits too long for int64_t reports out of range and gives none instead of a wrapped
  // value.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<int> month_from_name(std::string_view text, const NumberLocale& locale) {
  // No month name comes near this length; longer texts need no lowercasing.
  if (text.size() > 64) return std::nullopt;
  LowercaseText lowered(text);
  const std::string_view name = lowered.view();
  // Three letters are enough to tell all English months apart ("jun" and "jul", "mar" and "may");
  // with two, "ju" would fit more than one. Shorter names can still match a preset's names below,
  // in full only.
  if (name.size() > 2) {
    for (int m = 0; m < 12; ++m)
      if (kEnglishMonthsLower[m].starts_with(name)) return m + 1;
  }
  if (is_default_locale(locale)) return std::nullopt;
  const LocalePreset& preset = *locale.preset;
  for (int m = 0; m < 12; ++m)
    if (lowercase_equals(name, preset.month_names[m])) return m + 1;
  for (int m = 0; m < 12; ++m)
    if (lowercase_equals(name, preset.short_month_names[m])) return m + 1;
  // A date is typed back as it is shown: "2 grudnia 2026".
  for (int m = 0; m < 12; ++m)
    if (!preset.genitive_month_names[m].empty() && lowercase_equals(name, preset.genitive_month_names[m]))
      return m + 1;
  return std::nullopt;
}

// A typed day and month take the year of the local calendar.
int64_t current_local_year() {
  // The 1900 system is used for both the clock serial and its conversion, whatever system the
  // typed date is read in, since just the year is kept. The constant below serves when the serial
  // cannot be converted.
  std::optional<DateTimeParts> today = serial_to_datetime(false, local_clock_serial());
  return today ? today->year : 2026;
}

// Tries the text as separated parts first, then as three words. A form whose parts fit returns the
// result of checked_date even when that is none, so an impossible date such as "2/30" is not tried
// again as another form. Texts whose parts fit no form fall through to the words.
std::optional<ParsedDate> parse_date_input(std::string_view text, bool date1904, const NumberLocale& locale) {
  text = trim_white_space(text);
  while (!text.empty() && text.back() == ',') text.remove_suffix(1);
  if (text.empty()) return std::nullopt;

  // The point separates dates under the default locale, or when the locale's short date pattern
  // has one. Elsewhere it counts only when the text holds exactly two, as in "14.3.2024", so a
  // text with a single point is not split there.
  std::string_view separators = "/-";
  if (is_default_locale(locale) || locale.preset->short_date_pattern.find('.') != std::string_view::npos ||
      std::count(text.begin(), text.end(), '.') == 2)
    separators = "/-.";
  const DateParts parts = split_date_parts(text, separators);
  const std::string_view* t = parts.trimmed;

  if (parts.count == 3) {
    std::optional<int64_t> a = parse_date_component(t[0]);
    std::optional<int64_t> b = parse_date_component(t[1]);
    std::optional<int64_t> c = parse_date_component(t[2]);
    if (a && b && c) return numeric_date(parts, *a, *b, *c, date1904, locale);
    // "5-jan-2024": day, month name, year. The name is looked up only when both outer parts are
    // numbers.
    if (a && c) {
      if (std::optional<int> month = month_from_name(t[1], locale))
        return checked_date(date1904, pivot_year(*c, t[2]), *month, *a, kFormatDayMonthNameYear);
    }
  } else if (parts.count == 2) {
    std::optional<int64_t> a = parse_date_component(t[0]);
    std::optional<int64_t> b = parse_date_component(t[1]);
    if (a && b) {
      // "1/2" is February 1 in day-first locales and January 2 in the others, year-first ones
      // included.
      const bool day_first = locale.preset->date_order == DateOrder::DayMonthYear;
      const int64_t month = day_first ? *b : *a;
      const int64_t day = day_first ? *a : *b;
      // The limit of 31 only tells a day from a year; checked_date applies the real length of the
      // month. "12/2024" fails this test in either order and goes on to the month-and-year form.
      if (month >= 1 && month <= 12 && day >= 1 && day <= 31)
        return checked_date(date1904, current_local_year(), month, day, kFormatDayMonth);
      // The month comes first here in every locale, and the year must have four characters. The
      // date is the first of that month.
      if (*a >= 1 && *a <= 12 && t[1].size() == 4) return checked_date(date1904, *b, *a, 1, kFormatMonthYear);
    }
    // "5-jan" is January 5 of the current year.
    if (a) {
      if (std::optional<int> month = month_from_name(t[1], locale))
        return checked_date(date1904, current_local_year(), *month, *a, kFormatDayMonth);
    }
    // A number after a month name is a year, not a day: "jan-24" is January 1, 2024.
    if (b) {
      if (std::optional<int> month = month_from_name(t[0], locale))
        return checked_date(date1904, pivot_year(*b, t[1]), *month, 1, kFormatMonthYear);
    }
  }

  // Words: "Jan 5, 2024" or "5 Jan 2024".
  std::string_view words[3];
  size_t count = 0;
  for (size_t start = 0; start < text.size();) {
    const size_t cut = text.find_first_of(" ,", start);
    const size_t end = cut == std::string_view::npos ? text.size() : cut;
    // Skips the empty stretch between adjacent separators, so the comma and space in "Jan 5, 2024"
    // leave three words: "Jan", "5" and "2024".
    if (end > start) {
      // A fourth word rules out both word forms.
      if (count == 3) return std::nullopt;
      words[count++] = text.substr(start, end - start);
    }
    start = end + 1;
  }
  if (count != 3) return std::nullopt;
  // The year is last in both word orders, so it is read once before the day and month are told
  // apart.
  std::optional<int64_t> year = parse_date_component(words[2]);
  if (!year) return std::nullopt;
  const int64_t full_year = pivot_year(*year, trim_white_space(words[2]));
  // If the first word is a month but the second is no number, control moves on to the day-first
  // attempt, which needs digits in the first word.
  if (std::optional<int> month = month_from_name(words[0], locale)) {
    if (std::optional<int64_t> day = parse_date_component(words[1]))
      return checked_date(date1904, full_year, *month, *day, kFormatDayMonthNameYear);
  }
  if (std::optional<int64_t> day = parse_date_component(words[0])) {
    if (std::optional<int> month = month_from_name(words[1], locale))
      return checked_date(date1904, full_year, *month, *day, kFormatDayMonthNameYear);
  }
  return std::nullopt;
}

}  // namespace core
