/*
 * Computes circular and hyperbolic functions, their inverses and reciprocals, and angle
 * conversions. Direct circular functions and their reciprocals go through angle_function, which
 * refuses huge angles, and reciprocal hyperbolic ones go through hyperbolic_reciprocal, which has
 * no such limit. The rest call apply_to_number themselves, apart from ATAN2, which reads its two
 * arguments in turn. Inverses with a limited domain test it first and answer #NUM! outside it.
 */
#include "functions/math/trigonometry.h"

#include <cmath>

#include "functions/math/apply_to_number.h"
#include "functions/numeric_constants.h"
#include "functions/results.h"

namespace functions {
namespace {

using core::CellError;
using core::Value;

constexpr double kHalfPi = 1.5707963267948966;
// From this magnitude on, a double holds too few fractional bits for an
// angle to mean anything.
constexpr double kAngleLimit = 134217728.0;  // 2^27

// A function of an angle, refused at the angle limit; `pole_at_zero` gives
// #DIV/0! for 0, where the reciprocal has its pole.
template <class F>
Value angle_function(Args args, bool pole_at_zero, F f) {
  return apply_to_number(args, [&](double x) {
    // Both signs are covered by the magnitude, and the test comes before f runs, so the library is
    // not asked to reduce such an angle.
    if (std::fabs(x) >= kAngleLimit) return Value::error(CellError::Num);
    if (pole_at_zero && x == 0) return Value::error(CellError::Div0);
    return Value::number(f(x));
  });
}

// A reciprocal hyperbolic function: not periodic, so any magnitude has a
// meaning (COTH tends to ±1, CSCH and SECH to 0); only 0 can be a pole.
template <class F>
Value hyperbolic_reciprocal(Args args, bool pole_at_zero, F f) {
  return apply_to_number(args, [&](double x) {
    if (pole_at_zero && x == 0) return Value::error(CellError::Div0);
    return Value::number(f(x));
  });
}

}  // namespace

Value function_sin(Args args, FunctionContext&) {
  return angle_function(args, false, [](double x) { return std::sin(x); });
}
Value function_cos(Args args, FunctionContext&) {
  return angle_function(args, false, [](double x) { return std::cos(x); });
}
Value function_tan(Args args, FunctionContext&) {
  return angle_function(args, false, [](double x) { return std::tan(x); });
}
Value function_cot(Args args, FunctionContext&) {
  return angle_function(args, true, [](double x) { return 1 / std::tan(x); });
}
Value function_csc(Args args, FunctionContext&) {
  return angle_function(args, true, [](double x) { return 1 / std::sin(x); });
}
// No pole at zero, as the cosine of 0 is 1. The poles lie at odd multiples of pi/2, which no
// double holds exactly, so they get no test of their own.
Value function_sec(Args args, FunctionContext&) {
  return angle_function(args, false, [](double x) { return 1 / std::cos(x); });
}
Value function_coth(Args args, FunctionContext&) {
  return hyperbolic_reciprocal(args, true, [](double x) { return 1 / std::tanh(x); });
}
Value function_csch(Args args, FunctionContext&) {
  return hyperbolic_reciprocal(args, true, [](double x) { return 1 / std::sinh(x); });
}
// The hyperbolic cosine is at least 1 for real input, so the division has no pole and 0 gives 1.
Value function_sech(Args args, FunctionContext&) {
  return hyperbolic_reciprocal(args, false, [](double x) { return 1 / std::cosh(x); });
}

Value function_asin(Args args, FunctionContext&) {
  return apply_to_number(args, [](double x) {
    return std::fabs(x) > 1 ? Value::error(CellError::Num) : Value::number(std::asin(x));
  });
}
Value function_acos(Args args, FunctionContext&) {
  return apply_to_number(args, [](double x) {
    return std::fabs(x) > 1 ? Value::error(CellError::Num) : Value::number(std::acos(x));
  });
}
Value function_atan(Args args, FunctionContext&) {
  return apply_to_number(args, [](double x) { return Value::number(std::atan(x)); });
}
// Subtracting from pi/2 keeps results between 0 and pi and continuous through 0: -1 gives about
// 2.356, where the arctangent of 1/x would give -0.785 and fail to cover 0.
Value function_acot(Args args, FunctionContext&) {
  return apply_to_number(args, [](double x) { return Value::number(kHalfPi - std::atan(x)); });
}

Value function_atan2(Args args, FunctionContext&) {
  auto x = arg_number(args, 0);
  if (!x) return finish_result(x.error());
  auto y = arg_number(args, 1);
  if (!y) return finish_result(y.error());
  // std::atan2 would return a number for the origin, which has no direction, so the error must be
  // raised here.
  if (*x == 0 && *y == 0) return finish_result(CellError::Div0);
  // The worksheet order is x then y, but the library takes y first. Arguments 0 and 1 therefore
  // give pi/2; swapping them would give 0.
  return finish_result(Value::number(std::atan2(*y, *x)));
}

Value function_sinh(Args args, FunctionContext&) {
  return apply_to_number(args, [](double x) { return Value::number(std::sinh(x)); });
}
Value function_cosh(Args args, FunctionContext&) {
  return apply_to_number(args, [](double x) { return Value::number(std::cosh(x)); });
}
Value function_tanh(Args args, FunctionContext&) {
  return apply_to_number(args, [](double x) { return Value::number(std::tanh(x)); });
}
Value function_asinh(Args args, FunctionContext&) {
  return apply_to_number(args, [](double x) { return Value::number(std::asinh(x)); });
}
Value function_acosh(Args args, FunctionContext&) {
  return apply_to_number(
      args, [](double x) { return x < 1 ? Value::error(CellError::Num) : Value::number(std::acosh(x)); });
}
Value function_atanh(Args args, FunctionContext&) {
  return apply_to_number(args, [](double x) {
    // The ends are excluded too, since the result is infinite at 1 and -1.
    return std::fabs(x) >= 1 ? Value::error(CellError::Num)
                             : Value::number(0.5 * std::log1p(2 * x / (1 - x)));
  });
}
Value function_acoth(Args args, FunctionContext&) {
  return apply_to_number(args, [](double x) {
    // The domain is the outside of ATANH's, ends excluded. There the quotient is positive for
    // either sign: 2 gives 3, and -2 gives 1/3, so the results are about 0.549 and -0.549.
    return std::fabs(x) <= 1 ? Value::error(CellError::Num)
                             : Value::number(0.5 * std::log((1 + x) / (x - 1)));
  });
}

Value function_degrees(Args args, FunctionContext&) {
  return apply_to_number(args, [](double x) { return Value::number(x * 180 / kPi); });
}
Value function_radians(Args args, FunctionContext&) {
  return apply_to_number(args, [](double x) { return Value::number(x * kPi / 180); });
}

}  // namespace functions
