#include <gtest/gtest.h>

#include "function_cases.h"

namespace engineering_convert_test {

using namespace functions::testing;
using core::CellError;
using core::Value;
using functions::FunctionArg;

const Value kNA = err(CellError::NA);

std::vector<FunctionArg> convert(double x, const char* from, const char* to) {
  return {direct(num(x)), direct(txt(from)), direct(txt(to))};
}

TEST(UnitConversion, PrefixesAndCategories) {
  expect_function_cases({
      {"CONVERT", convert(1, "in", "cm"), num((1 * (1 * 0.0254)) / (0.01 * 1))},
      {"CONVERT", convert(1, "m^2", "ft2"), num(1 / 0.09290304)},
      {"CONVERT", convert(1, "km2", "m2"), num(1e6)},
      {"CONVERT", convert(1, "ft^3", "m3"), num(0.028316846592000004)},
      {"CONVERT", convert(1, "dam", "m"), num(10)},
      {"CONVERT", convert(1, "em", "m"), num(10)},
      {"CONVERT", convert(1, "mi", "m"), num(1609.344)},
      {"CONVERT", convert(1, "mmi", "m"), kNA},
      {"CONVERT", convert(1, "kcal", "J"), num(4186.8)},
      {"CONVERT", convert(1, "kc", "J"), num(4184)},
      {"CONVERT", convert(1, "Gbyte", "bit"), num(8e9)},
      {"CONVERT", convert(1, "kibyte", "bit"), num(8192)},
      {"CONVERT", convert(1, "Yibit", "bit"), num(1208925819614629174706176.0)},
      {"CONVERT", convert(1, "kim", "m"), kNA},
      {"CONVERT", convert(1, "g", "m"), kNA},
      {"CONVERT", convert(1, "G", "g"), kNA},
      {"CONVERT", convert(1, "M", "m"), kNA},
      {"CONVERT", convert(1, "k", "m"), kNA},
      {"CONVERT", convert(1, "KM", "m"), kNA},
      {"CONVERT", convert(1, "", "m"), kNA},
      {"CONVERT", convert(1, "lbm", "kg"), num(0.45359237)},
      {"CONVERT", convert(1, "LTON", "brton"), num(1)},
      {"CONVERT", convert(2.5, "ft", "sec"), kNA},
      {"CONVERT", convert(1, "m/h", "m/s"), num(0.0002777777777777778)},
      {"CONVERT", convert(1, "kn", "mph"), num(0.5144444444444445 / 0.44704)},
      {"CONVERT", {direct(txt("x")), direct(txt("m")), direct(txt("m"))}, err(CellError::Value)},
      {"CONVERT", {direct(num(1)), direct(err(CellError::Ref)), direct(txt("nope"))}, err(CellError::Ref)},
      {"CONVERT", convert(1e308, "km", "mm"), err(CellError::Num)},
  });
}

TEST(UnitConversion, Temperatures) {
  expect_function_cases({
      {"CONVERT", convert(100, "C", "F"), num(212)},
      {"CONVERT", convert(0, "K", "C"), num(-273.15)},
      {"CONVERT", convert(10, "C", "cel"), num(10)},
      {"CONVERT", convert(10, "kel", "K"), num(10)},
      {"CONVERT", convert(1, "K", "mK"), num(1000)},
      {"CONVERT", convert(1, "mC", "K"), kNA},
      {"CONVERT", convert(-40, "F", "C"), num(-40)},
      {"CONVERT", convert(0, "C", "Rank"), num((273.15 * 9) / 5)},
      {"CONVERT", convert(80, "Reau", "C"), num(80 * 1.25 + 273.15 + (-273.15))},
      {"CONVERT", convert(1, "C", "g"), kNA},
  });
}

}  // namespace engineering_convert_test
