/*
 * Pins the results of the trigonometric, hyperbolic and angle-conversion worksheet functions. Most
 * checks are table rows holding a function name, its arguments, the expected value and, where
 * rounding calls for it, a tolerance; a shared helper runs them. The first test covers single
 * values, domain edges and errors, the second arrays, ending with one oversized call made
 * directly. The tests share only constants, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <vector>

#include "function_cases.h"

namespace trigonometry_test {

using namespace functions::testing;
using core::CellError;
using core::Value;
using functions::FunctionArg;

// COS of this double is exactly -1, but kPi / 4 and kPi / 6 are rounded as well: TAN(kPi / 4)
// comes out near 0.9999999999999999, which is why such rows carry a tolerance.
constexpr double kPi = 3.141592653589793;
// Errors are ordinary values here, so a row expects one just as it expects a number.
const Value kNum = err(CellError::Num);
const Value kDiv0 = err(CellError::Div0);

// The angle limit applies to the magnitude and excludes its own value: 134217727 is computed,
// while 134217728 and -134217728 give #NUM!. COT and CSC at 0 are poles and give #DIV/0!, but
// ATANH and ACOTH at 1 give #NUM!, as arguments outside a domain do.
TEST(Trigonometry, AngleLimitPolesAndDomains) {
  // ACOT ranges from 0 to pi, so a large negative argument gives pi, where the arctangent of the
  // reciprocal would give about 0. For DEGREES(1e306), 1e306 * 180 is 1.8e308, above the largest
  // double of about 1.797e308. With errors in both arguments, the first one's is returned.
  expect_function_cases({
      {"SIN", numbers({0}), num(0)},
      {"SIN", numbers({-0.0}), num(0)},  // never -0
      {"SIN", numbers({kPi / 2}), num(1)},
      {"SIN", numbers({kPi / 6}), num(0.5), 1e-15},
      {"COS", numbers({0}), num(1)},
      {"COS", numbers({kPi}), num(-1)},
      {"TAN", numbers({kPi / 4}), num(1), 1e-15},
      {"SIN", numbers({134217727}), num(std::sin(134217727.0)), 1e-15},  // just below the limit
      {"SIN", numbers({134217728}), kNum},
      {"COS", numbers({-134217728}), kNum},
      {"TAN", numbers({1e300}), kNum},
      {"SINH", numbers({134217728}), kNum},  // by overflow, not by the limit
      {"COT", numbers({0}), kDiv0},
      {"CSC", numbers({0}), kDiv0},
      {"COTH", numbers({0}), kDiv0},
      {"CSCH", numbers({0}), kDiv0},
      {"COT", numbers({134217728}), kNum},
      // The hyperbolic reciprocals are not periodic: no angle limit, only
      // their limits at infinity.
      {"COTH", numbers({-134217728}), num(-1)},
      {"COTH", numbers({9999999999999}), num(1)},
      {"CSCH", numbers({9999999999999}), num(0)},
      {"CSCH", numbers({-134217728}), num(0)},
      {"SECH", numbers({134217728}), num(0)},
      {"SEC", numbers({0}), num(1)},
      {"SECH", numbers({0}), num(1)},
      {"SECH", numbers({1000}), num(0)},  // cosh overflows; its reciprocal is 0
      {"CSCH", numbers({1e-320}), kNum},  // the reciprocal of a tiny sinh overflows
      {"COT", numbers({kPi / 4}), num(1), 1e-15},
      {"CSC", numbers({kPi / 2}), num(1)},
      {"COTH", numbers({1}), num(1.3130352854993313), 1e-15},
      {"ASIN", numbers({1}), num(kPi / 2)},
      {"ASIN", numbers({-1}), num(-kPi / 2)},
      {"ASIN", numbers({1.0000001}), kNum},
      {"ACOS", numbers({-1}), num(kPi)},
      {"ACOS", numbers({1}), num(0)},
      {"ACOS", numbers({-1.5}), kNum},
      {"ATAN", numbers({1}), num(kPi / 4)},
      {"ATAN", numbers({1e300}), num(kPi / 2)},
      {"ACOT", numbers({0}), num(kPi / 2)},
      {"ACOT", numbers({1}), num(kPi / 4), 1e-15},
      {"ACOT", numbers({-1e300}), num(kPi)},  // approaches pi from below
      {"ATAN2", numbers({0, 0}), kDiv0},
      {"ATAN2", numbers({-1, 0}), num(kPi)},  // the first argument is x
      {"ATAN2", numbers({1, 1}), num(kPi / 4)},
      {"ATAN2", numbers({0, 1}), num(kPi / 2)},
      {"ATAN2", numbers({0, -1}), num(-kPi / 2)},
      {"ATAN2", numbers({-1, -1}), num(-3 * kPi / 4), 1e-15},
      {"SINH", numbers({0}), num(0)},
      {"SINH", numbers({1000}), kNum},
      {"COSH", numbers({1000}), kNum},
      {"COSH", numbers({0}), num(1)},
      {"TANH", numbers({1000}), num(1)},
      {"TANH", numbers({0.5}), num(0.46211715726000974), 1e-15},
      {"ASINH", numbers({0}), num(0)},
      {"ASINH", numbers({1}), num(0.881373587019543), 1e-15},
      {"ACOSH", numbers({1}), num(0)},
      {"ACOSH", numbers({0.999}), kNum},
      {"ACOSH", numbers({2}), num(1.3169578969248166), 1e-15},
      {"ATANH", numbers({0.5}), num(0.5493061443340548), 1e-15},
      {"ATANH", numbers({-0.5}), num(-0.5493061443340548), 1e-15},
      {"ATANH", numbers({1}), kNum},
      {"ATANH", numbers({-1}), kNum},
      {"ACOTH", numbers({2}), num(0.5493061443340548), 1e-15},
      {"ACOTH", numbers({-2}), num(-0.5493061443340548), 1e-15},
      {"ACOTH", numbers({1}), kNum},
      {"ACOTH", numbers({-0.5}), kNum},
      {"DEGREES", numbers({kPi}), num(180)},
      {"DEGREES", numbers({1e306}), kNum},
      {"RADIANS", numbers({180}), num(kPi)},
      {"RADIANS", numbers({-90}), num(-kPi / 2), 1e-15},
      {"SIN", {direct(txt("0"))}, num(0)},
      {"COS", {direct(txt("zero"))}, err(CellError::Value)},
      {"TAN", {direct(err(CellError::NA))}, err(CellError::NA)},
      {"TAN", {referenced(empty())}, num(0)},
      {"ATAN2", {direct(err(CellError::Ref)), direct(err(CellError::NA))}, err(CellError::Ref)},
  });
}

// A one-column array repeats across the other's columns: in the second row x is -1 and y is 0, so
// both results are pi. An element that is no number fails alone: SIN over 0 and "x" gives 0 and
// #VALUE!.
TEST(Trigonometry, ArraysLiftWithinTheResultCap) {
  // A 2x2 and a 3x1 array give a 3x2 result; the third row lies beyond the
  // 2x2 array, whose value there is #N/A.
  expect_function_cases({
      {"ATAN2",
       {constant(2, 2, {1, 1, -1, -1}), constant(3, 1, {0, 0, 1})},
       grid(3, 2, {num(0), num(0), num(kPi), num(kPi), err(CellError::NA), err(CellError::NA)})},
      {"RADIANS", {constant(1, 3, {0, 90, 180})}, matrix(1, 3, {0, kPi / 2, kPi}), 1e-15},
      {"SIN", {direct(grid(2, 1, {num(0), txt("x")}))}, grid(2, 1, {num(0), err(CellError::Value)})},
  });
  // A 5,000-row column against a 2,001-column row would make 10,005,000
  // results: refused before any call.
  std::vector<Value> tall(5000, num(1)), wide(2001, num(1));
  // The refusal is a single #NUM! for the whole call, not a grid of errors.
  EXPECT_EQ(call("ATAN2", {referenced(grid(5000, 1, tall)), referenced(grid(1, 2001, wide))}), kNum);
}

}  // namespace trigonometry_test
