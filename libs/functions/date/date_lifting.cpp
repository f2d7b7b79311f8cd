// EDATE, DATEDIF and YEARFRAC over a column of serial numbers: the other
// arguments are read once, and each number is taken in place. Any other
// element goes through the function itself.

#include <cmath>
#include <string>

#include "functions/date/date_functions.h"
#include "functions/date/date_support.h"
#include "functions/lifted_kernels.h"
#include "functions/results.h"
#include "functions/text/text_support.h"

namespace functions {

using core::Value;

namespace {

// `on_day(day)` gives the result for a number element, read as a serial
// argument reads a number.
template <class OnDay>
Value over_days(const FunctionSpec& spec, std::span<const FunctionArg> args, size_t position,
                const core::Array& array, FunctionContext& context, OnDay&& on_day) {
  return lift_each(spec, args, position, array, context, [&](const Value& element, std::vector<Value>& out) {
    if (!element.is_number()) return false;
    const double x = element.as_number();
    if (!(x >= 0 && x < kSerialBound)) {
      out.push_back(finish_result(core::CellError::Num));
    } else {
      out.push_back(on_day(static_cast<int64_t>(std::floor(x))));
    }
    return true;
  });
}

}  // namespace

std::optional<Value> lift_date_kernel(const FunctionSpec& spec, std::span<const FunctionArg> args,
                                      size_t position, const core::Array& array, FunctionContext& context) {
  if (position != 0) return std::nullopt;
  const Implementation f = spec.implementation;
  const bool date1904 = context.date1904();
  if (f == function_edate) {
    auto months = arg_integer(args, 1);
    if (!months) return std::nullopt;
    return over_days(spec, args, position, array, context,
                     [&](int64_t day) { return edate_of_day(day, *months, date1904); });
  }
  if (f == function_datedif && args.size() == 3) {
    auto end = arg_day(args, 1, date1904);
    std::string storage;
    auto unit = arg_text_view(args, 2, storage);
    if (!end || !unit) return std::nullopt;
    return over_days(spec, args, position, array, context,
                     [&](int64_t day) { return datedif_of_days(day, *end, *unit, date1904); });
  }
  if (f == function_yearfrac && (args.size() == 2 || args.size() == 3)) {
    auto second = arg_day(args, 1, date1904);
    if (!second) return std::nullopt;
    int64_t basis = 0;
    if (args.size() > 2 && !args[2].value.is_empty()) {
      auto b = arg_integer(args, 2);
      if (!b || *b < 0 || *b > 4) return std::nullopt;
      basis = *b;
    }
    return over_days(spec, args, position, array, context,
                     [&](int64_t day) { return yearfrac_of_days(day, *second, basis, date1904); });
  }
  return std::nullopt;
}

}  // namespace functions
