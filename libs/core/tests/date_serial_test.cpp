/*
 * Tests the mapping between calendar dates and day serials in the 1900 and 1904 systems. Two
 * tables fix chosen values in each direction, including carries, range ends and times of day. Two
 * loops then take whole serials to a date and back: one compares them with the std::chrono
 * calendar, the other covers the first sixty days of 1900, where that calendar cannot serve as the
 * reference.
 */
#include "core/date_serial.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <optional>

namespace core {
namespace {

struct DateCase {
  bool date1904;
  int64_t year, month, day;
  // Empty when the date must be rejected.
  std::optional<double> serial;
};

TEST(DateToSerial, Table) {
  // Months and days carry before the range is checked: month 13 of 2023 is January 2024, and month
  // 0 of 2024 is December 2023. In the 1900 system years 0 to 1899 count from 1900, so 99 becomes
  // 1999. Day 0 of January 1900 is serial 0, while the day before 1904-01-01 has no serial.
  const DateCase cases[] = {
      {false, 1900, 1, 1, 1},
      {false, 1900, 2, 28, 59},
      {false, 1900, 2, 29, 60},  // the day the 1900 system keeps
      {false, 1900, 3, 1, 61},
      {false, 1900, 3, 0, 60},
      {false, 1900, 1, 0, 0},
      {false, 1900, 1, -1, std::nullopt},
      {false, 2024, 1, 1, 45292},
      {false, 2023, 13, 1, 45292},
      {false, 2024, 0, 31, 45291},
      {false, 2024, 3, 14, 45365},
      {false, 2024, 2, 30, 45352},  // carries into March 1
      {false, 9999, 12, 31, 2958465},
      {false, 9999, 12, 32, std::nullopt},
      {false, 10000, 1, 1, std::nullopt},
      {false, 99, 1, 1, 36161},     // 1999-01-01
      {false, 1899, 1, 1, 693598},  // year 1899 means 3799
      {false, -1, 1, 1, std::nullopt},
      {false, 2024, -11, 1, 44927},  // January 2023
      {true, 1904, 1, 1, 0},
      {true, 1904, 1, 2, 1},
      {true, 1903, 12, 31, std::nullopt},
      {true, 1904, 1, 0, std::nullopt},
      {true, 9999, 12, 31, 2957003},
      {true, 2024, 1, 1, 43830},
      // Overflow anywhere gives none rather than a wrapped result.
      {false, std::numeric_limits<int64_t>::max(), 1, 1, std::nullopt},
      {false, 2024, std::numeric_limits<int64_t>::min(), 1, std::nullopt},
      {false, 2024, std::numeric_limits<int64_t>::max(), 1, std::nullopt},
      {false, 2024, 1, std::numeric_limits<int64_t>::min(), std::nullopt},
      {false, 2024, 1, std::numeric_limits<int64_t>::max(), std::nullopt},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.date1904 ? "1904 " : "1900 ") << c.year << "-" << c.month << "-"
                                    << c.day);
    // Comparing optionals checks both the value and whether there is one.
    EXPECT_EQ(date_to_serial(c.date1904, c.year, c.month, c.day), c.serial);
  }
}

struct SerialCase {
  bool date1904;
  double serial;
  int64_t year;
  // Weekdays count from Sunday as 0, so Monday 2024-01-01 is 1.
  int month, day, hour, minute, second, millisecond, weekday;
};

