#pragma once

// The date and time functions the date rows point at.

#include <cstdint>
#include <string_view>

#include "core/value.h"
#include "functions/args.h"
#include "functions/function_context.h"

namespace functions {

// Building and taking apart dates and times.
core::Value function_date(Args args, FunctionContext& context);
core::Value function_time(Args args, FunctionContext& context);
core::Value function_year(Args args, FunctionContext& context);
core::Value function_month(Args args, FunctionContext& context);
core::Value function_day(Args args, FunctionContext& context);
core::Value function_hour(Args args, FunctionContext& context);
core::Value function_minute(Args args, FunctionContext& context);
core::Value function_second(Args args, FunctionContext& context);
core::Value function_now(Args args, FunctionContext& context);
core::Value function_today(Args args, FunctionContext& context);
core::Value function_weekday(Args args, FunctionContext& context);
core::Value function_weeknum(Args args, FunctionContext& context);
core::Value function_isoweeknum(Args args, FunctionContext& context);
core::Value function_datevalue(Args args, FunctionContext& context);
core::Value function_timevalue(Args args, FunctionContext& context);

// Month arithmetic and day counts.
core::Value function_edate(Args args, FunctionContext& context);
// EDATE of a whole day already read, for its lifted form.
core::Value edate_of_day(int64_t day, int64_t months, bool date1904);
// DATEDIF and YEARFRAC of two day numbers (whole serials in range) and a
// unit or basis already read, as the functions give them.
core::Value datedif_of_days(int64_t start, int64_t end, std::string_view unit, bool date1904);
core::Value yearfrac_of_days(int64_t first, int64_t second, int64_t basis, bool date1904);
core::Value function_eomonth(Args args, FunctionContext& context);
core::Value function_days(Args args, FunctionContext& context);
core::Value function_days360(Args args, FunctionContext& context);
core::Value function_datedif(Args args, FunctionContext& context);
core::Value function_yearfrac(Args args, FunctionContext& context);

// Working days.
core::Value function_networkdays(Args args, FunctionContext& context);
core::Value function_networkdays_intl(Args args, FunctionContext& context);
core::Value function_workday(Args args, FunctionContext& context);
core::Value function_workday_intl(Args args, FunctionContext& context);

}  // namespace functions
