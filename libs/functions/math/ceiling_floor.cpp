/*
 * Rounds a number to a multiple of a significance by dividing, taking a whole step up or down, and
 * multiplying back. Six thin entry points share two routines: one lets the sign of the
 * significance steer the result, the other drops that sign and may take a mode. Argument errors
 * are returned in argument order, before any arithmetic.
 */
#include <cmath>

#include "functions/math/round15.h"
#include "functions/math/rounding_functions.h"
#include "functions/results.h"

namespace functions {
namespace {

using core::CellError;

// Applies to the quotient, not to the result: with -2.5 and -1 the quotient 2.5 goes up to 3 and
// the result is -3, further from zero.
enum class Direction { Up, Down };

// CEILING and FLOOR: the significance's sign sets the direction, and a
// positive number with a negative significance has no answer.
core::Value signed_multiple(Args args, Direction direction) {
  auto number = arg_number(args, 0);
  if (!number) return finish_result(number.error());
  auto significance = arg_number(args, 1);
  if (!significance) return finish_result(significance.error());
  const double n = *number, s = *significance;
  // Settled before the division below: a zero significance gives 0 for Up whatever the number, but
  // for Down only when the number is 0 too.
  if (s == 0) {
    if (n == 0 || direction == Direction::Up) return core::Value::number(0);
    return finish_result(CellError::Div0);
  }
  if (n == 0) return core::Value::number(0);
  if (n > 0 && s < 0) return finish_result(CellError::Num);
  // Rounded before the whole step is taken, because ceil and floor turn a tiny division error into
  // a full step: 0.3 / 0.1 falls just below 3 in doubles, and its plain floor would be 2.
  const double q = round15(n / s);
  const double step = direction == Direction::Up ? std::ceil(q) : std::floor(q);
  return finish_result(core::Value::number(round15(step * s)));
}

enum class Variant { CeilingMath, FloorMath, CeilingPrecise, FloorPrecise };

// The .MATH and .PRECISE forms use only the significance's magnitude; a
// non-zero mode turns the direction for negative numbers.
core::Value magnitude_multiple(Args args, Variant variant) {
  auto number = arg_number(args, 0);
  if (!number) return finish_result(number.error());
  double significance = 1;
  if (arg_given(args, 1)) {
    auto given = arg_number(args, 1);
    if (!given) return finish_result(given.error());
    significance = *given;
  }
  double mode = 0;
  // The precise variants leave mode at 0 and never look at a third argument.
  if (variant == Variant::CeilingMath || variant == Variant::FloorMath) {
    auto read = arg_number_or(args, 2, 0);
    if (!read) return finish_result(read.error());
    mode = *read;
  }
  const double n = *number;
  // Comes after all arguments are read, so an error in the mode still wins over this 0.
  if (n == 0 || significance == 0) return core::Value::number(0);
  const double s = std::fabs(significance);
  const double q = round15(n / s);
  // With -5.5, significance 2 and mode 1, the quotient -2.75 is floored to -3 for CeilingMath,
  // giving -6; with mode 0 it gives -4.
  const bool turn = n < 0 && mode != 0;
  double step = 0;
  switch (variant) {
    case Variant::CeilingPrecise:
      step = std::ceil(q);
      break;
    case Variant::FloorPrecise:
      step = std::floor(q);
      break;
    case Variant::CeilingMath:
      step = turn ? std::floor(q) : std::ceil(q);
      break;
    case Variant::FloorMath:
      step = turn ? std::ceil(q) : std::floor(q);
      break;
  }
  return finish_result(core::Value::number(round15(s * step)));
}

}  // namespace

core::Value function_ceiling(Args args, FunctionContext&) { return signed_multiple(args, Direction::Up); }
core::Value function_floor(Args args, FunctionContext&) { return signed_multiple(args, Direction::Down); }

core::Value function_ceiling_math(Args args, FunctionContext&) {
  return magnitude_multiple(args, Variant::CeilingMath);
}
core::Value function_floor_math(Args args, FunctionContext&) {
  return magnitude_multiple(args, Variant::FloorMath);
}
core::Value function_ceiling_precise(Args args, FunctionContext&) {
  return magnitude_multiple(args, Variant::CeilingPrecise);
}
core::Value function_floor_precise(Args args, FunctionContext&) {
  return magnitude_multiple(args, Variant::FloorPrecise);
}

}  // namespace functions
