/*
 * Turns a strip of source cells into a plan, and computes filled cells from that plan.
 * fill_series_values chooses by the kind of the first cell: numbers go to number_plan, texts to
 * text_plan, which tries the lists before it looks for a number to count. series_value needs only
 * the plan, a direction, a distance and the date system. It multiplies the step by the signed
 * distance from one end of the strip, so cells can be computed in any order and rounding or
 * clamping in one does not carry into the next.
 */
#include "fill/series.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <unicode/uchar.h>

#include "core/ascii.h"
#include "core/unicode_text.h"
#include "fill/source_routines.h"
#include "formula/text_case.h"
#include "numfmt/format_cache.h"
#include "numfmt/format_code.h"

namespace fill {
namespace {

constexpr std::array<std::string_view, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                          "May",       "June",     "July",     "August",
                                                          "September", "October",  "November", "December"};

// The built-in lists in the order they are searched.
const std::array<std::vector<std::string>, 5>& builtin_lists() {
  // Built once, on first use. Short names stand before full ones, so "May", which is in both month
  // lists, continues with Jun and not June.
  static const std::array<std::vector<std::string>, 5> lists = [] {
    auto whole = [](std::span<const std::string_view> names) {
      return std::vector<std::string>(names.begin(), names.end());
    };
    return std::array<std::vector<std::string>, 5>{abbreviate_names(kDayNames), whole(kDayNames),
                                                   abbreviate_names(kMonthNames), whole(kMonthNames),
                                                   std::vector<std::string>{"Q1", "Q2", "Q3", "Q4"}};
  }();
  return lists;
}

bool is_alphabetic(char32_t c) { return u_hasBinaryProperty(UChar32(c), UCHAR_ALPHABETIC); }
bool is_upper_letter(char32_t c) {
  return is_alphabetic(c) && u_hasBinaryProperty(UChar32(c), UCHAR_UPPERCASE);
}
bool is_lower_letter(char32_t c) {
  return is_alphabetic(c) && u_hasBinaryProperty(UChar32(c), UCHAR_LOWERCASE);
}

// The first list holding every text, with the texts' positions in it.
std::optional<ListSeries> find_list(std::span<const std::string_view> texts,
                                    const CustomLists& custom_lists) {
  auto try_list = [&](const std::vector<std::string>& list) -> std::optional<ListSeries> {
    std::vector<std::optional<size_t>> positions = custom_list_positions(texts, list);
    // One text missing from the list rejects the whole list.
    for (const auto& p : positions)
      if (!p) return std::nullopt;
    ListSeries plan;
    plan.items = list;
    // front and back need at least one text; fill_series_values has already returned for an empty
    // strip.
    plan.first = *positions.front();
    plan.last = *positions.back();
    // The step may be negative: Mon, Wed gives 3 - 1 = 2 and Wed, Mon gives -2. A single text
    // steps by 1.
    plan.step = positions.size() > 1 ? int64_t(*positions[1]) - int64_t(*positions[0]) : 1;
    return plan;
  };
  for (const auto& list : builtin_lists())
    if (auto plan = try_list(list)) return plan;
  for (const auto& list : custom_lists)
    if (auto plan = try_list(list)) return plan;
  return std::nullopt;
}

// Judges case by the first text: "MON" sets upper, "jan" sets lower, "Mon" sets neither. A
// one-byte text never sets upper, because a lone capital may just as well be a capitalised word.
void set_case_flags(ListSeries& plan, std::string_view t0) {
  bool any_letter = false, any_lower = false, any_upper = false;
  for (size_t pos = 0; pos < t0.size();) {
    const char32_t c = core::utf8_next(t0, pos);
    if (!is_alphabetic(c)) continue;
    any_letter = true;
    any_lower = any_lower || is_lower_letter(c);
    any_upper = any_upper || is_upper_letter(c);
  }
  plan.upper = !any_lower && any_letter && t0.size() != 1;
  plan.lower = !any_upper;
}

// Lists come first, so "Q1" walks the quarter list instead of being counted as prefix "Q" and
// number 1.
SeriesPlan text_plan(std::span<const std::string_view> texts, const CustomLists& custom_lists) {
  if (auto list = find_list(texts, custom_lists)) {
    set_case_flags(*list, texts.front());
    return std::move(*list);
  }
  std::optional<TrailingNumber> t0 = split_trailing_number(texts.front());
  if (!t0) return std::monostate{};
  TextNumberSeries plan;
  plan.first = plan.last = t0->number;
  plan.step = 1;
  plan.width = t0->width;
  for (size_t i = 1; i < texts.size(); ++i) {
    std::optional<TrailingNumber> t = split_trailing_number(texts[i]);
    // Prefix and suffix must match byte for byte, case included; "Item 1" followed by "Iten 2" has
    // no plan.
    if (!t || t->prefix != t0->prefix || t->suffix != t0->suffix) return std::monostate{};
    if (i == 1) plan.step = t->number - t0->number;  // both non-negative: no overflow
    plan.last = t->number;
  }
  // Moved only after the loop, which still compares the later texts with them.
  plan.prefix = std::move(t0->prefix);
  plan.suffix = std::move(t0->suffix);
  return plan;
}

// An "m" beside an "h" is read as minutes, so "h:mm" is no date format while "mmm" is one.
bool is_date_format(std::string_view code) {
  auto has = [&](char c) { return code.find(c) != std::string_view::npos; };
  if (has('d') || has('y')) return true;
  return has('m') && !has('h');
}

// A single number shows no trend, so its format decides the step: a serial counts days, making 1 a
// day and 1/24 an hour. Two or more numbers step by months or follow a fitted line.
SeriesPlan number_plan(std::span<const double> ys, core::DateSystem system, std::string_view format_code) {
  const bool date_format = is_date_format(format_code);
  const size_t n = ys.size();
  if (n == 1) {
    if (date_format) return LinearSeries{ys[0], ys[0], 1};
    numfmt::SharedFormat compiled = numfmt::compiled_format(format_code);
    if (compiled && numfmt::format_category(*compiled) == numfmt::FormatCategory::Time)
      return LinearSeries{ys[0], ys[0], 1.0 / 24.0};
    return std::monostate{};
  }
  if (date_format) {
    const bool d1904 = core::is_1904(system);
    auto a = core::serial_to_datetime(d1904, ys[0]);
    auto b = core::serial_to_datetime(d1904, ys[1]);
    // The same day in another month means a month step: Dec 31, 2023 and Jan 31, 2024 give (1 -
    // 12) + 12 * 1 = 1. Two dates in the same month fall through to the line.
    if (a && b && a->day == b->day && (a->year != b->year || a->month != b->month)) {
      return MonthsSeries{ys[n - 1], ys[0], int64_t(b->month - a->month) + 12 * (b->year - a->year)};
    }
  }
  // Least squares over the positions 0 to n - 1, centred on the means. For 1, 2, 4: mx = 1, my =
  // 2.333, sxy = 3 and sxx = 2, so the slope is 1.5.
  const double mx = double(n - 1) / 2.0;
  double sum = 0;
  for (double y : ys) sum += y;
  // The sum of huge values can overflow to infinity; the result then stays non-finite until
  // number_value turns it into #NUM!.
  const double my = sum / double(n);
  double sxy = 0, sxx = 0;
  for (size_t i = 0; i < n; ++i) {
    const double dx = double(i) - mx;
    sxy += dx * (ys[i] - my);
    sxx += dx * dx;
  }
  const double slope = sxx != 0 ? sxy / sxx : 0;
  // These are the ends of the fitted line, not the source values: 1, 2, 4 stores last 3.833 and
  // first 0.833.
  return LinearSeries{my + (double(n - 1) - mx) * slope, my - mx * slope, slope};
}

core::Value number_value(double v) {
  v = round_series_number(v);
  // Tested after rounding, which passes infinities and NaN through unchanged.
  if (!std::isfinite(v)) return core::Value::error(core::CellError::Num);
  return core::Value::number(v);
}

// a mod b, never negative (b > 0).
int64_t floor_mod(__int128 a, int64_t b) {
  // The % operator keeps the sign of a: -1 % 4 is -1, which becomes 3. The 128-bit type leaves
  // room for a product of two 64-bit values.
  __int128 r = a % b;
  if (r < 0) r += b;
  return int64_t(r);
}

std::string_view ordinal_ending(uint64_t a) {
  // The last two digits are checked before the last one: 111 takes "th", 121 takes "st".
  const uint64_t tens = a % 100;
  const uint64_t units = a % 10;
  if ((tens >= 11 && tens <= 13) || units < 1 || units > 3) return "th";
  return units == 1 ? "st" : units == 2 ? "nd" : "rd";
}

// The suffix with its leading ordinal letters made to follow the number a,
// when it starts with an ordinal ending that stands alone.
std::string ordinal_suffix(const std::string& suffix, uint64_t a) {
  if (suffix.size() < 2) return suffix;
  const std::string two = core::ascii_to_lower(std::string_view(suffix).substr(0, 2));
  if (two != "st" && two != "nd" && two != "rd" && two != "th") return suffix;
  // The ending must not run into a further letter or digit: "1st place" becomes "2nd place", but
  // "1stly" becomes "2stly". Reading from byte 2 is sound because the two matched bytes are ASCII.
  if (suffix.size() > 2) {
    size_t pos = 2;
    const char32_t next = core::utf8_next(suffix, pos);
    const bool digit = next >= '0' && next <= '9';
    const bool numeric = u_getIntPropertyValue(UChar32(next), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
    if (digit || is_alphabetic(next) || numeric) return suffix;
  }
  std::string ending(ordinal_ending(a));
  auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
  // Capitals need both letters: "1ST" gives "2ND", while "1St" gives "2nd".
  if (upper(suffix[0]) && upper(suffix[1])) ending = core::ascii_to_upper(ending);
  return ending + suffix.substr(2);
}

// The whole prefix must be the word, apart from case and trailing white space, so "Qtr " counts
// and "My Qtr " does not.
bool is_quarter_prefix(std::string_view prefix) {
  std::string_view trimmed = core::trim_white_space_end(prefix);
  return core::ascii_iequals(trimmed, "quarter") || core::ascii_iequals(trimmed, "qtr") ||
         core::ascii_iequals(trimmed, "q");
}

core::Result<std::optional<core::Value>> text_number_value(const TextNumberSeries& plan, int64_t base,
                                                           int64_t s) {
  int64_t product = 0, n = 0;
  // Both steps are checked, since the product can overflow before the sum is formed.
  if (__builtin_mul_overflow(s, plan.step, &product) || __builtin_add_overflow(base, product, &n))
    return core::fail(std::string(kSeriesNumberTooLarge));
  uint64_t shown;
  // Quarters wrap when the end being continued is 1 to 4: after Quarter 4, n = 5 gives (5 - 1) mod
  // 4 + 1 = 1, and backward from 1, n = 0 gives 4. "Quarter 5" simply counts on.
  if (base >= 1 && base <= 4 && plan.suffix.empty() && is_quarter_prefix(plan.prefix)) {
    shown = uint64_t(floor_mod(__int128(n) - 1, 4)) + 1;
  } else {
    // Below zero the magnitude grows again: x-3, x-2 continue with x-1, x-0, x-1.
    shown = n < 0 ? uint64_t(0) - uint64_t(n) : uint64_t(n);  // |n| also for the lowest int64
  }
  std::string digits = std::to_string(shown);
  std::string text = plan.prefix;
  // Padding only widens: at width 3, 10 becomes 010 and 1000 stays as it is.
  if (digits.size() < plan.width) text.append(plan.width - digits.size(), '0');
  text += digits;
  // The ending follows the number shown, not n, which may be negative.
  text += ordinal_suffix(plan.suffix, shown);
  return std::optional<core::Value>(core::Value::text(text));
}

std::optional<core::Value> list_value(const ListSeries& plan, int64_t base, int64_t s) {
  // An empty list would make the modulus below zero.
  if (plan.items.empty()) return std::nullopt;
  const int64_t len = int64_t(plan.items.size());
  // Mon, Wed has base 3 and step 2, so the third cell is (3 * 2 + 3) mod 7 = 2, Tue. The product
  // is taken in 128 bits and stays exact for huge distances.
  const std::string& entry = plan.items[size_t(floor_mod(__int128(s) * plan.step + base, len))];
  if (plan.upper) return core::Value::text(formula::unicode_upper(entry));
  if (plan.lower) {
    size_t pos = 0;
    const char32_t first = entry.empty() ? 0 : core::utf8_next(entry, pos);
    // An entry listed with a capital keeps its spelling: "december" is followed by "January", not
    // "january".
    if (!is_upper_letter(first)) return core::Value::text(formula::unicode_lower(entry));
  }
  return core::Value::text(entry);
}

}  // namespace

SeriesPlan fill_series_values(std::span<const FillSourceItem> items, const CustomLists& custom_lists,
                              core::DateSystem system, std::string_view format_code) {
  if (items.empty()) return std::monostate{};
  // A formula anywhere in the strip rules out a plan, even if its stored value is a number.
  for (const FillSourceItem& item : items)
    if (item.cell && item.cell->formula) return std::monostate{};
  // A position without a cell reads as an empty value, which is neither number nor text and so
  // ends with no plan.
  const core::Value& v0 = items.front().cell ? items.front().cell->value : core::Value();
  if (v0.is_number()) {
    std::vector<double> ys;
    ys.reserve(items.size());
    for (const FillSourceItem& item : items) {
      if (!item.cell || !item.cell->value.is_number()) return std::monostate{};
      ys.push_back(item.cell->value.as_number());
    }
    return number_plan(ys, system, format_code);
  }
  if (v0.is_text()) {
    // The views serve only during detection; the plan holds strings of its own.
    std::vector<std::string_view> texts;
    texts.reserve(items.size());
    for (const FillSourceItem& item : items) {
      if (!item.cell || !item.cell->value.is_text()) return std::monostate{};
      texts.push_back(item.cell->value.as_text());
    }
    return text_plan(texts, custom_lists);
  }
  return std::monostate{};
}

// Scans back from the end: "Q007x" gives prefix "Q", number 7, suffix "x" and width 3. Comparing
// bytes is enough, as no byte of a multi-byte UTF-8 character equals an ASCII digit.
std::optional<TrailingNumber> split_trailing_number(std::string_view text) {
  auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  size_t end = text.size();
  while (end > 0 && !is_digit(text[end - 1])) --end;
  if (end == 0) return std::nullopt;
  size_t start = end;
  while (start > 0 && is_digit(text[start - 1])) --start;
  int64_t number = 0;
  for (size_t i = start; i < end; ++i) {
    if (__builtin_mul_overflow(number, int64_t(10), &number) ||
        __builtin_add_overflow(number, int64_t(text[i] - '0'), &number))
      return std::nullopt;
  }
  TrailingNumber out;
  out.prefix = std::string(text.substr(0, start));
  out.suffix = std::string(text.substr(end));
  out.number = number;
  out.width = text[start] == '0' ? uint32_t(end - start) : 1;
  return out;
}

// Counts months from year 0, so a shift is one addition: January 2024 is 2024 * 12 + 0 = 24288,
// and one month more is 24289, February 2024.
std::optional<double> shift_date_serial(core::DateSystem system, double serial, int64_t months) {
  const bool d1904 = core::is_1904(system);
  auto parts = core::serial_to_datetime(d1904, serial);
  if (!parts) return std::nullopt;
  int64_t total = 0;
  if (__builtin_mul_overflow(parts->year, int64_t(12), &total) ||
      __builtin_add_overflow(total, int64_t(parts->month - 1), &total) ||
      __builtin_add_overflow(total, months, &total))
    return std::nullopt;
  // Division rounds toward zero, so negative totals are floored by hand: -1 gives year -1, month
  // 12. Adding 1 before negating keeps the lowest int64 from overflowing.
  const int64_t year = total >= 0 ? total / 12 : -((-(total + 1)) / 12) - 1;
  const int64_t month = floor_mod(total, 12) + 1;
  if (year < std::numeric_limits<int32_t>::min() || year > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  // date_to_serial reads years below 1900 as two-digit years (1899 would
  // become 3799), so a shift to before 1900 has no serial.
  if (year < 1900) return std::nullopt;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int64_t days_in_month = month == 2 && leap ? 29 : kDays[month - 1];
  // January 31 plus one month becomes February 29 in 2024 and February 28 in 2023.
  const int64_t day = std::min<int64_t>(parts->day, days_in_month);
  return core::date_to_serial(d1904, year, month, day);
}

double round_series_number(double v) {
  if (std::isfinite(v) && v != 0) {
    // The decimal exponent of v; scaling by 10^(14 - e) puts 15 digits before the point. For
    // 0.30000000000000004, e is -1, and rounding at 10^15 gives 0.3.
    double e = std::floor(std::log10(std::fabs(v)));
    e = std::clamp(e, double(std::numeric_limits<int32_t>::min()),
                   double(std::numeric_limits<int32_t>::max()));
    const double f = std::pow(10.0, 14.0 - e);
    // For a tiny v such as 1e-300 the factor overflows to infinity, and v is kept unrounded.
    if (std::isfinite(f) && f != 0) v = std::round(v * f) / f;
  }
  return v == 0 ? 0.0 : v;
}

core::Result<std::optional<core::Value>> series_value(const SeriesPlan& plan, FillDirection direction,
                                                      uint64_t m, core::DateSystem system) {
  const bool forward = direction == FillDirection::Forward;
  // The fill sizes keep m far below this; larger counts would not fit a sign.
  if (m > uint64_t(std::numeric_limits<int64_t>::max()))
    return core::fail(std::string(kSeriesNumberTooLarge));
  // Backward distances are negative. The limit on m above also keeps the negation in range.
  const int64_t s = forward ? int64_t(m) : -int64_t(m);
  using Out = core::Result<std::optional<core::Value>>;
  return std::visit(
      [&](const auto& p) -> Out {
        using T = std::decay_t<decltype(p)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return std::optional<core::Value>();
        } else if constexpr (std::is_same_v<T, LinearSeries>) {
          const double base = forward ? p.last : p.first;
          return std::optional<core::Value>(number_value(base + double(s) * p.step));
        } else if constexpr (std::is_same_v<T, MonthsSeries>) {
          int64_t offset = 0;
          // A month offset that overflows keeps the copied cell, whereas a counted text that
          // overflows is an error.
          if (__builtin_mul_overflow(s, p.months, &offset)) return std::optional<core::Value>();
          // Shifting from the end of the strip, not from the previous cell, lets January 31 go to
          // February 29 and then back to March 31.
          std::optional<double> shifted = shift_date_serial(system, forward ? p.last : p.first, offset);
          if (!shifted) return std::optional<core::Value>();
          return std::optional<core::Value>(number_value(*shifted));
        } else if constexpr (std::is_same_v<T, ListSeries>) {
          return list_value(p, int64_t(forward ? p.last : p.first), s);
        } else {
          return text_number_value(p, forward ? p.last : p.first, s);
        }
      },
      plan);
}

}  // namespace fill
