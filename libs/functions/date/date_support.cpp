#include "functions/date/date_support.h"

#include <cmath>

#include "core/typed_input.h"

namespace functions {

using core::CellError;

core::CellResult<double> arg_serial(Args args, size_t i, bool date1904) {
  auto x = arg_number(args, i);
  if (i < args.size() && scalar_of(args[i].value).is_text()) {
    auto parsed = core::parse_number_plain_for_system(scalar_of(args[i].value).as_text(), date1904);
    x = parsed ? core::CellResult<double>(*parsed) : core::CellResult<double>(CellError::Value);
  }
  if (!x) return x.error();
  if (!(*x >= 0 && *x < kSerialBound)) return CellError::Num;
  return *x;
}

core::CellResult<int64_t> arg_day(Args args, size_t i, bool date1904) {
  auto x = arg_serial(args, i, date1904);
  if (!x) return x.error();
  return static_cast<int64_t>(std::floor(*x));
}

namespace {

// The proleptic Gregorian date that lies z days after 1970-01-01. Every
// date here is after 1900, so unsigned 32-bit arithmetic serves and its
// divisions by constants compile to multiplications.
CalendarDate civil_from_days(int64_t z) {
  const uint32_t shifted = static_cast<uint32_t>(z + 719468);
  const uint32_t era = shifted / 146097;
  const uint32_t doe = shifted - era * 146097;
  const uint32_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const uint32_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const uint32_t mp = (5 * doy + 2) / 153;
  CalendarDate date;
  date.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  date.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  date.year = static_cast<int64_t>(yoe) + static_cast<int64_t>(era) * 400 + (date.month <= 2);
  return date;
}

// The days from 1970-01-01 to a proleptic Gregorian date after 1900.
int64_t days_from_civil(int64_t y, int m, int d) {
  const uint32_t year = static_cast<uint32_t>(y - (m <= 2));
  const uint32_t era = year / 400;
  const uint32_t yoe = year - era * 400;
  const uint32_t doy =
      (153 * static_cast<uint32_t>(m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<uint32_t>(d) - 1;
  const uint32_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<int64_t>(era) * 146097 + doe - 719468;
}

constexpr int64_t kEpoch1900 = 25569;  // 1970-01-01 in each system
constexpr int64_t kEpoch1904 = 24107;

}  // namespace

core::CellResult<CalendarDate> day_parts(bool date1904, int64_t day) {
  const int64_t last = static_cast<int64_t>(date1904 ? core::kMaxSerial1904 : core::kMaxSerial1900);
  if (day < 0 || day > last) return CellError::Num;
  if (date1904) return civil_from_days(day - kEpoch1904);
  if (day == 60) return CalendarDate{1900, 2, 29};
  if (day == 0) return CalendarDate{1900, 1, 0};
  // Below 60 the phantom leap day is not yet counted.
  return civil_from_days(day - kEpoch1900 + (day < 60 ? 1 : 0));
}

std::optional<double> date_serial(bool date1904, int64_t year, int month, int day) {
  // Only whole dates of the calendar take the direct way.
  if (year < 1900 || year > 9999 || month < 1 || month > 12 || day < 1 || day > month_length(year, month)) {
    return core::date_to_serial(date1904, year, month, day);
  }
  const int64_t days = days_from_civil(year, month, day);
  int64_t serial;
  if (date1904) {
    serial = days + kEpoch1904;
    if (serial < 0) return std::nullopt;
  } else {
    // Before March 1900 the phantom 29 February is not yet counted.
    serial = days + kEpoch1900 - (year == 1900 && month <= 2 ? 1 : 0);
  }
  if (serial > static_cast<int64_t>(date1904 ? core::kMaxSerial1904 : core::kMaxSerial1900))
    return std::nullopt;
  return static_cast<double>(serial);
}

int month_length(int64_t year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && is_leap_year(year)) return 29;
  return kDays[(month - 1) % 12];
}

}  // namespace functions
