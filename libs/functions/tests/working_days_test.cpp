/*
 * Checks the functions that count working days between two dates or step a number of working days
 * from one, with weekends and holiday lists. Tables built on one known week in January 2024 cover
 * plain results and errors. Further tests compare the stepping with a naive walk, bound the CPU
 * time of repeated calls that share a holiday list, fix how holiday texts are read in a 1904
 * workbook, and pass a very long list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "function_cases.h"
#include "functions/registry.h"
#include "testsupport/testing/thread_cpu_time.h"

namespace working_days_test {

using namespace functions::testing;
using core::CellError;
using core::Value;
using functions::FunctionArg;

const Value kValue = err(CellError::Value);
const Value kNum = err(CellError::Num);

// Single arguments for rows that mix kinds, which the all-number helper numbers() cannot express.
FunctionArg t(std::string_view s) { return direct(txt(s)); }
FunctionArg n(double x) { return direct(num(x)); }

// Monday 15 January 2024 to Sunday 21 January.
constexpr double kMon = 45306, kFri = 45310, kSat = 45311, kSun = 45312, kNextMon = 45313;

// Both ends count, so Monday to Friday is 5, and swapped ends negate the count. A holiday listed
// twice is taken off once and one on a Saturday takes off nothing, hence 4. From kMon to kMon +
// 365 there are 52 full weeks plus a Monday and a Tuesday: 260 + 2 = 262.
TEST(WorkingDays, Networkdays) {
  expect_function_cases({
      {"NETWORKDAYS", numbers({kMon, kFri}), num(5)},
      {"NETWORKDAYS", numbers({kFri, kMon}), num(-5)},
      {"NETWORKDAYS", numbers({kFri, kNextMon}), num(2)},
      {"NETWORKDAYS", numbers({kNextMon, kFri}), num(-2)},
      {"NETWORKDAYS", numbers({kMon, kMon}), num(1)},
      {"NETWORKDAYS", numbers({kSat, kSat}), num(0)},
      {"NETWORKDAYS", {n(kMon), n(kFri), column({num(kMon + 1), num(kMon + 1), num(kSat), empty()})}, num(4)},
      {"NETWORKDAYS", {n(kMon), n(kFri), column({txt("1/16/2024")})}, num(4)},
      {"NETWORKDAYS", {n(kMon), n(kFri), column({txt("soon")})}, kValue},
      {"NETWORKDAYS", {n(kMon), n(kFri), column({num(-1)})}, kNum},
      {"NETWORKDAYS", {n(kMon), n(kFri), column({err(CellError::Ref)})}, err(CellError::Ref)},
      {"NETWORKDAYS", numbers({kMon, kMon + 365}), num(262)},
      {"NETWORKDAYS", numbers({-1, kMon}), kNum},
  });
}

// Monday to Sunday holds each weekday once, so a valid result is 7 minus the days off. The text
// form has one character per day starting at Monday, with 1 for a day off; malformed texts and all
// seven days off give #VALUE!, unknown numbers #NUM!. In the last row the weekend argument's error
// wins over the start's.
TEST(WorkingDays, WeekendArguments) {
  expect_function_cases({
      {"NETWORKDAYS.INTL", {n(kMon), n(kSun), t("0000000")}, num(7)},
      {"NETWORKDAYS.INTL", {n(kMon), n(kSun), t("0000011")}, num(5)},
      {"NETWORKDAYS.INTL", {n(kMon), n(kSun), n(1)}, num(5)},
      {"NETWORKDAYS.INTL", {n(kMon), n(kSun), t("1111111")}, kValue},
      {"NETWORKDAYS.INTL", {n(kMon), n(kSun), t("000001")}, kValue},
      {"NETWORKDAYS.INTL", {n(kMon), n(kSun), t("abc")}, kValue},
      {"NETWORKDAYS.INTL", {n(kMon), n(kSun), n(8)}, kNum},
      {"NETWORKDAYS.INTL", {n(kMon), n(kSun), n(0)}, kNum},
      {"NETWORKDAYS.INTL", {n(kMon), n(kSun), direct(boolean(false))}, kNum},
      {"NETWORKDAYS.INTL", {n(kMon), n(kSun), n(-1)}, kNum},
      {"NETWORKDAYS.INTL", {n(kMon), n(kSun), direct(boolean(true))}, num(5)},
      {"NETWORKDAYS.INTL", {n(kMon), n(kSun), n(11)}, num(6)},
      {"NETWORKDAYS.INTL", {n(kMon), n(kSun), n(2)}, num(5)},
      {"NETWORKDAYS.INTL", {n(kMon), n(kSun), t("1000000")}, num(6)},  // Monday off
      {"NETWORKDAYS.INTL", {n(kMon), n(kSun), direct(empty())}, num(5)},
      {"NETWORKDAYS.INTL",
       {direct(err(CellError::Div0)), n(kSun), direct(err(CellError::NA))},
       err(CellError::NA)},
  });
}

// The start day itself is not counted, and zero days returns it unchanged, even a Saturday. With
// Tuesday and Wednesday as holidays, one day after Monday is Thursday, kMon + 3.
TEST(WorkingDays, Workday) {
  expect_function_cases({
      {"WORKDAY", numbers({kFri, 1}), num(kNextMon)},
      {"WORKDAY", numbers({kMon, -1}), num(kMon - 3)},
      {"WORKDAY", numbers({kSat, 0}), num(kSat)},
      {"WORKDAY", numbers({kMon, 5}), num(kNextMon)},
      {"WORKDAY", numbers({kMon, 10}), num(kNextMon + 7)},
      {"WORKDAY", {n(kMon), n(1), column({num(kMon + 1)})}, num(kMon + 2)},
      {"WORKDAY", {n(kMon), n(1), column({num(kMon + 1), num(kMon + 2), num(kMon - 5)})}, num(kMon + 3)},
      {"WORKDAY", {n(kMon), n(-1), column({num(kMon - 3)})}, num(kMon - 4)},
      {"WORKDAY", numbers({kMon, 10000001}), kNum},
      {"WORKDAY", numbers({2958460, 10}), kNum},
      {"WORKDAY", numbers({kMon, 1e300}), kNum},
      {"WORKDAY.INTL", {n(kSat), n(1), n(11)}, num(kNextMon)},
      {"WORKDAY.INTL", {n(kSat), n(1), n(11)}, num(kNextMon)},
      {"WORKDAY.INTL", {n(kFri), n(1), t("0000000")}, num(kSat)},
      {"WORKDAY.INTL", {n(kFri), n(2), n(7)}, num(kNextMon)},  // Friday and Saturday off
  });
}

// The stepping agrees with a day-by-day walk, holidays included.
TEST(WorkingDays, WorkdayMatchesAPlainWalk) {
  std::vector<Value> holidays;
  // The list is deliberately uneven: k = 4 gives kMon + 16 and k = 5 gives kMon + 15, so it is not
  // sorted, and k = 3 falls on a Saturday.
  for (int k = 0; k < 40; ++k) holidays.push_back(num(kMon + 3 * k + (k % 5)));
  const FunctionArg list = referenced(grid(holidays.size(), 1, holidays));
  auto is_holiday = [&](double d) {
    for (const Value& h : holidays) {
      if (h.as_number() == d) return true;
    }
    return false;
  };
  // Starts on a working day, on a weekend, on a holiday and past the list.
  for (double start : {kMon + 2, kSat, kMon + 3, kMon + 200}) {
    for (double days : {-60.0, -17.0, -1.0, 1.0, 7.0, 23.0, 90.0}) {
      double x = start, left = std::fabs(days);
      // Moves first and counts afterwards, so the start is left out. From kSat with -1, Friday
      // kMon + 4 is a holiday, so the walk ends on Thursday, kMon + 3.
      while (left > 0) {
        x += days > 0 ? 1 : -1;
        // Yields 0 for Sunday and 6 for Saturday: kMon gives 45312 % 7 = 1.
        int weekday = static_cast<int>(static_cast<int64_t>(x + 6) % 7);
        if (weekday != 0 && weekday != 6 && !is_holiday(x)) --left;
      }
      EXPECT_EQ(call("WORKDAY", {n(start), n(days), list}), num(x)) << start << " " << days;
    }
  }
}

TEST(WorkingDays, OneHolidayListIsPreparedOnce) {
  std::vector<Value> holidays;
  for (int k = 0; k < 1000; ++k) holidays.push_back(num(kMon + 7 * k + (k % 5)));
  const FunctionArg list = referenced(grid(holidays.size(), 1, holidays));
  // Taken after the list is built, so only the calls are timed, in thread CPU time. Reading 1,000
  // holidays anew in each of 100,000 calls would mean 100 million reads.
  const double started = testsupport::thread_cpu_seconds();
  double total = 0;
  for (int i = 0; i < 100'000; ++i)
    total += call("NETWORKDAYS", {n(kMon), n(kMon + 7000 + i % 7), list}).as_number();
  EXPECT_GT(total, 0);
  EXPECT_LT(testsupport::thread_cpu_seconds() - started, 2.0);
  // Every holiday falls on a working day: 1000 fewer than the plain count.
  EXPECT_EQ(call("NETWORKDAYS", {n(kMon), n(kMon + 7 * 1000), list}), num(5 * 1000 + 1 - 1000));
}

TEST(WorkingDays, HolidayTextsReadAs1900Serials) {
  FakeContext context;
  context.uses_1904 = true;
  // In a 1904 workbook the text names the 1900 serial 45293, which is a
  // Monday there, 1462 days after 2 January 2024.
  const std::vector<FunctionArg> args = {n(45290), n(45296), column({txt("1/2/2024")})};
  // Invoked directly to pass the 1904 context. Serials 45290 to 45296 cover one week, five working
  // days; a text converted to a 1904 serial would fall outside it and leave 5 instead of 4.
  EXPECT_EQ(functions::invoke_checked(*functions::find_function("NETWORKDAYS"), args, context), num(4));
  const std::vector<FunctionArg> none = {n(45290), n(45296)};
  EXPECT_EQ(functions::invoke_checked(*functions::find_function("NETWORKDAYS"), none, context), num(5));
}

// The cells add no holidays, so the full working week remains.
TEST(WorkingDays, TenMillionHolidayCells) {
  const Value cells = grid(10'000'000, 1, std::vector<Value>(10'000'000));
  expect_function_cases({{"NETWORKDAYS", {n(kMon), n(kFri), referenced(cells)}, num(5)}});
}

}  // namespace working_days_test
