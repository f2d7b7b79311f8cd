/*
 * Turns a date-time serial into text by walking a section's tokens twice. The first walk finds how
 * finely to round, whether a calendar date is needed and whether hours run to twelve. The serial
 * is then rounded once to a whole number of milliseconds, and the time fields and elapsed totals
 * are cut from that one number, so they agree with one another. The second walk appends the text.
 * The checks that return false come before the first append, which leaves the caller's sink as it
 * was.
 */
#include "numfmt/render_datetime.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/date_serial.h"
#include "numfmt/utf8.h"

namespace numfmt {

namespace {

constexpr int64_t kDayMs = 86'400'000;

// Decimal text; a count of 2 or more pads with zeros to min(count, 20) digits.
void append_number(std::string& out, uint64_t v, unsigned count) {
  // The largest uint64_t has 20 digits and padding stops at 20, so 24 bytes are enough.
  char buf[24];
  char* end = buf + sizeof buf;
  char* p = end;
  do {
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  // Padding adds zeros but cuts nothing: 7 with count 3 gives 007, and 123 with count 2 stays 123.
  const ptrdiff_t width = count >= 2 ? static_cast<ptrdiff_t>(std::min(count, 20u)) : 1;
  while (end - p < width) *--p = '0';
  out.append(p, static_cast<size_t>(end - p));
}

// Copies a whole UTF-8 character, which may be several bytes, so a name that begins with an
// accented letter is not split.
void append_first_char(std::string& out, std::string_view s) {
  if (!s.empty()) out.append(s.substr(0, utf8::char_len(s, 0)));
}

}  // namespace

const core::LocalePreset* preset_of_locale_id(std::optional<uint32_t> locale_id) {
  // The high bits of an id carry a calendar or sort order; the low 16 bits name the language.
  if (!locale_id) return nullptr;
  return core::locale_preset_by_lcid(static_cast<uint16_t>(*locale_id & 0xFFFF));
}

std::optional<RenderedText> render_datetime(const FormatSection& sec, double serial, bool date1904,
                                            const core::NumberLocale& locale) {
  RenderedText r;
  if (!render_datetime_into(sec, serial, date1904, locale, TextSink::of(r))) return std::nullopt;
  return r;
}

bool render_datetime_into(const FormatSection& sec, double serial, bool date1904,
                          const core::NumberLocale& locale, TextSink r) {
  const double limit = date1904 ? core::kMaxSerial1904 + 1 : core::kMaxSerial1900 + 1;
  // NaN would pass both comparisons, so the finite test has to stand before the floor and the cast
  // to int64_t below.
  if (!std::isfinite(serial) || serial < 0 || serial >= limit) return false;

  unsigned fraction_digits = 0;
  bool needs_calendar = false, twelve_hour = false;
  for (const FormatToken& t : sec.tokens) {
    if (t.kind != TokenKind::DateTime) continue;
    switch (t.part) {
      case DateTimePart::SecondFraction:
        fraction_digits = std::max<unsigned>(fraction_digits, t.count);
        break;
      case DateTimePart::Year:
      case DateTimePart::Month:
      case DateTimePart::Day:
        needs_calendar = true;
        break;
      case DateTimePart::AmPm:
      case DateTimePart::AP:
        // One such token also changes the Hour tokens before it, so it must be known before
        // writing starts.
        twelve_hour = true;
        break;
      default:
        break;
    }
  }
  const int64_t unit = fraction_digits == 0   ? 1000
                       : fraction_digits == 1 ? 100
                       : fraction_digits == 2 ? 10
                                              : 1;

  double day_floor = std::floor(serial);
  int64_t days = static_cast<int64_t>(day_floor);
  // For whole seconds, 0.999999 is 86,399,913.6 ms and rounds to 86,400 seconds, a full day. The
  // carry below turns that into midnight of the next day, so minutes and seconds never show 60.
  int64_t ms = static_cast<int64_t>(std::round((serial - day_floor) * static_cast<double>(kDayMs) /
                                               static_cast<double>(unit))) *
               unit;
  if (ms >= kDayMs) {
    ++days;
    ms -= kDayMs;
  }
  // Elapsed fields count from serial 0 and do not wrap: 1.5 gives 129,600,000 ms, shown as 36
  // elapsed hours, while hour is 12.
  const int64_t total = days > (INT64_MAX - ms) / kDayMs ? INT64_MAX : days * kDayMs + ms;
  const int64_t hour = ms / 3'600'000;
  const int64_t minute = (ms / 60'000) % 60;
  const int64_t second = (ms / 1000) % 60;
  const int64_t millisecond = ms % 1000;

  core::DateTimeParts date{};
  if (needs_calendar) {
    // Takes the day after the carry, so the date matches the rounded time. A day rounded past the
    // calendar's end fails here, while a section of times alone never asks.
    auto d = core::serial_to_datetime(date1904, static_cast<double>(days));
    if (!d) return false;
    date = *d;
  }

  const core::LocalePreset* section_preset = preset_of_locale_id(sec.locale_id);
  // The section's own language wins for the names, but the decimal separator still comes from the
  // caller's locale. locale.preset must not be null when the section names no known language.
  const core::LocalePreset& names = section_preset ? *section_preset : *locale.preset;
  const utf8::Char point = utf8::Char::of(locale.decimal_separator);
  // Judged on the rounded time: 11:59:59.6 in whole seconds shows as 12:00:00 and so counts as PM.
  const bool before_noon = ms <= 43'199'999;

  std::string& out = r.text;
  out.reserve(out.size() + 24);
  // A full month name right after a day number takes the declined form of
  // languages that have one: "2 grudnia 2026", but "grudzień 2026".
  bool after_day_number = false;
  for (const FormatToken& t : sec.tokens) {
    const bool follows_day_number = after_day_number;
    // Literals leave the flag alone, so the full stop and space in "d. mmmm" do not break the
    // link. Another date-time part clears it.
    if (t.kind == TokenKind::DateTime) after_day_number = t.part == DateTimePart::Day && t.count <= 2;
    if (t.kind == TokenKind::Fill) {
      r.fill(t.fill);
      continue;
    }
    if (t.kind != TokenKind::DateTime) {
      out.append(t.kind == TokenKind::Literal ? t.text : token_text(t));
      continue;
    }
    const unsigned count = t.count;
    switch (t.part) {
      case DateTimePart::Year:
        if (count <= 2) {
          append_number(out, static_cast<uint64_t>(((date.year % 100) + 100) % 100), 2);
        } else {
          append_number(out, static_cast<uint64_t>(std::max<int64_t>(date.year, 0)), 4);
        }
        break;
      case DateTimePart::Month: {
        const bool valid = date.month >= 1 && date.month <= 12;
        if (count <= 2) {
          append_number(out, static_cast<uint64_t>(std::max(date.month, 0)), count);
        } else if (valid) {
          if (count == 3) {
            out.append(names.short_month_names[date.month - 1]);
          } else if (count == 5) {
            append_first_char(out, names.month_names[date.month - 1]);
          } else {
            std::string_view declined = names.genitive_month_names[date.month - 1];
            out.append(follows_day_number && !declined.empty() ? declined
                                                               : names.month_names[date.month - 1]);
          }
        }
        break;
      }
      case DateTimePart::Day:
        if (count <= 2) {
          append_number(out, static_cast<uint64_t>(std::max(date.day, 0)), count);
        } else if (date.weekday >= 0 && date.weekday <= 6) {
          out.append(count == 3 ? names.short_day_names[date.weekday] : names.day_names[date.weekday]);
        }
        break;
      case DateTimePart::Hour: {
        int64_t h = hour;
        if (twelve_hour) {
          // Hours 0 and 12 both leave 0 here and show as 12; 13 shows as 1.
          h %= 12;
          if (h == 0) h = 12;
        }
        append_number(out, static_cast<uint64_t>(h), count);
        break;
      }
      case DateTimePart::Minute:
        append_number(out, static_cast<uint64_t>(minute), count);
        break;
      case DateTimePart::Second:
        append_number(out, static_cast<uint64_t>(second), count);
        break;
      case DateTimePart::SecondFraction: {
        out.append(point.view());
        char digits[3] = {static_cast<char>('0' + millisecond / 100),
                          static_cast<char>('0' + millisecond / 10 % 10),
                          static_cast<char>('0' + millisecond % 10)};
        // The time is already rounded for the longest fraction in the section, so cutting is
        // enough: 456 ms under two digits became 460 and shows 46. Places past the third are
        // zeros.
        out.append(digits, std::min(count, 3u));
        if (count > 3) out.append(count - 3, '0');
        break;
      }
      case DateTimePart::ElapsedHours:
        append_number(out, static_cast<uint64_t>(total / 3'600'000), count);
        break;
      case DateTimePart::ElapsedMinutes:
        append_number(out, static_cast<uint64_t>(total / 60'000), count);
        break;
      case DateTimePart::ElapsedSeconds:
        append_number(out, static_cast<uint64_t>(total / 1000), count);
        break;
      case DateTimePart::AmPm:
      case DateTimePart::AP: {
        if (t.part == DateTimePart::AP && section_preset == nullptr) {
          out.push_back(before_noon ? t.am_letter : t.pm_letter);
          break;
        }
        const core::LocalePreset& p = t.part == DateTimePart::AP ? *section_preset : names;
        // Both texts must exist, since one alone would leave half of the day unmarked.
        if (!p.am_text.empty() && !p.pm_text.empty()) {
          out.append(before_noon ? p.am_text : p.pm_text);
        } else {
          out.append(before_noon ? "AM" : "PM");
        }
        break;
      }
    }
  }
  return true;
}

}  // namespace numfmt
