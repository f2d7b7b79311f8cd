// EDATE over a column of serial numbers: the months are read once, and each
// number is taken in place. Any other element goes through the function
// itself.

#include <cmath>

#include "functions/date/date_functions.h"
#include "functions/date/date_support.h"
#include "functions/lifted_kernels.h"
#include "functions/results.h"

namespace functions {

using core::Value;

std::optional<Value> lift_date_kernel(const FunctionSpec& spec, std::span<const FunctionArg> args,
                                      size_t position, const core::Array& array, FunctionContext& context) {
  if (spec.implementation == function_edate && position == 0) {
    auto months = arg_integer(args, 1);
    if (!months) return std::nullopt;
    const bool date1904 = context.date1904();
    return lift_each(spec, args, position, array, context,
                     [&](const Value& element, std::vector<Value>& out) {
                       if (!element.is_number()) return false;
                       // As a serial argument reads a number.
                       const double x = element.as_number();
                       if (!(x >= 0 && x < kSerialBound)) {
                         out.push_back(finish_result(core::CellError::Num));
                       } else {
                         out.push_back(edate_of_day(static_cast<int64_t>(std::floor(x)), *months, date1904));
                       }
                       return true;
                     });
  }
  return std::nullopt;
}

}  // namespace functions
