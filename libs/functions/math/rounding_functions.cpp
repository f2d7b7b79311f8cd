/*
 * Rounds numbers to a digit count or to a multiple. The three digit-based functions share
 * round_with_digits, which reads the number, then the digit count, and applies the rounding rule
 * passed in. round_directed does the work for up and down, and MROUND rounds a quotient and scales
 * it back.
 */
#include "functions/math/rounding_functions.h"

#include <algorithm>
#include <cmath>

#include "functions/math/round15.h"
#include "functions/results.h"
#include "functions/rounding.h"

namespace functions {
namespace {

using core::CellError;

// A digit count: truncated toward zero and clamped to -400..400, beyond
// which no double has digits left to keep or cut.
core::CellResult<int32_t> digits_arg(Args args, size_t i) {
  auto number = arg_number_or(args, i, 0);
  if (!number) return number.error();
  double d = std::trunc(*number);
  // std::clamp lets NaN through, and converting NaN to an integer is undefined.
  if (std::isnan(d)) return 0;
  return static_cast<int32_t>(std::clamp(d, -400.0, 400.0));
}

template <class Round>
core::Value round_with_digits(Args args, Round round) {
  auto number = arg_number(args, 0);
  if (!number) return finish_result(number.error());
  auto digits = digits_arg(args, 1);
  if (!digits) return finish_result(digits.error());
  return finish_result(core::Value::number(round(*number, *digits)));
}

}  // namespace

// Works on the magnitude and restores the sign at the end, so up means away from zero and down
// means toward it: -2.341 at 2 digits gives -2.35 up and -2.34 down.
double round_directed(double number, int32_t digits, bool up) {
  if (number == 0 || !std::isfinite(number)) return number;
  const double a = round15(std::fabs(number));
  double result;
  if (digits >= 0) {
    const double p = std::pow(10.0, digits);
    const double s = a * p;
    // Beyond 1e17 a double has no fractional digits left to cut.
    if (!(s < 1e17)) return number;
    // 1.1 * 100 is stored as 110.00000000000001, which std::ceil alone would lift to 111; rounding
    // the product first keeps it at 110.
    const double t = up ? std::ceil(round15(s)) : std::floor(round15(s));
    result = round15(t / p);
  } else {
    const double p = std::pow(10.0, -digits);
    const double s = a / p;
    if (!(s < 1e17)) return number;
    const double t = round15(s);
    if (up) {
      result = p * std::ceil(t);
    } else {
      const double whole = std::floor(t);
      // At -400 digits p is infinite, and multiplying it by 0 would give NaN.
      result = whole == 0 ? 0.0 : p * whole;
    }
  }
  return std::copysign(result, number);
}

core::Value function_round(Args args, FunctionContext&) {
  return round_with_digits(args, [](double x, int32_t d) { return round_to_digits(x, d); });
}

core::Value function_roundup(Args args, FunctionContext&) {
  return round_with_digits(args, [](double x, int32_t d) { return round_directed(x, d, true); });
}

core::Value function_rounddown(Args args, FunctionContext&) {
  return round_with_digits(args, [](double x, int32_t d) { return round_directed(x, d, false); });
}

core::Value function_mround(Args args, FunctionContext&) {
  auto number = arg_number(args, 0);
  if (!number) return finish_result(number.error());
  auto multiple = arg_number(args, 1);
  if (!multiple) return finish_result(multiple.error());
  const double n = *number, m = *multiple;
  if (n == 0 || m == 0) return core::Value::number(0);
  // Zeros have been answered above, so this compares true signs: 5 with multiple -2 is #NUM!.
  if ((n > 0) != (m > 0)) return finish_result(CellError::Num);
  // For 10 and 3 the quotient 3.33 rounds to 3, giving 9.
  return finish_result(core::Value::number(round15(round_to_digits(n / m, 0) * m)));
}

}  // namespace functions
