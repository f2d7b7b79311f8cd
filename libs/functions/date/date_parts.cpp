// DATE, TIME, the extractors, NOW, TODAY, WEEKDAY, WEEKNUM, ISOWEEKNUM,
// DATEVALUE and TIMEVALUE.

#include <cmath>

#include "core/number_locale.h"
#include "core/typed_input.h"
#include "functions/date/date_functions.h"
#include "functions/date/date_support.h"
#include "functions/results.h"

namespace functions {

using core::CellError;
using core::Value;

namespace {

// The whole days between the two systems' epochs.
constexpr double kEpochGap1904 = 1462;

// The seconds of the day of a serial, rounded; 86400 reads as midnight.
core::CellResult<int64_t> seconds_of_day(Args args) {
  auto x = arg_serial(args, 0, false);
  if (!x) return x.error();
  // Subtracting the floor leaves a fraction from 0 up to 1 even for a negative serial.
  double s = std::round((*x - std::floor(*x)) * 86400);
  // Without this, 0.999999 would round to 86400 seconds and the hour would read 24. Hour, minute
  // and second all start from this one rounded count, so they carry over together.
  if (s > 86399) s = 0;
  return static_cast<int64_t>(s);
}

// Which part of a date an extractor returns.
enum class DatePart { Year, Month, Day };

// Reads the serial as a whole day, so a time of day does not affect the part returned.
Value extract(Args args, FunctionContext& context, DatePart part) {
  const bool date1904 = context.date1904();
  auto day = arg_day(args, 0, date1904);
  if (!day) return finish_result(day.error());
  auto parts = day_parts(context.date1904(), *day);
  if (!parts) return finish_result(parts.error());
  switch (part) {
    case DatePart::Year:
      return Value::number(static_cast<double>(parts.value().year));
    case DatePart::Month:
      return Value::number(parts.value().month);
    case DatePart::Day:
      break;
  }
  return Value::number(parts.value().day);
}

// A week belongs to the year that holds its Thursday, so the count runs from that year's 1
// January. Friday 1 January 2021 has its Thursday on 31 December 2020, 365 days into 2020, which
// gives floor(365 / 7) + 1 = 53.
core::CellResult<double> iso_week(int64_t day, bool date1904) {
  int d = weekday_of(day, date1904);
  // weekday_of gives 0 for Sunday, which has to be 7 here to close the week that began on Monday.
  int64_t iso = d == 0 ? 7 : d;
  int64_t thursday = day - iso + 4;
  if (thursday <= 0) {
    // The week's Thursday falls in 1899, which has no serials: the week is
    // one of that year's, counted from its 1 January, 365 days before serial 1.
    // The 1904 system has no serial for 1 January 1900 either.
    if (date1904) return CellError::Num;
    // A Thursday at -2 lies 362 days after this origin, so the week is 52.
    constexpr int64_t kJanuary1899 = 1 - 365;
    return std::floor(static_cast<double>(thursday - kJanuary1899) / 7) + 1;
  }
  auto parts = day_parts(date1904, thursday);
  if (!parts) return parts.error();
  auto jan1 = date_serial(date1904, parts.value().year, 1, 1);
  if (!jan1) return CellError::Num;
  return std::floor((static_cast<double>(thursday) - *jan1) / 7) + 1;
}

// A date or time typed as text: the value and the letters of its implied
// format, or #VALUE!.
core::CellResult<core::ParsedInput> typed_date_or_time(Args args, FunctionContext& context) {
  if (args.empty()) return CellError::Value;
  const Value& v = scalar_of(args[0].value);
  if (v.is_error()) return v.as_error();
  // Only text is accepted; a number is #VALUE! even if it would be a valid serial.
  if (!v.is_text()) return CellError::Value;
  core::ParsedInput parsed = core::parse_input(v.as_text(), context.date1904(), core::default_locale());
  if (!parsed.value.is_number()) return CellError::Value;
  if (parsed.format == "mm:ss.0") return CellError::Value;
  // The letter m is not enough, since it can stand for months or minutes. A day, year or hour
  // letter is needed to accept the format as a date or time.
  if (parsed.format.find_first_of("dhyDHY") == std::string_view::npos) return CellError::Value;
  return parsed;
}

}  // namespace

Value function_date(Args args, FunctionContext& context) {
  auto year = arg_integer(args, 0);
  if (!year) return finish_result(year.error());
  auto month = arg_integer(args, 1);
  if (!month) return finish_result(month.error());
  auto day = arg_integer(args, 2);
  if (!day) return finish_result(day.error());
  // Month and day may be negative or beyond the calendar; only sizes past these bounds are refused
  // before date_serial gets them.
  if (*year < 0 || *year > 9999 || std::abs(*month) > 1'000'000 || std::abs(*day) > 100'000'000) {
    return finish_result(CellError::Num);
  }
  auto serial = date_serial(context.date1904(), *year, *month, *day);
  if (!serial) return finish_result(CellError::Num);
  return Value::number(*serial);
}

Value function_time(Args args, FunctionContext&) {
  double parts[3];
  for (size_t i = 0; i < 3; ++i) {
    auto x = arg_number(args, i);
    if (!x) return finish_result(x.error());
    // Each part loses its fraction before the sum, so 1.5 hours counts as 1 hour and not 90
    // minutes.
    parts[i] = std::trunc(*x);
  }
  // Everything stays in doubles: TIME(-1E+300, 0, 0) never reaches a cast.
  if (parts[0] > 32767 || parts[1] > 32767 || parts[2] > 32767) return finish_result(CellError::Num);
  double t = parts[0] * 3600 + parts[1] * 60 + parts[2];
  // Only the total must not be negative: TIME(1, -30, 0) is 1800 seconds and valid, while TIME(0,
  // -30, 0) is #NUM!.
  if (t < 0) return finish_result(CellError::Num);
  // Whole days are dropped: 25 hours is 90000 seconds, which leaves 3600 and gives 1/24.
  return finish_result(Value::number(std::fmod(t, 86400) / 86400));
}

Value function_year(Args args, FunctionContext& context) { return extract(args, context, DatePart::Year); }
Value function_month(Args args, FunctionContext& context) { return extract(args, context, DatePart::Month); }
Value function_day(Args args, FunctionContext& context) { return extract(args, context, DatePart::Day); }

Value function_hour(Args args, FunctionContext&) {
  auto s = seconds_of_day(args);
  if (!s) return finish_result(s.error());
  return Value::number(static_cast<double>(*s / 3600));
}

Value function_minute(Args args, FunctionContext&) {
  auto s = seconds_of_day(args);
  if (!s) return finish_result(s.error());
  // 13:45:30 is 49530 seconds, or 825 whole minutes, and 825 % 60 is 45.
  return Value::number(static_cast<double>((*s / 60) % 60));
}

Value function_second(Args args, FunctionContext&) {
  auto s = seconds_of_day(args);
  if (!s) return finish_result(s.error());
  return Value::number(static_cast<double>(*s % 60));
}

Value function_now(Args, FunctionContext& context) {
  // The context's clock is shifted by the epoch gap when the workbook counts from 1904.
  double now = context.now() - (context.date1904() ? kEpochGap1904 : 0);
  return finish_result(Value::number(now));
}

Value function_today(Args, FunctionContext& context) {
  double now = context.now() - (context.date1904() ? kEpochGap1904 : 0);
  return finish_result(Value::number(std::floor(now)));
}

Value function_weekday(Args args, FunctionContext& context) {
  const bool date1904 = context.date1904();
  auto day = arg_day(args, 0, date1904);
  if (!day) return finish_result(day.error());
  // A missing type means 1, the week that starts on Sunday.
  auto type = arg_integer_or(args, 1, 1);
  if (!type) return finish_result(type.error());
  const int64_t d = weekday_of(*day, context.date1904());
  switch (*type) {
    case 1:
    case 17:
      return Value::number(static_cast<double>(d + 1));
    case 2:
    case 11:
      return Value::number(static_cast<double>(d == 0 ? 7 : d));
    case 3:
      // The one numbering that starts at 0: Monday is 0 and Sunday 6.
      return Value::number(static_cast<double>(d == 0 ? 6 : d - 1));
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
      // Type 12 starts the week on Tuesday, and each later type one day later. Adding 7 repairs
      // the negative remainder: Monday with type 12 gives -1, then 6, so day 7.
      return Value::number(static_cast<double>(((d - *type + 10) % 7 + 7) % 7 + 1));
    default:
      break;
  }
  return finish_result(CellError::Num);
}

Value function_weeknum(Args args, FunctionContext& context) {
  const bool date1904 = context.date1904();
  auto day = arg_day(args, 0, date1904);
  if (!day) return finish_result(day.error());
  auto type = arg_integer_or(args, 1, 1);
  if (!type) return finish_result(type.error());
  // Type 21 asks for the ISO week, the same count ISOWEEKNUM gives, and needs none of the steps
  // below.
  if (*type == 21) return finish_result(iso_week(*day, date1904));
  // Chosen so that k plus the weekday of the week's first day is a multiple of 7: Monday, weekday
  // 1, pairs with 6.
  int64_t k = 0;
  if (*type == 1 || *type == 17) {
    k = 7;
  } else if (*type == 2 || *type == 11) {
    k = 6;
  } else if (*type >= 12 && *type <= 16) {
    k = 17 - *type;
  } else {
    return finish_result(CellError::Num);
  }
  auto parts = day_parts(date1904, *day);
  if (!parts) return finish_result(parts.error());
  auto jan1 = date_serial(date1904, parts.value().year, 1, 1);
  if (!jan1) return finish_result(CellError::Num);
  const int64_t j = static_cast<int64_t>(*jan1);
  // The days of week 1 that fall before 1 January. If that is a Wednesday and weeks start on
  // Sunday, offset is 3, so 4 January gives 6 / 7 and week 1, and 5 January gives 7 / 7 and week
  // 2.
  const int64_t offset = (k + weekday_of(j, date1904)) % 7;
  return Value::number(std::floor(static_cast<double>(*day - j + offset) / 7) + 1);
}

Value function_isoweeknum(Args args, FunctionContext& context) {
  const bool date1904 = context.date1904();
  auto day = arg_day(args, 0, date1904);
  if (!day) return finish_result(day.error());
  return finish_result(iso_week(*day, context.date1904()));
}

Value function_datevalue(Args args, FunctionContext& context) {
  auto parsed = typed_date_or_time(args, context);
  if (!parsed) return finish_result(parsed.error());
  // An hour letter got the text past typed_date_or_time, but a time alone has no date to return
  // and is #VALUE!.
  if (parsed.value().format.find_first_of("dyDY") == std::string_view::npos)
    return finish_result(CellError::Value);
  // Drops any time typed along with the date.
  return finish_result(Value::number(std::floor(parsed.value().value.as_number())));
}

Value function_timevalue(Args args, FunctionContext& context) {
  auto parsed = typed_date_or_time(args, context);
  if (!parsed) return finish_result(parsed.error());
  double x = parsed.value().value.as_number();
  // Keeps only the part of the day, so a date typed without a time gives 0.
  return finish_result(Value::number(x - std::floor(x)));
}

}  // namespace functions
