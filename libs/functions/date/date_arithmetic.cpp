// EDATE, EOMONTH, DAYS, DAYS360, DATEDIF and YEARFRAC.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "functions/date/date_functions.h"
#include "functions/date/date_support.h"
#include "functions/results.h"
#include "functions/text/text_support.h"

namespace functions {

using core::CellError;
using core::Value;

namespace {

// Wider than the 97,200 months from 1900 to the end of 9999, so it refuses no shift that could
// land in range, while it keeps the month sum far from overflow.
constexpr int64_t kMaxMonthShift = 200'000;

// The year and month `months` away from a day, and the day itself.
struct MonthTarget {
  int64_t year;
  int month;
  // Still the starting day's number, so it may not exist in the target month. edate_of clamps it
  // and function_eomonth ignores it.
  int day;
};

// Counts months from year 0 with January as 0, adds the shift, and splits the sum again. January
// 2024 less one month is 24287, which gives year 2023 with remainder 11, so December.
core::CellResult<MonthTarget> shift_months(int64_t day, int64_t months, bool date1904) {
  auto parts = day_parts(date1904, day);
  if (!parts) return parts.error();
  if (std::abs(months) > kMaxMonthShift) return CellError::Num;
  const int64_t n = parts.value().year * 12 + (parts.value().month - 1) + months;
  // Rounds down for negative sums too. Plain division would round -1 up to year 0 and leave a
  // negative month, whereas this gives year -1, month 12, for the range check to refuse.
  const int64_t year = n >= 0 ? n / 12 : -((-n + 11) / 12);
  if (year < 1900 || year > 9999) return CellError::Num;
  return MonthTarget{year, static_cast<int>(n - year * 12) + 1, parts.value().day};
}

// Reads the day and the shift from the first two arguments, the day first, so its error wins.
core::CellResult<MonthTarget> shift_months(Args args, bool date1904) {
  auto day = arg_day(args, 0, date1904);
  if (!day) return day.error();
  auto months = arg_integer(args, 1);
  // A day outside the date system is the error to give, before the months'.
  if (!months) return day_parts(date1904, *day) ? months.error() : CellError::Num;
  return shift_months(*day, *months, date1904);
}

// shift_months accepts years from 1900 in both date systems, so a date that has no serial in the
// current system becomes #NUM! here.
Value serial_of(bool date1904, int64_t year, int month, int day) {
  auto serial = date_serial(date1904, year, month, day);
  if (!serial) return finish_result(CellError::Num);
  return Value::number(*serial);
}

// The year matters: 28 February is the last day in 2023 but not in 2024.
bool is_last_of_february(int64_t year, int month, int day) {
  return month == 2 && day == month_length(year, 2);
}

}  // namespace

namespace {

Value edate_of(const core::CellResult<MonthTarget>& target, bool date1904) {
  if (!target) return finish_result(target.error());
  // Clamps to the target month: 31 January 2023 plus one month gives min(31, 28), so 28 February.
  int day = std::min(target.value().day, month_length(target.value().year, target.value().month));
  return serial_of(date1904, target.value().year, target.value().month, day);
}

}  // namespace

// Shares edate_of with function_edate, so a lifted column and a single call give the same results
// and errors.
Value edate_of_day(int64_t day, int64_t months, bool date1904) {
  return edate_of(shift_months(day, months, date1904), date1904);
}

Value function_edate(Args args, FunctionContext& context) {
  const bool date1904 = context.date1904();
  return edate_of(shift_months(args, date1904), date1904);
}

Value function_eomonth(Args args, FunctionContext& context) {
  auto target = shift_months(args, context.date1904());
  if (!target) return finish_result(target.error());
  // The start day plays no part, so a shift of 0 gives the end of the start's own month.
  return serial_of(context.date1904(), target.value().year, target.value().month,
                   month_length(target.value().year, target.value().month));
}

// The end date is the first argument and its error is reported first. The difference is signed, so
// an end before the start gives a negative count.
Value function_days(Args args, FunctionContext& context) {
  const bool date1904 = context.date1904();
  auto end = arg_day(args, 0, date1904);
  if (!end) return finish_result(end.error());
  auto start = arg_day(args, 1, date1904);
  if (!start) return finish_result(start.error());
  return finish_result(Value::number(static_cast<double>(*end - *start)));
}

Value function_days360(Args args, FunctionContext& context) {
  const bool date1904 = context.date1904();
  auto start = arg_day(args, 0, date1904);
  if (!start) return finish_result(start.error());
  auto end = arg_day(args, 1, date1904);
  if (!end) return finish_result(end.error());
  auto a = day_parts(date1904, *start);
  if (!a) return finish_result(a.error());
  auto b = day_parts(date1904, *end);
  if (!b) return finish_result(b.error());
  // Read after both dates have been checked, so a bad date is reported before a bad method flag.
  auto european = arg_bool_or(args, 2, false);
  if (!european) return finish_result(european.error());
  int d1 = a.value().day, d2 = b.value().day;
  if (*european) {
    d1 = std::min(d1, 30);
    d2 = std::min(d2, 30);
  } else {
    // The start is adjusted first because the next line tests the adjusted d1. From 31 January to
    // 31 March both days become 30 and the result is 60; from 15 January the end stays 31 and the
    // result is 76.
    if (d1 == 31 || is_last_of_february(a.value().year, a.value().month, d1)) d1 = 30;
    if (d2 == 31 && d1 >= 30) d2 = 30;
  }
  double days = static_cast<double>((b.value().year - a.value().year) * 360 +
                                    (b.value().month - a.value().month) * 30 + (d2 - d1));
  return finish_result(Value::number(days));
}

Value function_datedif(Args args, FunctionContext& context) {
  const bool date1904 = context.date1904();
  auto start = arg_day(args, 0, date1904);
  if (!start) return finish_result(start.error());
  auto end = arg_day(args, 1, date1904);
  if (!end) return finish_result(end.error());
  // Declared out here because the unit view may point into it and has to stay valid through the
  // call below.
  std::string storage;
  auto unit_read = arg_text_view(args, 2, storage);
  if (!unit_read) return finish_result(unit_read.error());
  return datedif_of_days(*start, *end, *unit_read, date1904);
}

// Works on values already read, so function_datedif and the lifted column form share it. The units
// rest on complete months: 15 March 2020 to 10 May 2023 is 38 months less 1, so 37, which gives Y
// 3 and YM 1.
Value datedif_of_days(int64_t start, int64_t end, std::string_view unit, bool date1904) {
  // The unit, ASCII case ignored, in at most two letters.
  char u[3] = {};
  // A longer unit leaves u blank, matches no name and ends in #NUM!.
  if (unit.size() <= 2) {
    for (size_t k = 0; k < unit.size(); ++k) {
      const char c = unit[k];
      u[k] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    }
  }
  // The length is compared as well, since strcmp stops at a zero byte and would take "Y" followed
  // by one for "Y".
  auto is = [&](const char* name) { return unit.size() == std::strlen(name) && std::strcmp(u, name) == 0; };
  if (end < start) return finish_result(CellError::Num);
  auto a = day_parts(date1904, start);
  if (!a) return finish_result(a.error());
  auto b = day_parts(date1904, end);
  if (!b) return finish_result(b.error());
  // A month counts only once the end reaches the start's day number. With end no earlier than
  // start the total cannot be negative, so the division and remainder below are plain.
  int64_t months = (b.value().year - a.value().year) * 12 + (b.value().month - a.value().month) -
                   (b.value().day < a.value().day ? 1 : 0);
  double result = 0;
  if (is("Y")) {
    result = static_cast<double>(months / 12);
  } else if (is("M")) {
    result = static_cast<double>(months);
  } else if (is("D")) {
    result = static_cast<double>(end - start);
  } else if (is("YM")) {
    result = static_cast<double>(months % 12);
  } else if (is("MD")) {
    int diff = b.value().day - a.value().day;
    // Borrows the length of the month before the end date: 15 March to 10 May gives -5 + 30 = 25.
    if (diff < 0) {
      int64_t prev_year = b.value().month == 1 ? b.value().year - 1 : b.value().year;
      int prev_month = b.value().month == 1 ? 12 : b.value().month - 1;
      // February of the end date's year decides, as the calendar does.
      diff += prev_month == 2 ? month_length(b.value().year, 2) : month_length(prev_year, prev_month);
    }
    result = diff;
  } else if (is("YD")) {
    // Picks the year of the latest anniversary not after the end: the end's own year, or the one
    // before if the anniversary is still to come.
    int64_t year = b.value().year - ((b.value().month < a.value().month ||
                                      (b.value().month == a.value().month && b.value().day < a.value().day))
                                         ? 1
                                         : 0);
    // A start on 29 February has its anniversary on 28 February in a common year.
    int day = std::min(a.value().day, month_length(year, a.value().month));
    auto anniversary = date_serial(date1904, year, a.value().month, day);
    if (!anniversary) return finish_result(CellError::Num);
    result = static_cast<double>(end) - *anniversary;
  } else {
    return finish_result(CellError::Num);
  }
  return finish_result(Value::number(result));
}

Value function_yearfrac(Args args, FunctionContext& context) {
  const bool date1904 = context.date1904();
  auto first = arg_day(args, 0, date1904);
  if (!first) return finish_result(first.error());
  auto second = arg_day(args, 1, date1904);
  if (!second) return finish_result(second.error());
  int64_t basis = 0;
  // An omitted or empty basis means 0.
  if (args.size() > 2 && !args[2].value.is_empty()) {
    auto b = arg_integer(args, 2);
    if (!b) return finish_result(b.error());
    if (*b < 0 || *b > 4) return finish_result(CellError::Num);
    basis = *b;
  }
  return yearfrac_of_days(*first, *second, basis, date1904);
}

Value yearfrac_of_days(int64_t first, int64_t second, int64_t basis, bool date1904) {
  // Ordering the days first makes the result the same whichever date comes first.
  const int64_t lo = std::min(first, second), hi = std::max(first, second);
  auto a = day_parts(date1904, lo);
  if (!a) return finish_result(a.error());
  auto b = day_parts(date1904, hi);
  if (!b) return finish_result(b.error());
  const int64_t y1 = a.value().year, y2 = b.value().year;
  int m1 = a.value().month, m2 = b.value().month, d1 = a.value().day, d2 = b.value().day;
  const double days = static_cast<double>(hi - lo);
  // Captures the day numbers by reference, so it must be called after the basis has adjusted d1
  // and d2.
  auto thirty_360 = [&] { return static_cast<double>((y2 - y1) * 360 + (m2 - m1) * 30 + (d2 - d1)) / 360; };

  double result = 0;
  // A basis outside 0 to 4 would fall through with result 0, so callers check the range
  // beforehand.
  switch (basis) {
    case 0:
      if (d1 == 31) {
        d1 = 30;
        if (d2 == 31) d2 = 30;
      } else if (d1 == 30 && d2 == 31) {
        // An end on the 31st becomes 30 only when the start is on the 30th or 31st. From 15
        // January to 31 March it stays 31, giving 76/360.
        d2 = 30;
      } else if (is_last_of_february(y1, m1, d1)) {
        d1 = 30;
        if (is_last_of_february(y2, m2, d2)) d2 = 30;
      }
      result = thirty_360();
      break;
    case 1: {
      double divisor = 365;
      // True for dates in consecutive years at most one year apart; these use a single year length
      // instead of an average.
      const bool within_year = y2 == y1 + 1 && (m1 > m2 || (m1 == m2 && d1 >= d2));
      if (y1 == y2 && is_leap_year(y1)) {
        divisor = 366;
      } else if (y1 == y2 || within_year) {
        // A 29 February inside the span makes the divisor 366: 1 July 2023 to 1 March 2024 is 244
        // days, and 244/366 is two thirds.
        bool leap_day = m2 == 2 && d2 == 29;
        for (int64_t y = y1; y <= y2 && !leap_day; ++y) {
          if (!is_leap_year(y)) continue;
          auto feb29 = date_serial(date1904, y, 2, 29);
          if (feb29 && *feb29 >= static_cast<double>(lo) && *feb29 <= static_cast<double>(hi))
            leap_day = true;
        }
        divisor = leap_day ? 366 : 365;
      } else {
        // Longer spans divide by the mean length of all calendar years touched: 2020 to 2023 has
        // 1461 days over 4 years, so 365.25.
        auto end_year = date_serial(date1904, y2 + 1, 1, 1);
        auto start_year = date_serial(date1904, y1, 1, 1);
        // date_serial can give nothing for a 1 January at the edge of the calendar, and the span's
        // own end then stands in.
        double end = end_year ? *end_year : static_cast<double>(hi + 1);
        double start = start_year ? *start_year : static_cast<double>(lo);
        divisor = (end - start) / static_cast<double>(y2 - y1 + 1);
      }
      result = days / divisor;
      break;
    }
    case 2:
      result = days / 360;
      break;
    case 3:
      result = days / 365;
      break;
    case 4:
      // Each end is cut to 30 on its own, whatever the other is, and February gets no special
      // treatment.
      d1 = std::min(d1, 30);
      d2 = std::min(d2, 30);
      result = thirty_360();
      break;
  }
  return finish_result(Value::number(result));
}

}  // namespace functions
