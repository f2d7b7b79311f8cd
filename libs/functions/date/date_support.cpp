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

core::CellResult<core::DateTimeParts> day_parts(bool date1904, int64_t day) {
  auto parts = core::serial_to_datetime(date1904, static_cast<double>(day));
  if (!parts) return CellError::Num;
  return *parts;
}

int month_length(int64_t year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && is_leap_year(year)) return 29;
  return kDays[(month - 1) % 12];
}

}  // namespace functions
