// The date and time rows.

#include <cstdint>
#include <iterator>
#include <vector>

#include "functions/date/date_functions.h"
#include "functions/function_entry.h"
#include "functions/module_tables.h"
#include "functions/table_arg_kinds.h"

namespace functions {
namespace date_rows {

using enum FunctionCategory;

// name, kinds, signature, description, min, max, implementation, category, flags
constexpr FunctionSpec kRows[] = {
    {"DATE", kKinds1, "DATE(year, month, day)", "Builds a date serial number from a year, month and day.", 3,
     3, function_date, DateTime, 0},
    {"TIME", kKinds1, "TIME(hour, minute, second)",
     "Builds a time (a fraction of a day) from hours, minutes and seconds.", 3, 3, function_time, DateTime,
     0},
    {"YEAR", kKinds1, "YEAR(serial_number)", "Returns the year of a date.", 1, 1, function_year, DateTime, 0},
    {"MONTH", kKinds1, "MONTH(serial_number)", "Returns the month (1-12) of a date.", 1, 1, function_month,
     DateTime, 0},
    {"DAY", kKinds1, "DAY(serial_number)", "Returns the day of the month of a date.", 1, 1, function_day,
     DateTime, 0},
    {"HOUR", kKinds1, "HOUR(serial_number)", "Returns the hour (0-23) of a time.", 1, 1, function_hour,
     DateTime, 0},
    {"MINUTE", kKinds1, "MINUTE(serial_number)", "Returns the minute (0-59) of a time.", 1, 1,
     function_minute, DateTime, 0},
    {"SECOND", kKinds1, "SECOND(serial_number)", "Returns the second (0-59) of a time.", 1, 1,
     function_second, DateTime, 0},
    {"NOW", kKinds1, "NOW()", "Returns the current date and time.", 0, 0, function_now, DateTime,
     kFlagVolatile},
    {"TODAY", kKinds1, "TODAY()", "Returns the current date.", 0, 0, function_today, DateTime, kFlagVolatile},
    {"WEEKDAY", kKinds1, "WEEKDAY(serial_number, [return_type])",
     "Returns the day of the week of a date as a number.", 1, 2, function_weekday, DateTime, 0},
    {"WEEKNUM", kKinds1, "WEEKNUM(serial_number, [return_type])",
     "Returns the week number of a date within its year.", 1, 2, function_weeknum, DateTime, 0},
    {"ISOWEEKNUM", kKinds1, "ISOWEEKNUM(date)", "Returns the ISO 8601 week number of a date.", 1, 1,
     function_isoweeknum, DateTime, 0},
    {"EDATE", kKinds1, "EDATE(start_date, months)",
     "Returns the date a number of months before or after a date.", 2, 2, function_edate, DateTime, 0},
    {"EOMONTH", kKinds1, "EOMONTH(start_date, months)",
     "Returns the last day of the month a number of months away.", 2, 2, function_eomonth, DateTime, 0},
    {"DATEDIF", kKinds1, "DATEDIF(start_date, end_date, unit)",
     "Counts whole years, months or days between two dates. unit: Y, M, D, MD, YM or YD.", 3, 3,
     function_datedif, DateTime, 0},
    {"DATEVALUE", kKinds1, "DATEVALUE(date_text)",
     "Converts a date written as text into a date serial number.", 1, 1, function_datevalue, DateTime, 0},
    {"TIMEVALUE", kKinds1, "TIMEVALUE(time_text)",
     "Converts a time written as text into a fraction of a day.", 1, 1, function_timevalue, DateTime, 0},
    {"DAYS", kKinds1, "DAYS(end_date, start_date)", "Returns the number of days between two dates.", 2, 2,
     function_days, DateTime, 0},
    {"DAYS360", kKinds1, "DAYS360(start_date, end_date, [method])",
     "Counts days between two dates on a 360-day year (US or European method).", 2, 3, function_days360,
     DateTime, 0},
    {"NETWORKDAYS", kKinds110, "NETWORKDAYS(start_date, end_date, [holidays])",
     "Counts working days (Monday to Friday) between two dates, excluding holidays.", 2, 3,
     function_networkdays, DateTime, kFlagRangeViews},
    {"NETWORKDAYS.INTL", kKinds1110, "NETWORKDAYS.INTL(start_date, end_date, [weekend], [holidays])",
     "Counts working days between two dates with a custom weekend, excluding holidays.", 2, 4,
     function_networkdays_intl, DateTime, kFlagRangeViews},
    {"WORKDAY", kKinds110, "WORKDAY(start_date, days, [holidays])",
     "Returns the date a number of working days before or after a date.", 2, 3, function_workday, DateTime,
     kFlagRangeViews},
    {"WORKDAY.INTL", kKinds1110, "WORKDAY.INTL(start_date, days, [weekend], [holidays])",
     "Returns the date a number of working days away with a custom weekend.", 2, 4, function_workday_intl,
     DateTime, kFlagRangeViews},
    {"YEARFRAC", kKinds1, "YEARFRAC(start_date, end_date, [basis])",
     "Returns the fraction of a year between two dates under a day-count basis.", 2, 3, function_yearfrac,
     DateTime, 0},
};

}  // namespace date_rows

// Every call builds a new vector that the caller owns, with the rows in table order. The rows are
// filled by position, so min and max sit side by side as plain integers and a swapped pair would
// still compile. Those bounds have to agree with the argument indexes the implementations use:
// NETWORKDAYS accepts 2 to 3 arguments and looks for holidays at index 2, so with two arguments
// prepared_holidays hands back its empty list. WORKDAY.INTL accepts up to 4, because its weekend
// is at index 2 and its holidays at index 3.
std::vector<FunctionSpec> date_function_specs() {
  // The length comes from the array itself, so a row added to kRows is returned without a count to
  // update. The braces hold two pointers to rows, and a pointer does not convert to a
  // FunctionSpec, so they select the iterator-range constructor and not a list of two elements.
  // The table is constexpr, hence its rows are copied and stay intact for the next call. The four
  // rows with kFlagRangeViews are the ones whose code goes through prepared_holidays, which reads
  // a holiday argument in place when it has a view; a new function that relies on arg.view needs
  // the same flag.
  return {std::begin(date_rows::kRows), std::end(date_rows::kRows)};
}

}  // namespace functions
