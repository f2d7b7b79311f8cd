#pragma once

// Date serials: the whole part counts days from the epoch of the workbook's
// date system, the fraction is the time of day. The 1900 system keeps a
// February 29, 1900 that the calendar lacks (serial 60), so serials below 60
// are one less than a calendar count.

#include <cstdint>
#include <optional>

namespace core {

enum class DateSystem : uint8_t { D1900 = 0, D1904 = 1 };

constexpr bool is_1904(DateSystem system) { return system == DateSystem::D1904; }

inline constexpr double kMaxSerial1900 = 2958465;  // December 31, 9999
inline constexpr double kMaxSerial1904 = 2957003;

// The broken-down form of a serial.
struct DateTimeParts {
  int64_t year;
  int month;        // 1..12
  int day;          // 0..31 (day 0 only for serial 0 of the 1900 system)
  int hour;         // 0..23
  int minute;       // 0..59
  int second;       // 0..59
  int millisecond;  // 0..999
  int weekday;      // 0 Sunday .. 6 Saturday
};

// The serial of a calendar date, or none outside the system. Years 0..1899
// have 1900 added; months outside 1..12 and days outside the month carry into
// neighbouring years and months.
std::optional<double> date_to_serial(bool date1904, int64_t year, int64_t month, int64_t day);

// The date, time of day and weekday of a serial; none when the serial is not
// finite, negative, or past December 31, 9999.
std::optional<DateTimeParts> serial_to_datetime(bool date1904, double serial);

}  // namespace core
