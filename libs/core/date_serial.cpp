/*
 * Converts between calendar dates and serials by way of a day count from 1970-01-01. Going in,
 * date_to_serial settles year and month, adds the day as a plain offset and leaves the last range
 * check to the serial itself. Coming back, serial_to_datetime splits the day from the milliseconds
 * before it looks up the date, since rounding the time can move the day. The epoch constants join
 * the two counts.
 */
#include "core/date_serial.h"

#include <cmath>

namespace core {
namespace {

// Days from 1970-01-01 to y-m-d in the proleptic Gregorian calendar (valid for
// the years 1900..9999 that reach it).
int64_t days_from_civil(int64_t y, int64_t m, int64_t d) {
  // Years are counted from March, which puts the leap day last, so the month starts follow one
  // formula: April is month 1, and (153 + 2) / 5 gives the 31 days of March before it.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct CivilDate {
  int64_t year;
  int month;
  int day;
};

CivilDate civil_from_days(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February close the March-based year, so they belong to the next calendar year.
  return {yoe + era * 400 + (month <= 2), month, day};
}

// Rounds down where C++ division rounds toward zero: month 0 makes month0 -1, which must borrow a
// year and become December.
int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

constexpr int64_t kEpoch1904 = 24107;  // 1970-01-01 in the 1904 system
constexpr int64_t kEpoch1900 = 25569;  // 1970-01-01 in the 1900 system
constexpr int64_t kMsPerDay = 86'400'000;

}  // namespace

std::optional<double> date_to_serial(bool date1904, int64_t year, int64_t month, int64_t day) {
  if (year >= 0 && year <= 1899) year += 1900;

  int64_t month0;
  if (__builtin_sub_overflow(month, 1, &month0)) return std::nullopt;
  if (__builtin_add_overflow(year, floor_div(month0, 12), &year)) return std::nullopt;
  month = month0 - floor_div(month0, 12) * 12 + 1;

  const int64_t min_year = date1904 ? 1904 : 1900;
  if (year < min_year || year > 9999) return std::nullopt;

  // Starting from the first of the month lets any day carry by addition: January 60, 1900 is 1 +
  // 59, serial 60.
  int64_t days = days_from_civil(year, month, 1);
  int64_t day_offset;
  if (__builtin_sub_overflow(day, 1, &day_offset) || __builtin_add_overflow(days, day_offset, &days))
    return std::nullopt;

  // The 1900 system counts a February 29, 1900 the calendar lacks, so dates
  // before March 1900 sit one lower.
  int64_t offset = date1904 ? kEpoch1904 : (year == 1900 && month <= 2 ? kEpoch1900 - 1 : kEpoch1900);
  int64_t serial;
  if (__builtin_add_overflow(days, offset, &serial)) return std::nullopt;
  const int64_t max_serial = static_cast<int64_t>(date1904 ? kMaxSerial1904 : kMaxSerial1900);
  if (serial < 0 || serial > max_serial) return std::nullopt;
  return static_cast<double>(serial);
}

std::optional<DateTimeParts> serial_to_datetime(bool date1904, double serial) {
  const double bound = (date1904 ? kMaxSerial1904 : kMaxSerial1900) + 1;
  if (!std::isfinite(serial) || serial < 0 || !(serial < bound)) return std::nullopt;

  const double whole = std::floor(serial);
  int64_t d = static_cast<int64_t>(whole);
  int64_t ms = static_cast<int64_t>(std::round((serial - whole) * kMsPerDay));
  // A time less than half a millisecond before midnight rounds to a full day, which would
  // otherwise read as hour 24.
  if (ms >= kMsPerDay) {
    ms = 0;
    ++d;
  }

  DateTimeParts parts{};
  if (date1904) {
    CivilDate c = civil_from_days(d - kEpoch1904);
    parts.year = c.year, parts.month = c.month, parts.day = c.day;
    parts.weekday = static_cast<int>(((d - 24103) % 7 + 7) % 7);
  } else {
    if (d == 60) {
      parts.year = 1900, parts.month = 2, parts.day = 29;
    } else if (d == 0) {
      parts.year = 1900, parts.month = 1, parts.day = 0;
    } else {
      // Serial 61 on is December 30, 1899 plus d days; below 60 the phantom
      // leap day is not yet counted, so one day later.
      CivilDate c = civil_from_days(d - kEpoch1900 + (d < 60 ? 1 : 0));
      parts.year = c.year, parts.month = c.month, parts.day = c.day;
    }
    // Weekdays count straight through serial 60: serial 1 gives Sunday, and serial 61, March 1,
    // 1900, gives Thursday.
    parts.weekday = static_cast<int>((d + 6) % 7);
  }

  parts.hour = static_cast<int>(ms / 3'600'000);
  parts.minute = static_cast<int>(ms / 60'000 - parts.hour * 60);
  parts.second = static_cast<int>((ms / 1000) % 60);
  parts.millisecond = static_cast<int>(ms % 1000);
  return parts;
}

}  // namespace core
