/*
 * Checks the date and time functions on serial numbers and date texts through tables of calls and
 * expected values. expect_function_cases runs them in the default system, and expect_1904_cases
 * runs them with a context whose uses_1904 flag is set, where the same day has a serial 1462
 * lower. The default system counts a 29 February 1900 as serial 60, a day the real calendar lacks,
 * and several expected values follow from that. The test of the current time sets the clock in its
 * context, so its result does not depend on when it runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "function_cases.h"
#include "functions/registry.h"

namespace date_functions_test {

using namespace functions::testing;
using core::CellError;
using core::Value;
using functions::FunctionArg;

const Value kValue = err(CellError::Value);
const Value kNum = err(CellError::Num);

FunctionArg t(std::string_view s) { return direct(txt(s)); }
FunctionArg n(double x) { return direct(num(x)); }

// The same calls in a workbook that counts from 1904.
void expect_1904_cases(const std::vector<FnCase>& cases) {
  // Every case gets a new context, so nothing carries over between calls. The name has to be a
  // registered function, because the lookup result is dereferenced at once.
  for (const FnCase& c : cases) {
    FakeContext context;
    context.uses_1904 = true;
    Value got = functions::invoke_checked(*functions::find_function(c.name), c.args, context);
    EXPECT_TRUE(same_result(got, c.want, c.tolerance))
        << describe_call(c) << " (1904) gave " << describe(got) << ", want " << describe(c.want);
  }
}

TEST(DateParts, DateAndTime) {
  // Months and days outside their range carry over: month 14 of 2020 is February 2021, and day 0
  // of January 2020 is 31 December 2019. Years below 1900 are added to 1900, so 1899 means 3799.
  // TIME keeps only the part within a day, so 25 hours give 1/24, and 1 hour less 30 minutes gives
  // 1/48.
  expect_function_cases({
      {"DATE", numbers({2024, 1, 15}), num(45306)},
      {"DATE", numbers({1900, 2, 29}), num(60)},
      {"DATE", numbers({1900, 1, 60}), num(60)},
      {"DATE", numbers({1900, 3, 0}), num(60)},
      {"DATE", numbers({1900, 1, 0}), num(0)},
      {"DATE", numbers({1900, 0, 1}), kNum},
      {"DATE", numbers({2020, 14, 1}), num(44228)},
      {"DATE", numbers({2020, 1, 0}), num(43830)},
      {"DATE", numbers({10000, 1, 1}), kNum},
      {"DATE", numbers({9999, 12, 32}), kNum},
      {"DATE", numbers({9999, 12, 31}), num(2958465)},
      {"DATE", numbers({1899, 12, 31}), num(693962)},
      {"DATE", numbers({-1, 1, 1}), kNum},
      {"DATE", numbers({2024, 1e300, 1}), kNum},
      {"DATE", numbers({2024.9, 1.9, 15.9}), num(45306)},
      {"TIME", numbers({0, 0, 32768}), kNum},
      {"TIME", numbers({0, 0, -1}), kNum},
      {"TIME", numbers({24, 0, 0}), num(0)},
      {"TIME", numbers({25, 0, 0}), num(1.0 / 24)},
      {"TIME", numbers({1, -30, 0}), num(1.0 / 48)},
      {"TIME", numbers({12, 0, 0}), num(0.5)},
      // Each part is truncated before the parts are added.
      {"TIME", numbers({2.5, 2, 2.5}), num((2 * 3600 + 2 * 60 + 2) / 86400.0)},
      {"TIME", numbers({-1e300, 0, 0}), kNum},
      {"TIME", numbers({std::nan(""), 0, 0}), kNum},
  });
  // 45306 - 1462 = 43844. Year 4 means 1904, whose first day is serial 0, and earlier dates have
  // no serial.
  expect_1904_cases({
      {"DATE", numbers({2024, 1, 15}), num(43844)},
      {"DATE", numbers({1900, 1, 1}), kNum},
      {"DATE", numbers({4, 1, 1}), num(0)},
  });
}

TEST(DateParts, Extractors) {
  // Serial 2958465 is 31 December 9999, so a fraction on it is still in range but the next whole
  // serial is not. Times round to the nearest second: 0.99999999 is less than a millisecond short
  // of midnight and becomes hour 0.
  expect_function_cases({
      {"YEAR", numbers({0}), num(1900)},
      {"MONTH", numbers({0}), num(1)},
      {"DAY", numbers({0}), num(0)},
      {"DAY", numbers({60}), num(29)},
      {"MONTH", numbers({60}), num(2)},
      {"DAY", numbers({61}), num(1)},
      {"YEAR", numbers({2958466}), kNum},
      {"YEAR", numbers({2958465.9}), num(9999)},
      {"YEAR", numbers({-1}), kNum},
      {"YEAR", {t("1/15/2024")}, num(2024)},
      {"YEAR", {t("x")}, kValue},
      {"HOUR", numbers({0.99999999}), num(0)},
      {"HOUR", numbers({0.75}), num(18)},
      {"MINUTE", numbers({45306.5 + 1.0 / 1440 * 61}), num(1)},
      {"SECOND", numbers({1.0 / 86400 * 59.6}), num(0)},  // rounds to 60 s: one minute
      {"MINUTE", numbers({1.0 / 86400 * 59.6}), num(1)},
      {"SECOND", numbers({1.0 / 86400 * 42}), num(42)},
  });
  // The last valid serial here is 2958465 - 1462 = 2957003, so 2957004 is the first one out of
  // range.
  expect_1904_cases({
      {"YEAR", numbers({2957004}), kNum},
      // A date written as text is that date in the workbook's system.
      {"YEAR", {t("2000-01-02")}, num(2000)},
      {"DAY", {t("1/15/2024")}, num(15)},
      {"DAYS", {t("1/15/2024"), t("1/1/2024")}, num(14)},
      {"YEAR", numbers({0}), num(1904)},
      {"DAY", numbers({0}), num(1)},
  });
}

TEST(DateParts, NowAndToday) {
  FakeContext context;
  context.current_time = 45306.75;
  const auto* now = functions::find_function("NOW");
  const auto* today = functions::find_function("TODAY");
  // Both pointers are dereferenced below, so a failed lookup has to end the test here.
  ASSERT_TRUE(now && today);
  EXPECT_TRUE(now->is_volatile());
  EXPECT_TRUE(today->is_volatile());
  EXPECT_EQ(functions::invoke_checked(*now, {}, context), num(45306.75));
  EXPECT_EQ(functions::invoke_checked(*today, {}, context), num(45306));
  // The clock value stays a 1900-based serial, and the functions are expected to subtract the 1462
  // days themselves.
  context.uses_1904 = true;
  EXPECT_EQ(functions::invoke_checked(*now, {}, context), num(45306.75 - 1462));
  EXPECT_EQ(functions::invoke_checked(*today, {}, context), num(45306 - 1462));
}

TEST(DateParts, WeekdaysAndWeeks) {
  // Serial 1 counts as a Sunday, so serial 60 is 59 days later, and 59 mod 7 = 3 makes it a
  // Wednesday, number 4. The return type moves the first day of the week: type 12 starts on
  // Tuesday and makes Monday 7, type 16 starts on Saturday and makes it 3. A reference to a blank
  // cell is read as type 0 and fails, unlike an omitted type.
  expect_function_cases({
      {"WEEKDAY", numbers({60}), num(4)},
      {"WEEKDAY", numbers({1}), num(1)},
      {"WEEKDAY", numbers({45306}), num(2)},  // a Monday
      {"WEEKDAY", numbers({45306, 2}), num(1)},
      {"WEEKDAY", numbers({45306, 3}), num(0)},
      {"WEEKDAY", numbers({45306, 11}), num(1)},
      {"WEEKDAY", numbers({45306, 12}), num(7)},
      {"WEEKDAY", numbers({45306, 16}), num(3)},
      {"WEEKDAY", numbers({45306, 17}), num(2)},
      {"WEEKDAY", numbers({45306, 0}), kNum},
      {"WEEKDAY", numbers({45306, 4}), kNum},
      {"WEEKDAY", {n(45306), referenced(empty())}, kNum},
      {"ISOWEEKNUM", numbers({44199}), num(53)},  // Sunday 3 January 2021
      {"ISOWEEKNUM", numbers({44200}), num(1)},
      // Serials 0 and 1 lie in the last ISO week of 1899, serial 2 (Monday) starts week 1.
      {"ISOWEEKNUM", numbers({0}), num(52)},
      {"ISOWEEKNUM", numbers({1}), num(52)},
      {"ISOWEEKNUM", numbers({2}), num(1)},
      {"WEEKNUM", numbers({45306}), num(3)},
      {"WEEKNUM", numbers({45306, 2}), num(3)},
      {"WEEKNUM", numbers({44199, 21}), num(53)},
      {"WEEKNUM", numbers({45306, 3}), kNum},
      {"WEEKNUM", numbers({45658, 1}), num(1)},  // 1 January 2025, a Wednesday
      {"WEEKNUM", numbers({45661, 1}), num(1)},  // Saturday 4 January
      {"WEEKNUM", numbers({45662, 1}), num(2)},  // Sunday 5 January
      {"WEEKNUM", numbers({45662, 2}), num(1)},
      // Serial 1 is a Sunday here, so with weeks from Monday serial 2 opens
      // week 2; a fractional return type is truncated like WEEKDAY's.
      {"WEEKNUM", numbers({2, 2}), num(2)},
      {"WEEKNUM", numbers({2, 2.5}), num(2)},
      {"WEEKNUM", numbers({2, 1}), num(1)},
  });
  // Under these types 1 January is in week 1 whichever weekday it falls on. Type 21 follows ISO
  // weeks, where early January can still belong to week 53, as 44199 shows above.
  for (double type : {1, 2, 11, 12, 13, 14, 15, 16, 17}) {
    for (double year : {1901, 1950, 2000, 2023, 2024, 9999}) {
      Value jan1 = call_numbers("DATE", {year, 1, 1});
      EXPECT_EQ(call_numbers("WEEKNUM", {jan1.as_number(), type}), num(1)) << year << " type " << type;
    }
  }
  // Serial 3 is Monday 4 January 1904, which opens ISO week 1. The days before it belong to a week
  // of 1903, and the expected result is an error, not a week number as for serials 0 and 1 in the
  // default system.
  expect_1904_cases({
      {"ISOWEEKNUM", numbers({0}), kNum},
      {"ISOWEEKNUM", numbers({2}), kNum},
      {"ISOWEEKNUM", numbers({3}), num(1)},
      {"WEEKDAY", numbers({0}), num(6)},  // 1 January 1904 was a Friday
  });
}

TEST(DateParts, DateAndTimeTexts) {
  // DATEVALUE drops a time that follows the date but rejects a time alone, whereas TIMEVALUE gives
  // 0 for a date without a time. Numbers and logicals are not converted to text first.
  expect_function_cases({
      {"DATEVALUE", {t("1/15/2024")}, num(45306)},
      {"DATEVALUE", {t("2024-01-15")}, num(45306)},
      {"DATEVALUE", {t("15-Jan-2024 18:00")}, num(45306)},
      {"DATEVALUE", {n(45306)}, kValue},
      {"DATEVALUE", {t("18:00")}, kValue},
      {"DATEVALUE", {t("abc")}, kValue},
      {"DATEVALUE", {t("12")}, kValue},
      {"DATEVALUE", {direct(err(CellError::NA))}, err(CellError::NA)},
      {"TIMEVALUE", {t("18:00")}, num(0.75)},
      {"TIMEVALUE", {t("1/15/2024")}, num(0)},
      {"TIMEVALUE", {t("6:00 PM")}, num(0.75)},
      {"TIMEVALUE", {t("12:30.5")}, kValue},
      {"TIMEVALUE", {direct(boolean(true))}, kValue},
  });
  expect_1904_cases({{"DATEVALUE", {t("1/15/2024")}, num(43844)}});
}

TEST(DateArithmetic, MonthsAndDays) {
  // EDATE keeps the day of the month unless the target month is shorter. Moving serial 60 by 0
  // months gives 59, because the result is a day of the real calendar. DAYS360 treats 29 February
  // as day 30 by default, giving 30 days to 31 March, while the TRUE method keeps day 29 and gives
  // 31.
  expect_function_cases({
      {"EDATE", numbers({45322, 1}), num(45351)},   // 31 January 2024 to 29 February
      {"EDATE", numbers({45322, 13}), num(45716)},  // 28 February 2025
      {"EDATE", numbers({60, 0}), num(59)},
      {"EDATE", numbers({45306, 200001}), kNum},
      {"EDATE", numbers({2958465, 1}), kNum},
      {"EDATE", numbers({45306, -1.9}), num(45275)},
      {"EOMONTH", numbers({15, 1}), num(59)},
      {"EOMONTH", numbers({45306, -1}), num(45291)},
      {"EOMONTH", numbers({45306, 0}), num(45322)},
      {"DAYS", numbers({1, 10}), num(-9)},
      {"DAYS", numbers({10.9, 1.1}), num(9)},
      {"DAYS360", numbers({45351, 45382}), num(30)},
      {"DAYS360", {n(45351), n(45382), direct(boolean(true))}, num(31)},
      {"DAYS360", numbers({45382, 45351}), num(-31)},
      {"DAYS360", numbers({45322, 45382}), num(60)},
  });
}

TEST(DateArithmetic, Datedif) {
  // MD can be negative: from day 31 to day 1 is -30, and the 28 days of February bring it to -2.
  // From 29 February 2024 to 28 February 2025 the last month is not complete, so M is 11 and Y is
  // 0. Units ignore letter case but not a leading space.
  expect_function_cases({
      {"DATEDIF", {n(44957), n(44986), t("MD")}, num(-2)},  // 31 January to 1 March 2023
      {"DATEDIF", {n(45351), n(45716), t("Y")}, num(0)},    // 29 February 2024 to 28 February 2025
      {"DATEDIF", {n(45351), n(45716), t("M")}, num(11)},
      {"DATEDIF", {n(45351), n(45716), t("YD")}, num(365)},
      {"DATEDIF", {n(45351), n(45716), t("D")}, num(365)},
      {"DATEDIF", {n(45306), n(45716), t("ym")}, num(1)},
      {"DATEDIF", {n(45306), n(45716), t(" YM")}, kNum},
      {"DATEDIF", {n(45716), n(45306), t("D")}, kNum},
      {"DATEDIF", {n(45306), n(45716), t("W")}, kNum},
      {"DATEDIF", {n(36526), n(45306), t("Y")}, num(24)},
      {"DATEDIF", {n(45306), n(45306), t("MD")}, num(0)},
  });
}

TEST(DateArithmetic, Yearfrac) {
  // Basis 0 counts 31 days between 45351 and 45382, where DAYS360 gives 30, so the two differ in
  // their February rule. Basis 1 over several years divides by the mean year length: 2023 to 2025
  // have 365 + 366 + 365 = 1096 days, hence 1096 / 3. Swapping the dates changes nothing, and a
  // blank basis acts as 0.
  expect_function_cases({
      {"YEARFRAC", numbers({45351, 45382, 0}), num(31.0 / 360)},
      {"YEARFRAC", numbers({45352, 45657, 1}), num(305.0 / 366)},
      {"YEARFRAC", numbers({44927, 45292, 1}), num(1)},
      {"YEARFRAC", numbers({44927, 45658, 1}), num(731.0 / (1096.0 / 3))},
      {"YEARFRAC", numbers({45658, 44927, 1}), num(731.0 / (1096.0 / 3))},
      {"YEARFRAC", numbers({45306, 45716, 5}), kNum},
      {"YEARFRAC", numbers({45306, 45716, -1}), kNum},
      {"YEARFRAC", numbers({44927, 45292, 1.9}), num(1)},
      {"YEARFRAC", numbers({45306, 45672, 2}), num(366.0 / 360)},
      {"YEARFRAC", numbers({45306, 45672, 3}), num(366.0 / 365)},
      {"YEARFRAC", numbers({45322, 45351, 4}), num(29.0 / 360)},
      {"YEARFRAC", {n(45322), n(45351), referenced(empty())}, num(29.0 / 360)},
      {"YEARFRAC", numbers({45322, 45351}), num(29.0 / 360)},
  });
}

}  // namespace date_functions_test
