/*
 * Runs the spreadsheet rounding and integer-part functions by name through call and compares each
 * result with an exact expected value. Tables of Case rows go to expect_cases, which also rejects
 * a negative zero; the array test calls the functions directly, since its results are grids. The
 * tables fix the direction of rounding for each sign, the treatment of quotients that miss a whole
 * number by a binary rounding error, and the error given for bad arguments.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "math_call.h"

namespace rounding_functions_test {

using namespace functions::testing;
using core::CellError;
using core::Value;
using functions::FunctionArg;

// One call and its exact result; want may be a number or an error, and no tolerance is applied.
struct Case {
  const char* name;
  std::vector<FunctionArg> args;
  Value want;
};

// Wraps plain numbers as direct arguments. Rows that need text, errors, blanks or a referenced
// cell spell out their argument list instead.
std::vector<FunctionArg> numbers(std::initializer_list<double> xs) {
  std::vector<FunctionArg> args;
  for (double x : xs) args.push_back(direct(num(x)));
  return args;
}

void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // The arguments are turned into text up front so that a failure shows the call. Anything that
    // is not a number appears as a placeholder, since as_number is meant for numbers.
    std::string shown;
    for (const FunctionArg& a : c.args) {
      shown += a.value.is_number() ? core::number_to_text(a.value.as_number()) : "<value>";
      shown += " ";
    }
    Value got = call(c.name, c.args);
    EXPECT_EQ(got, c.want) << c.name << "( " << shown << ") gave "
                           << (got.is_number() ? core::number_to_text(got.as_number()) : "a non-number");
    // The equality above cannot see the sign of a zero, because -0.0 == 0.0. This check covers
    // each row whose result is zero, so rows such as ROUND(-0.4, 0) need no extra assertion.
    if (got.is_number() && got.as_number() == 0) {
      EXPECT_FALSE(std::signbit(got.as_number())) << c.name << "( " << shown << ") gave -0";
    }
  }
}

// Halves move away from zero, so 2.5 gives 3 and -2.5 gives -3. A fractional digit count loses its
// fraction first: 1.9 becomes 1 and 1.25 rounds to 1.3, while -0.9 becomes 0 and -1.25 rounds to
// -1. With errors in both arguments, the first one is returned.
TEST(Round, DecimalRoundingHalvesAwayFromZero) {
  expect_cases({
      {"ROUND", numbers({2.675, 2}), num(2.68)},  // the binary value lies just below 2.675
      {"ROUND", numbers({2.5, 0}), num(3)},
      {"ROUND", numbers({-2.5, 0}), num(-3)},
      {"ROUND", numbers({1234.5, -2}), num(1200)},
      {"ROUND", numbers({1.2345, 1000}), num(1.2345)},  // acts as 400 digits
      {"ROUND", numbers({1234.5, -1000}), num(0)},
      {"ROUND", numbers({1.25, 1.9}), num(1.3)},  // digits truncated toward zero
      {"ROUND", numbers({-1.25, -0.9}), num(-1)},
      {"ROUND", numbers({-0.4, 0}), num(0)},  // not -0
      {"ROUND", {direct(num(2.5)), direct(empty())}, num(3)},
      {"ROUND", {direct(txt("abc")), direct(num(1))}, err(CellError::Value)},
      {"ROUND", {direct(num(1)), direct(txt("x"))}, err(CellError::Value)},
      {"ROUND", {direct(err(CellError::NA)), direct(err(CellError::Div0))}, err(CellError::NA)},
  });
}

// ROUNDUP moves away from zero and ROUNDDOWN and TRUNC move toward it, whatever the sign. Even
// 0.001 rounded up at -2 digits becomes a full 100. MROUND goes to the nearest multiple with
// halves away from zero: 7.5 / 5 is 1.5, which becomes 2 and gives 10. Opposite signs give Num,
// but a zero in either place gives 0.
TEST(Round, DirectedRoundingGuardsFifteenDigits) {
  expect_cases({
      {"ROUNDUP", numbers({3.2, 0}), num(4)},
      {"ROUNDUP", numbers({-3.2, 0}), num(-4)},
      {"ROUNDUP", numbers({0.1 * 3, 1}), num(0.3)},  // 0.30000000000000004 counts as 0.3
      {"ROUNDUP", numbers({5, -1}), num(10)},
      {"ROUNDUP", numbers({1e20, 2}), num(1e20)},  // beyond 1e17 nothing is cut
      {"ROUNDUP", numbers({3.14159, 3}), num(3.142)},
      {"ROUNDUP", numbers({-3.14159, 3}), num(-3.142)},
      {"ROUNDUP", numbers({1.0000000000000002, 0}), num(1)},
      {"ROUNDUP", numbers({0.001, -2}), num(100)},
      {"ROUNDDOWN", numbers({-3.7, 0}), num(-3)},
      {"ROUNDDOWN", numbers({5, -1}), num(0)},
      {"ROUNDDOWN", numbers({-5, -1}), num(0)},
      {"ROUNDDOWN", numbers({3.999, 2}), num(3.99)},
      {"ROUNDDOWN", numbers({1234.5678, -2}), num(1200)},
      {"ROUNDDOWN", numbers({0.3 / 0.1, 0}), num(3)},  // 2.9999999999999996 counts as 3
      {"ROUNDDOWN", numbers({-0.0, 2}), num(0)},
      {"TRUNC", numbers({8.9}), num(8)},
      {"TRUNC", numbers({-8.9}), num(-8)},
      {"TRUNC", numbers({3.14159, 2}), num(3.14)},
      {"TRUNC", numbers({1234.5, -2}), num(1200)},
      {"MROUND", numbers({10, 3}), num(9)},
      {"MROUND", numbers({-10, -3}), num(-9)},
      {"MROUND", numbers({5, -2}), err(CellError::Num)},
      {"MROUND", numbers({-5, 2}), err(CellError::Num)},
      {"MROUND", numbers({0, -2}), num(0)},
      {"MROUND", numbers({5, 0}), num(0)},
      {"MROUND", numbers({7.5, 5}), num(10)},
      {"MROUND", numbers({1.3, 0.2}), num(1.4)},  // 7 * 0.2 is 1.4000000000000001 before the guard
  });
}

// The sign of the significance picks the direction for negative numbers. CEILING(-2.5, 2) moves up
// to -2, while CEILING(-2.5, -2) moves away from zero to -4; FLOOR does the reverse. A positive
// number with a negative significance is Num. Zero significance differs between the two: CEILING
// returns 0, FLOOR returns Div0 unless the number is 0 as well.
TEST(CeilingFloor, SignedSignificance) {
  expect_cases({
      {"CEILING", numbers({2.5, 0}), num(0)},
      {"FLOOR", numbers({2.5, 0}), err(CellError::Div0)},
      {"FLOOR", numbers({0, 0}), num(0)},
      {"CEILING", numbers({0, -1}), num(0)},
      {"CEILING", numbers({-2.5, 1}), num(-2)},
      {"CEILING", numbers({-2.5, -1}), num(-3)},
      {"CEILING", numbers({-2.5, 2}), num(-2)},
      {"CEILING", numbers({-2.5, -2}), num(-4)},
      {"CEILING", numbers({2.5, -1}), err(CellError::Num)},
      {"CEILING", numbers({4.3, 0.5}), num(4.5)},
      {"CEILING", numbers({0.1 * 3, 0.1}), num(0.3)},
      {"CEILING", numbers({-0.5, 1}), num(0)},  // not -0
      {"FLOOR", numbers({-2.5, 1}), num(-3)},
      {"FLOOR", numbers({-2.5, -1}), num(-2)},
      {"FLOOR", numbers({2.5, -1}), err(CellError::Num)},
      {"FLOOR", numbers({4.3, 0.5}), num(4)},
      {"FLOOR", numbers({-4.3, -0.5}), num(-4)},
      {"FLOOR", numbers({0.3, 0.1}), num(0.3)},  // the quotient 2.9999999999999996 counts as 3
  });
}

// Here the sign of the significance is ignored: CEILING.MATH(4.5, -2) is 6, as it would be with 2.
// For negative numbers a nonzero mode, -1 included, reverses the direction, so CEILING.MATH(-4.5,
// 1, 1) is -5 instead of -4. The mode is read even when it cannot matter, which is why text there
// gives Value for the number 0.
TEST(CeilingFloor, MagnitudeOfSignificanceAndMode) {
  expect_cases({
      {"CEILING.MATH", numbers({-4.5}), num(-4)},
      {"CEILING.MATH", numbers({-4.5, 1, 1}), num(-5)},
      {"CEILING.MATH", numbers({4.5}), num(5)},
      {"CEILING.MATH", numbers({4.5, -2}), num(6)},
      {"CEILING.MATH", numbers({-4.5, 2}), num(-4)},
      {"CEILING.MATH", numbers({-4.5, -2, 1}), num(-6)},
      {"CEILING.MATH", numbers({4.5, 2, 1}), num(6)},  // mode changes nothing for positives
      {"CEILING.MATH", {direct(num(0)), direct(num(1)), direct(txt("x"))}, err(CellError::Value)},
      {"CEILING.MATH", {direct(num(4.5)), direct(empty())}, num(5)},  // left empty: the default 1
      {"FLOOR.MATH", numbers({-4.5}), num(-5)},
      {"FLOOR.MATH", numbers({-4.5, 1, 1}), num(-4)},
      {"FLOOR.MATH", numbers({4.5, 2}), num(4)},
      {"FLOOR.MATH", numbers({-4.5, 2}), num(-6)},
      {"FLOOR.MATH", numbers({-4.5, -2, -1}), num(-4)},
      {"FLOOR.MATH", numbers({-0.5}), num(-1)},
      {"CEILING.PRECISE", numbers({-4.5, -2}), num(-4)},
      {"CEILING.PRECISE", numbers({4.3}), num(5)},
      {"CEILING.PRECISE", {direct(num(4.3)), referenced(empty())}, num(0)},  // a blank cell is a given 0
      {"CEILING.PRECISE", {direct(num(4.3)), direct(empty())}, num(5)},
      {"CEILING.PRECISE", numbers({-0.5, 1}), num(0)},
      {"ISO.CEILING", numbers({-4.5, -2}), num(-4)},
      {"ISO.CEILING", numbers({4.5, -2}), num(6)},
      {"FLOOR.PRECISE", numbers({4.5, -2}), num(4)},
      {"FLOOR.PRECISE", numbers({-4.5, 2}), num(-6)},
      {"FLOOR.PRECISE", numbers({0.3, 0.1}), num(0.3)},
  });
}

// MOD takes the sign of the divisor: -3 by 2 leaves 1, and 3 by -2 leaves -1. QUOTIENT cuts toward
// zero, so -3.5 becomes -3, whereas INT goes down, so -8.9 becomes -9. EVEN and ODD move away from
// zero, with ODD(0) being 1. For 0.3 and 0.1 the quotient is 3 but the remainder is 0.1, so the
// two do not recombine to 0.3.
TEST(IntegerParts, ModQuotientAndFriends) {
  expect_cases({
      {"MOD", numbers({3.9, 1.3}), num(1.2999999999999996)},  // the remainder's sign is mended unrounded
      {"MOD", numbers({-3, 2}), num(1)},
      {"MOD", numbers({3, -2}), num(-1)},
      {"MOD", numbers({0.3, 0.1}), num(0.1)},
      {"MOD", numbers({1, 0}), err(CellError::Div0)},
      {"MOD", numbers({10, 3}), num(1)},
      {"MOD", numbers({-10, -3}), num(-1)},
      {"MOD", numbers({5.5, 2}), num(1.5)},
      {"MOD", numbers({-4, 2}), num(0)},
      {"QUOTIENT", numbers({-7, 2}), num(-3)},
      {"QUOTIENT", numbers({7, -2}), num(-3)},
      {"QUOTIENT", numbers({0.3, 0.1}), num(3)},
      {"QUOTIENT", numbers({7, 0}), err(CellError::Div0)},
      {"QUOTIENT", numbers({-1, 2}), num(0)},
      {"INT", numbers({8.9}), num(8)},
      {"INT", numbers({-8.9}), num(-9)},
      {"ABS", numbers({-3}), num(3)},
      {"ABS", numbers({-0.0}), num(0)},
      {"SIGN", numbers({-0.001}), num(-1)},
      {"SIGN", numbers({0}), num(0)},
      {"SIGN", numbers({2}), num(1)},
      {"EVEN", numbers({1.5}), num(2)},
      {"EVEN", numbers({-1}), num(-2)},
      {"EVEN", numbers({0}), num(0)},
      {"EVEN", numbers({2}), num(2)},
      {"EVEN", numbers({0.1 * 3}), num(2)},
      {"ODD", numbers({2}), num(3)},
      {"ODD", numbers({-0.5}), num(-1)},
      {"ODD", numbers({0}), num(1)},
      {"ODD", numbers({3}), num(3)},
      {"ODD", numbers({-2}), num(-3)},
      {"INT", {direct(txt("x"))}, err(CellError::Value)},
      {"ABS", {direct(boolean(true))}, num(1)},
  });
}

TEST(RoundingFunctions, ScalarParametersLiftOverArrays) {
  // Numbers along a row, digit counts down a column: every combination.
  Value grid_result = call("ROUND", {direct(grid(1, 3, {num(1.25), num(-2.5), num(3.14159)})),
                                     direct(grid(2, 1, {num(0), num(1)}))});
  // The first result row uses 0 digits and the second uses 1, so 1.25 appears as 1 and then as
  // 1.3.
  EXPECT_EQ(grid_result, grid(2, 3, {num(1), num(-3), num(3), num(1.3), num(-2.5), num(3.1)}));

  Value column_result = call("ABS", {referenced(grid(3, 1, {num(-1), num(2), num(-3)}))});
  // A referenced range lifts just as an array passed directly does, and keeps its 3 x 1 shape.
  EXPECT_EQ(column_result, grid(3, 1, {num(1), num(2), num(3)}));

  // A one-cell array yields a plain number, not a 1 x 1 grid.
  EXPECT_EQ(call("ABS", {direct(grid(1, 1, {num(-7)}))}), num(7));

  // An error element stays in its own cell of the result.
  Value with_error =
      call("MOD", {direct(grid(1, 3, {num(7), err(CellError::Ref), num(-7)})), direct(num(3))});
  // The last element follows the divisor's sign: -7 by 3 leaves 2.
  EXPECT_EQ(with_error, grid(1, 3, {num(1), err(CellError::Ref), num(2)}));

  // A 2x2 array beside a 3x1 array: the third row has no element of the first.
  Value ragged = call("CEILING", {direct(grid(2, 2, {num(1.2), num(2.2), num(3.2), num(4.2)})),
                                  direct(grid(3, 1, {num(1), num(0.5), num(2)}))});
  // The single column of significances stretches over both columns. Row two therefore rounds 3.2
  // and 4.2 up by 0.5, to 3.5 and 4.5, and row three is NA throughout.
  EXPECT_EQ(ragged, grid(3, 2, {num(2), num(3), num(3.5), num(4.5), err(CellError::NA), err(CellError::NA)}));

  // SUM takes its arguments whole and returns one number.
  EXPECT_EQ(call("SUM", {direct(grid(2, 2, {num(1), num(2), num(3), num(4)}))}), num(10));
}

}  // namespace rounding_functions_test
