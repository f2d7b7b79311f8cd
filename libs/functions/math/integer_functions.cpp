/*
 * Turns numeric arguments into whole-number, sign and remainder results. Each entry point hands a
 * lambda to unary or binary, which read the arguments left to right, return the first read error,
 * and send the outcome through finish_result. Only the binary lambdas can themselves yield an
 * error value, for a zero divisor.
 */
#include <cmath>

#include "functions/math/round15.h"
#include "functions/math/rounding_functions.h"
#include "functions/results.h"

namespace functions {
namespace {

using core::CellError;

template <class F>
core::Value unary(Args args, F f) {
  auto number = arg_number(args, 0);
  if (!number) return finish_result(number.error());
  return finish_result(core::Value::number(f(*number)));
}

template <class F>
core::Value binary(Args args, F f) {
  auto a = arg_number(args, 0);
  if (!a) return finish_result(a.error());
  auto b = arg_number(args, 1);
  if (!b) return finish_result(b.error());
  return finish_result(f(*a, *b));
}

// EVEN (want_odd false) and ODD: away from zero to the next integer of the
// wanted parity.
double to_parity(double x, bool want_odd) {
  // Works on the magnitude and restores the sign last, so EVEN(-1.2) goes 1.2, 2, -2. Rounding
  // before ceil keeps tiny noise above a whole number from adding a step. ODD(0) gives 1.
  double b = std::ceil(round15(std::fabs(x)));
  const bool odd = std::fmod(b, 2.0) == 1.0;
  if (odd != want_odd) b += 1;
  return x < 0 ? -b : b;
}

}  // namespace

core::Value function_int(Args args, FunctionContext&) {
  return unary(args, [](double x) { return std::floor(x); });
}

core::Value function_abs(Args args, FunctionContext&) {
  return unary(args, [](double x) { return std::fabs(x); });
}

core::Value function_sign(Args args, FunctionContext&) {
  return unary(args, [](double x) { return x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0; });
}

core::Value function_even(Args args, FunctionContext&) {
  return unary(args, [](double x) { return to_parity(x, false); });
}

core::Value function_odd(Args args, FunctionContext&) {
  return unary(args, [](double x) { return to_parity(x, true); });
}

core::Value function_mod(Args args, FunctionContext&) {
  return binary(args, [](double n, double d) -> core::Value {
    if (d == 0) return core::Value::error(CellError::Div0);
    // Floor, not truncation, gives the divisor's sign: -7 and 3 give floor -3 and remainder 2.
    const double r = n - std::floor(n / d) * d;
    // The quotient rounded up to a whole number: the remainder came out
    // with the wrong sign and is moved back into range unrounded.
    if (r != 0 && (r < 0) != (d < 0)) return core::Value::number(d + r);
    // A quotient too large to be exact can leave a remainder outside the divisor's range.
    if (std::fabs(r) >= std::fabs(d)) return core::Value::number(0);
    return core::Value::number(round15(r));
  });
}

core::Value function_quotient(Args args, FunctionContext&) {
  return binary(args, [](double n, double d) -> core::Value {
    if (d == 0) return core::Value::error(CellError::Div0);
    // 0.3 / 0.1 is stored just under 3; rounding first keeps trunc from returning 2.
    return core::Value::number(std::trunc(round15(n / d)));
  });
}

}  // namespace functions
