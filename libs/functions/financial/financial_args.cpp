/*
 * Turns single worksheet arguments into checked values for the financial functions. A reader
 * fetches its number through arg_number or arg_number_or, hands a read error back unchanged and
 * answers #NUM! for a number outside its range. The readers share no state, so the order of the
 * caller's calls decides which error is reported.
 */
#include "functions/financial/financial_args.h"

#include <cmath>

namespace functions {

using core::CellError;

core::CellResult<DayCountBasis> read_basis(Args args, size_t i) {
  if (i >= args.size()) return DayCountBasis::Us30_360;
  auto read = arg_number_or(args, i, 0);
  if (!read) return read.error();
  const double b = std::trunc(*read);
  // The negated range refuses a NaN too; 4.9 truncates to 4 and passes.
  if (!(b >= 0 && b <= 4)) return CellError::Num;
  return static_cast<DayCountBasis>(static_cast<int>(b));
}

core::CellResult<int> read_frequency(Args args, size_t i) {
  auto read = arg_number(args, i);
  if (!read) return read.error();
  const double f = std::trunc(*read);
  if (f != 1 && f != 2 && f != 4) return CellError::Num;
  return static_cast<int>(f);
}

core::CellResult<int64_t> read_date(Args args, size_t i) {
  auto read = arg_number(args, i);
  if (!read) return read.error();
  const double d = std::trunc(*read);
  if (!(d >= 0 && d <= kMaxFinancialDate)) return CellError::Num;
  return static_cast<int64_t>(d);
}

core::CellResult<double> read_timing(Args args, size_t i) {
  auto read = arg_number_or(args, i, 0);
  if (!read) return read.error();
  // Without truncation 0.3 counts as 1.
  return *read != 0 ? 1.0 : 0.0;
}

core::CellResult<double> read_number_not_logical_cell(Args args, size_t i) {
  if (i < args.size() && args[i].from_reference && scalar_of(args[i].value).is_bool())
    return core::CellError::Value;
  return arg_number(args, i);
}

}  // namespace functions
