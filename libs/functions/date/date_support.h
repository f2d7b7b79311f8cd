#pragma once

// Reading date arguments and the calendar rules the date functions share.

#include <cstdint>
#include <optional>

#include "core/cell_error.h"
#include "core/date_serial.h"
#include "functions/args.h"

namespace functions {

// Serial arguments lie in [0, 2958466) in both date systems.
inline constexpr double kSerialBound = 2958466;

// A serial argument: a number with 0 <= x < 2958466, else #NUM!. A date
// written as text names that date in the workbook's date system.
core::CellResult<double> arg_serial(Args args, size_t i, bool date1904);
// As arg_serial, floored to a whole day.
core::CellResult<int64_t> arg_day(Args args, size_t i, bool date1904);

// The calendar date of a whole day as serial_to_datetime reads it (serial 0
// of the 1900 system is January 0, serial 60 February 29, 1900), without
// the time of day. #NUM! outside the date system.
struct CalendarDate {
  int64_t year = 0;
  int month = 0;
  int day = 0;
};
core::CellResult<CalendarDate> day_parts(bool date1904, int64_t day);

// 0 Sunday .. 6 Saturday.
inline int weekday_of(int64_t day, bool date1904) {
  return static_cast<int>(((day + 6 - (date1904 ? 1 : 0)) % 7 + 7) % 7);
}

inline bool is_leap_year(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The serial of a calendar date, as core::date_to_serial gives it (which
// serves every date outside the calendar: day 0, carried months, ...).
std::optional<double> date_serial(bool date1904, int64_t year, int month, int day);

// Days in a month by the Gregorian rule (February 1900 has 28).
int month_length(int64_t year, int month);

}  // namespace functions