TEST(SerialToDatetime, Table) {
  // The fraction is the time of day: .75 is 18:00, and 1.5 / 86400 is one second and 500
  // milliseconds.
  const SerialCase cases[] = {
      {false, 60, 1900, 2, 29, 0, 0, 0, 0, 3},
      {false, 61, 1900, 3, 1, 0, 0, 0, 0, 4},
      {false, 59, 1900, 2, 28, 0, 0, 0, 0, 2},
      {false, 1, 1900, 1, 1, 0, 0, 0, 0, 0},
      {false, 0, 1900, 1, 0, 0, 0, 0, 0, 6},
      {false, 45292.75, 2024, 1, 1, 18, 0, 0, 0, 1},
      {false, 2958465.5, 9999, 12, 31, 12, 0, 0, 0, 5},
      {false, 0.99999999999, 1900, 1, 1, 0, 0, 0, 0, 0},  // rounds into the next day
      {false, 45365.520833333336, 2024, 3, 14, 12, 30, 0, 0, 4},
      {false, 45365 + 1.5 / 86400, 2024, 3, 14, 0, 0, 1, 500, 4},
      {true, 0, 1904, 1, 1, 0, 0, 0, 0, 5},
      {true, 1, 1904, 1, 2, 0, 0, 0, 0, 6},
      {true, 2957003, 9999, 12, 31, 0, 0, 0, 0, 5},
      {true, 43830, 2024, 1, 1, 0, 0, 0, 0, 1},
  };
  for (const SerialCase& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.date1904 ? "1904 " : "1900 ") << c.serial);
    std::optional<DateTimeParts> parts = serial_to_datetime(c.date1904, c.serial);
    // Stops the test before the fields of an empty result are read.
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->year, c.year);
    EXPECT_EQ(parts->month, c.month);
    EXPECT_EQ(parts->day, c.day);
    EXPECT_EQ(parts->hour, c.hour);
    EXPECT_EQ(parts->minute, c.minute);
    EXPECT_EQ(parts->second, c.second);
    EXPECT_EQ(parts->millisecond, c.millisecond);
    EXPECT_EQ(parts->weekday, c.weekday);
  }
}

TEST(SerialToDatetime, RejectsOutOfRange) {
  const double inf = std::numeric_limits<double>::infinity();
  // 2958466 is the day after 9999-12-31. A small negative fraction is refused too, not rounded up
  // to serial 0.
  for (double x : {2958466.0, -1.0, -0.0001, inf, -inf, std::nan("")})
    EXPECT_FALSE(serial_to_datetime(false, x)) << x;
  for (double x : {2957004.0, -1.0, inf, std::nan("")}) EXPECT_FALSE(serial_to_datetime(true, x)) << x;
  // Noon of the last day is still in range: the limit is the end of that day, not its midnight.
  EXPECT_TRUE(serial_to_datetime(true, 2957003.5));
}

// Every day of both systems against the standard calendar: the serial maps
// to the date and weekday the calendar gives, and back to the same serial.
TEST(DateSerial, EveryDayAgreesWithTheCalendar) {
  using namespace std::chrono;
  for (bool date1904 : {false, true}) {
    // With 1899-12-30 as day 0, serial 61 falls on 1900-03-01, in step with the calendar from
    // there on.
    const sys_days epoch = date1904 ? sys_days(1904y / 1 / 1) : sys_days(1899y / 12 / 30);
    // Serial 60 is February 29, 1900, which the standard calendar lacks, so the comparison starts
    // one later.
    const int64_t first = date1904 ? 0 : 61;
    const int64_t last = date1904 ? 2957003 : 2958465;
    for (int64_t serial = first; serial <= last; ++serial) {
      const year_month_day ymd(epoch + days(serial));
      std::optional<DateTimeParts> parts = serial_to_datetime(date1904, double(serial));
      // Assertions end the run at the first wrong day; expectations could report millions.
      ASSERT_TRUE(parts) << serial;
      ASSERT_EQ(parts->year, int(ymd.year())) << serial;
      ASSERT_EQ(parts->month, unsigned(ymd.month())) << serial;
      ASSERT_EQ(parts->day, unsigned(ymd.day())) << serial;
      ASSERT_EQ(unsigned(parts->weekday), weekday(sys_days(ymd)).c_encoding()) << serial;
      ASSERT_EQ(date_to_serial(date1904, parts->year, parts->month, parts->day), double(serial));
    }
  }
}

// Below serial 60 the 1900 system runs one day behind the calendar.
TEST(DateSerial, Early1900DaysRoundTrip) {
  for (int64_t serial = 1; serial <= 60; ++serial) {
    std::optional<DateTimeParts> parts = serial_to_datetime(false, double(serial));
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->year, 1900);
    EXPECT_EQ(parts->month, serial <= 31 ? 1 : 2);
    // January takes serials 1 to 31, so 32 is February 1 and 60 is February 29.
    EXPECT_EQ(parts->day, serial <= 31 ? serial : serial - 31);
    // Serial 1 gives 7 % 7 = 0, a Sunday, and serial 60 gives 66 % 7 = 3, as in the table above.
    EXPECT_EQ(parts->weekday, (serial + 6) % 7);
    EXPECT_EQ(date_to_serial(false, parts->year, parts->month, parts->day), double(serial));
  }
}

}  // namespace
}  // namespace core
