/*
 * Evaluates roots, exponentials, logarithms, powers and random draws over worksheet arguments. The
 * one-argument functions pass a lambda to apply_to_number, while those with two read them in order
 * and return the first error they meet. Inputs outside a function's domain are turned into an
 * error value before the maths library is called, so the caller sees a chosen error instead of a
 * NaN or infinity. The random functions take their draw from the context.
 */
#include "functions/math/powers_logs.h"

#include <algorithm>
#include <cmath>

#include "functions/math/apply_to_number.h"
#include "functions/numeric_constants.h"
#include "functions/results.h"

namespace functions {
namespace {

using core::CellError;
using core::Value;

}  // namespace

Value function_sqrt(Args args, FunctionContext&) {
  return apply_to_number(
      args, [](double x) { return x < 0 ? Value::error(CellError::Num) : Value::number(std::sqrt(x)); });
}

Value function_sqrtpi(Args args, FunctionContext&) {
  return apply_to_number(args, [](double x) {
    return x < 0 ? Value::error(CellError::Num) : Value::number(std::sqrt(x * kPi));
  });
}

Value function_exp(Args args, FunctionContext&) {
  return apply_to_number(args, [](double x) { return Value::number(std::exp(x)); });
}

Value function_ln(Args args, FunctionContext&) {
  return apply_to_number(
      args, [](double x) { return x <= 0 ? Value::error(CellError::Num) : Value::number(std::log(x)); });
}

Value function_log10(Args args, FunctionContext&) {
  return apply_to_number(
      args, [](double x) { return x <= 0 ? Value::error(CellError::Num) : Value::number(std::log10(x)); });
}

Value function_log(Args args, FunctionContext&) {
  auto x = arg_number(args, 0);
  if (!x) return finish_result(x.error());
  double base = 10;
  if (arg_given(args, 1)) {
    auto b = arg_number(args, 1);
    if (!b) return finish_result(b.error());
    base = *b;
  }
  if (*x <= 0 || base <= 0) return finish_result(CellError::Num);
  // The logarithm of 1 is 0, which would be the divisor below. The sign check comes first, so
  // LOG(-5, 1) is #NUM! and LOG(5, 1) is #DIV/0!.
  if (base == 1) return finish_result(CellError::Div0);
  // The exact library logarithms where they exist, so LOG(8, 2) is 3.
  if (base == 10) return finish_result(Value::number(std::log10(*x)));
  if (base == 2) return finish_result(Value::number(std::log2(*x)));
  return finish_result(Value::number(std::log(*x) / std::log(base)));
}

Value function_power(Args args, FunctionContext&) {
  auto b = arg_number(args, 0);
  if (!b) return finish_result(b.error());
  auto p = arg_number(args, 1);
  if (!p) return finish_result(p.error());
  if (*b != 0) {
    // A negative base has a real power here only for a whole exponent: -2 to the 3 is -8, but -2
    // to the 0.5 is refused, where std::pow would give NaN.
    if (*b < 0 && std::trunc(*p) != *p) return finish_result(CellError::Num);
    return finish_result(Value::number(std::pow(*b, *p)));
  }
  if (*p < 0) return finish_result(CellError::Div0);
  if (*p > 0) return finish_result(Value::number(0));
  return finish_result(CellError::Num);  // 0 to the power 0 is undefined
}

Value function_pi(Args, FunctionContext&) { return Value::number(kPi); }

Value function_rand(Args, FunctionContext& context) {
  return finish_result(Value::number(context.next_random()));
}

Value function_randbetween(Args args, FunctionContext& context) {
  auto bottom = arg_number(args, 0);
  if (!bottom) return finish_result(bottom.error());
  auto top = arg_number(args, 1);
  if (!top) return finish_result(top.error());
  // The bounds are rounded inward, so 1.5 and 4.2 become 2 and 4, while 1.2 and 1.8 hold no
  // integer.
  const double lo = std::ceil(*bottom), hi = std::floor(*top);
  if (lo > hi) return finish_result(CellError::Num);  // before any draw
  const double r = std::clamp(context.next_random(), 0.0, 1.0);
  const double pick = std::floor(r * (hi - lo + 1)) + lo;
  // With bounds 2 and 4, a draw of 0.5 gives floor(1.5) + 2 = 3. A draw of exactly 1 would give 5,
  // which the minimum brings back to 4.
  return finish_result(Value::number(std::min(pick, hi)));
}

}  // namespace functions
