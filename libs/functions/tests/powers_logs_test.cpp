/*
 * Checks roots, exponentials, logarithms, powers and the random functions through the registry.
 * The first tests are tables of calls with expected results, where a closing 1e-15 allows for
 * rounding. The random tests instead script the draws in a FakeContext and count how many are
 * taken, so each result can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "function_cases.h"

namespace powers_logs_test {

using namespace functions::testing;
using core::CellError;
using core::Value;
using functions::FunctionArg;

constexpr double kPi = 3.141592653589793;

TEST(PowersAndLogarithms, DomainsAndValues) {
  const Value num_error = err(CellError::Num);
  // EXP treats the two ends of the double range differently: e^710 is too large and gives #NUM!,
  // while e^-1000 shrinks to 0 without an error. Base 1 gives #DIV/0! because its logarithm, the
  // divisor, is 0; bases of 0 and below have no logarithm and give #NUM!.
  expect_function_cases({
      {"SQRT", numbers({16}), num(4)},
      {"SQRT", numbers({0}), num(0)},
      {"SQRT", numbers({-0.0}), num(0)},  // -0 is not below 0, and comes back as 0
      {"SQRT", numbers({-1}), num_error},
      {"SQRT", {direct(txt(" 2.25 "))}, num(1.5)},
      {"SQRT", {direct(txt("abc"))}, err(CellError::Value)},
      {"SQRT", {direct(err(CellError::NA))}, err(CellError::NA)},
      {"SQRTPI", numbers({1}), num(1.7724538509055160), 1e-15},
      {"SQRTPI", numbers({4 / kPi}), num(2), 1e-15},
      {"SQRTPI", numbers({-1}), num_error},
      {"EXP", numbers({0}), num(1)},
      {"EXP", numbers({1}), num(2.718281828459045), 1e-15},
      {"EXP", numbers({710}), num_error},  // beyond the double range
      {"EXP", numbers({-1000}), num(0)},
      {"LN", numbers({1}), num(0)},
      {"LN", numbers({2.718281828459045}), num(1), 1e-15},
      {"LN", numbers({0}), num_error},
      {"LN", numbers({-1}), num_error},
      {"LOG10", numbers({1000}), num(3)},
      {"LOG10", numbers({0.001}), num(-3)},
      {"LOG10", numbers({0}), num_error},
      {"LOG", numbers({100}), num(2)},
      {"LOG", numbers({8, 2}), num(3)},  // exactly, by the base-2 logarithm
      {"LOG", numbers({1024, 2}), num(10)},
      {"LOG", numbers({1e-5, 10}), num(-5)},
      {"LOG", numbers({27, 3}), num(3), 1e-15},
      {"LOG", numbers({0.25, 0.5}), num(2), 1e-15},
      {"LOG", numbers({-1, 1}), num_error},  // the number is tested first
      {"LOG", numbers({5, 1}), err(CellError::Div0)},
      {"LOG", numbers({5, 0}), num_error},
      {"LOG", numbers({5, -2}), num_error},
      {"LOG", {direct(num(100)), direct(empty())}, num(2)},         // left empty: the default base
      {"LOG", {direct(num(100)), referenced(empty())}, num_error},  // an empty cell is base 0
      {"LOG", {direct(num(8)), direct(txt("2"))}, num(3)},
      {"PI", {}, num(kPi)},
  });
}

TEST(PowersAndLogarithms, PowerOfZeroAndNegativeBases) {
  // A zero base has three outcomes: #NUM! for exponent 0, #DIV/0! for a negative one and 0 for a
  // positive one. A negative base works with whole exponents only, and 1.0 / 3 is not whole. As
  // with EXP, 10^400 is an error but 10^-400 is 0.
  expect_function_cases({
      {"POWER", numbers({2, 10}), num(1024)},
      {"POWER", numbers({2, -2}), num(0.25)},
      {"POWER", numbers({2, 0.5}), num(1.4142135623730951), 1e-15},
      {"POWER", numbers({-8, 3}), num(-512)},
      {"POWER", numbers({-2, -1}), num(-0.5)},
      {"POWER", numbers({-8, 1.0 / 3}), err(CellError::Num)},  // no real root through pow
      {"POWER", numbers({10, 400}), err(CellError::Num)},
      {"POWER", numbers({10, -400}), num(0)},
      {"POWER", numbers({0, 0}), err(CellError::Num)},
      {"POWER", numbers({0, -1}), err(CellError::Div0)},
      {"POWER", numbers({0, 2.5}), num(0)},
      {"POWER", numbers({5, 0}), num(1)},
      {"POWER", {direct(err(CellError::Ref)), direct(err(CellError::NA))}, err(CellError::Ref)},
      {"POWER", {direct(num(2)), direct(txt("x"))}, err(CellError::Value)},
  });
}

// Scalar parameters lift over arrays; the result keeps the arrays' shape.
TEST(PowersAndLogarithms, ArraysLiftOverScalarParameters) {
  // A row of three bases against a column of two exponents spreads to 2 by 3: the first row holds
  // the squares, the second the cubes. Arrays of one shape pair up cell by cell, so 100 goes with
  // base 10 and 8 with base 2. A failing cell leaves its neighbours alone.
  expect_function_cases({
      {"POWER", {constant(1, 3, {1, 2, 3}), constant(2, 1, {2, 3})}, matrix(2, 3, {1, 4, 9, 1, 8, 27})},
      {"LOG", {constant(1, 2, {100, 8}), constant(1, 2, {10, 2})}, matrix(1, 2, {2, 3})},
      {"SQRT", {direct(grid(1, 2, {num(9), num(-9)}))}, grid(1, 2, {num(3), err(CellError::Num)})},
      {"SQRT", {constant(1, 1, {49})}, num(7)},  // a 1-by-1 array gives a plain number
  });
}

// Takes the caller's context by reference, so successive calls go on through the same list of
// draws.
Value call_with(const char* name, std::vector<FunctionArg> args, FakeContext& context) {
  const functions::FunctionSpec* spec = functions::find_function(name);
  EXPECT_NE(spec, nullptr);
  return functions::invoke_checked(*spec, args, context);
}

TEST(RandomNumbers, DrawFromTheContext) {
  FakeContext context;
  // Used strictly in order: the first by RAND, the next four by the wide range and 0.7 by the
  // range 2 to 2. Adding or moving a call below shifts every later draw.
  context.randoms = {0.25, 0.0, 0.999999, 0.5, 1.0, 0.7};
  EXPECT_EQ(call_with("RAND", {}, context), num(0.25));
  // The bounds are rounded inward, -3.2 up and 3.7 down.
  const std::vector<FunctionArg> wide = numbers({-3.2, 3.7});  // -3 to 3 inclusive: seven values
  EXPECT_EQ(call_with("RANDBETWEEN", wide, context), num(-3));
  // floor(0.999999 * 7) - 3 = 6 - 3 = 3, the top reached by an ordinary draw.
  EXPECT_EQ(call_with("RANDBETWEEN", wide, context), num(3));
  EXPECT_EQ(call_with("RANDBETWEEN", wide, context), num(0));  // floor(0.5 * 7) - 3
  // Without that limit, floor(1.0 * 7) - 3 would give 4, above the upper bound.
  EXPECT_EQ(call_with("RANDBETWEEN", wide, context), num(3));  // a draw of 1 is kept at the top
  EXPECT_EQ(call_with("RANDBETWEEN", numbers({2, 2}), context), num(2));
  // Six draws for six calls: a range of a single number takes one too.
  EXPECT_EQ(context.randoms_taken, 6u);

  // Bounds that leave no whole number draw nothing.
  EXPECT_EQ(call_with("RANDBETWEEN", numbers({1.5, 1.5}), context), err(CellError::Num));
  EXPECT_EQ(call_with("RANDBETWEEN", numbers({5, 4}), context), err(CellError::Num));
  EXPECT_EQ(call_with("RANDBETWEEN", {direct(txt("x")), direct(num(4))}, context), err(CellError::Value));
  // Still six, so the three failing calls took nothing from the context.
  EXPECT_EQ(context.randoms_taken, 6u);
}

}  // namespace powers_logs_test
