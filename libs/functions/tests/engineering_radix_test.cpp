#include <gtest/gtest.h>

#include "function_cases.h"

namespace engineering_radix_test {

using namespace functions::testing;
using core::CellError;
using core::Value;

const Value kNum = err(CellError::Num);
const Value kValue = err(CellError::Value);

std::vector<functions::FunctionArg> text_arg(const char* s) { return {direct(txt(s))}; }
std::vector<functions::FunctionArg> text_places(const char* s, double places) {
  return {direct(txt(s)), direct(num(places))};
}

TEST(EngineeringRadix, TwosComplementAndPlaces) {
  expect_function_cases({
      {"BIN2DEC", text_arg("1111111111"), num(-1)},
      {"BIN2DEC", text_arg("0111111111"), num(511)},
      {"BIN2DEC", text_arg("1000000000"), num(-512)},
      {"BIN2DEC", text_arg(""), num(0)},
      {"BIN2DEC", {referenced(empty())}, num(0)},
      {"BIN2DEC", text_arg(" 101 "), num(5)},
      {"BIN2DEC", {direct(boolean(true))}, kValue},
      {"BIN2DEC", numbers({-1}), kNum},
      {"BIN2DEC", numbers({1.5}), kNum},
      {"BIN2DEC", numbers({1010}), num(10)},
      {"BIN2DEC", numbers({10000000000}), kNum},
      {"BIN2DEC", text_arg("+101"), kNum},
      {"BIN2DEC", text_arg("102"), kNum},
      {"BIN2DEC", text_arg("11111111111"), kNum},
      {"BIN2DEC", {direct(err(CellError::NA))}, err(CellError::NA)},
      {"HEX2DEC", text_arg("ff"), num(255)},
      {"HEX2DEC", text_arg("FFFFFFFFFF"), num(-1)},
      {"HEX2DEC", text_arg("FFFFFFFFF"), num(68719476735)},
      {"HEX2DEC", text_arg("8000000000"), num(-549755813888)},
      {"HEX2BIN", text_arg("FFFFFFFE00"), txt("1000000000")},
      {"HEX2BIN", text_arg("200"), kNum},
      {"HEX2BIN", text_places("F", 8), txt("00001111")},
      {"OCT2HEX", text_arg("7777777777"), txt("FFFFFFFFFF")},
      {"OCT2DEC", text_arg("4000000000"), num(-536870912)},
      {"OCT2BIN", text_arg("8"), kNum},
      {"BIN2OCT", text_places("1001", 3), txt("011")},
      {"BIN2HEX", text_arg("1111111111"), txt("FFFFFFFFFF")},
      {"DEC2BIN", numbers({-1}), txt("1111111111")},
      {"DEC2BIN", numbers({-1, 0}), txt("1111111111")},
      {"DEC2BIN", numbers({5, 3}), txt("101")},
      {"DEC2BIN", numbers({5, 2}), kNum},
      {"DEC2BIN", numbers({5, 10.9}), txt("0000000101")},
      {"DEC2BIN", numbers({5, 11}), kNum},
      {"DEC2BIN", {direct(num(5)), referenced(empty())}, kNum},
      {"DEC2BIN", {direct(num(5)), direct(empty())}, txt("101")},
      {"DEC2BIN", numbers({2.9}), txt("10")},
      {"DEC2BIN", numbers({-2.9}), txt("1111111110")},
      {"DEC2BIN", numbers({512}), kNum},
      {"DEC2BIN", numbers({-513}), kNum},
      {"DEC2BIN", {direct(txt("12")), direct(num(6))}, txt("001100")},
      {"DEC2BIN", {direct(txt("x"))}, kValue},
      {"DEC2BIN", {direct(boolean(true))}, kValue},
      {"DEC2BIN", {direct(num(1e16)), direct(txt("x"))}, kNum},
      {"DEC2BIN", {direct(num(600)), direct(txt("x"))}, kValue},
      {"DEC2BIN", numbers({1e300}), kNum},
      {"DEC2HEX", numbers({-549755813888}), txt("8000000000")},
      {"DEC2HEX", numbers({549755813887}), txt("7FFFFFFFFF")},
      {"DEC2HEX", numbers({549755813888}), kNum},
      {"DEC2OCT", numbers({-536870912}), txt("4000000000")},
      {"DEC2OCT", numbers({0}), txt("0")},
  });
}

TEST(BitFunctions, BoundsAndShifts) {
  expect_function_cases({
      {"BITAND", numbers({21, 39}), num(5)},
      {"BITOR", numbers({21, 39}), num(55)},
      {"BITXOR", numbers({21, 39}), num(50)},
      {"BITAND", numbers({281474976710655, 281474976710655}), num(281474976710655)},
      {"BITAND", numbers({1.5, 1}), kNum},
      {"BITAND", numbers({281474976710656, 1}), kNum},
      {"BITAND", {direct(num(-1)), direct(err(CellError::NA))}, kNum},
      {"BITAND", {direct(num(1)), direct(err(CellError::NA))}, err(CellError::NA)},
      {"BITLSHIFT", numbers({1, 47}), num(140737488355328)},
      {"BITLSHIFT", numbers({1, 48}), kNum},
      {"BITLSHIFT", numbers({1, 54}), kNum},
      {"BITLSHIFT", numbers({0, 53}), num(0)},
      {"BITLSHIFT", numbers({4, -1}), num(2)},
      {"BITLSHIFT", numbers({5, 1.9}), num(10)},
      // 2^47 shifted by 17 would wrap a 64-bit word to 0; the limit is checked first.
      {"BITLSHIFT", numbers({140737488355328, 17}), kNum},
      {"BITLSHIFT", numbers({3, 47}), kNum},
      {"BITLSHIFT", numbers({1, 1e300}), kNum},
      {"BITRSHIFT", numbers({1, 53}), num(0)},
      {"BITRSHIFT", numbers({13, -2}), num(52)},
      {"BITRSHIFT", numbers({20, 2}), num(5)},
      {"BITRSHIFT", numbers({140737488355328, -17}), kNum},
      {"BITRSHIFT", numbers({281474976710655, 47}), num(1)},
      // A fractional shift is truncated toward zero, also when negative: -2.5
      // shifts left by 2, not 3. Only the shift may be fractional.
      {"BITRSHIFT", numbers({2, -2.5}), num(8)},
      {"BITLSHIFT", numbers({2, -2.5}), num(0)},
      {"BITLSHIFT", numbers({2.5, 2}), kNum},
      {"BITRSHIFT", numbers({2, 59}), kNum},
  });
}

TEST(StepFunctions, DeltaAndGestep) {
  expect_function_cases({
      {"DELTA", numbers({0}), num(1)},
      {"DELTA", numbers({5}), num(0)},
      {"DELTA", numbers({0.1 + 0.2, 0.3}), num(0)},
      {"GESTEP", numbers({0}), num(1)},
      {"GESTEP", numbers({-1}), num(0)},
      {"GESTEP", numbers({5, 4.9}), num(1)},
      {"GESTEP", {direct(txt("x"))}, kValue},
  });
}

}  // namespace engineering_radix_test
