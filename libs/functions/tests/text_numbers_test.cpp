/*
 * Checks the functions that turn text into numbers and numbers into text, from VALUE and FIXED to
 * the Thai wording of BAHTTEXT. The tables hand expect_function_cases rows of a function name, its
 * arguments and the exact result wanted, so a rounding step or a separator out of place fails the
 * row. The C++ helpers fixed_number_text and number_text are also called directly, since their
 * flags and the lifetime of their results don't show through a worksheet call. One case runs
 * against a FakeContext, because what a date text is worth depends on the workbook's date system.
 */
#include <gtest/gtest.h>

#include <string>

#include "function_cases.h"
#include "functions/registry.h"
#include "functions/text/text_functions.h"
#include "functions/text/text_support.h"

namespace text_numbers_test {

using namespace functions::testing;
using core::CellError;
using core::Value;
using functions::FunctionArg;

const Value kValue = err(CellError::Value);
const Value kNum = err(CellError::Num);

// Both helpers build direct arguments, as if typed into the formula. Rows that need a value read
// from a cell use referenced() instead, and the two can differ: a blank cell given to VALUE reads
// as 0.
FunctionArg t(std::string_view s) { return direct(txt(s)); }
FunctionArg n(double x) { return direct(num(x)); }

// For NUMBERVALUE each percent sign divides by 100, so "3%%" is 3 / 100 / 100 = 0.0003, while
// signs with no digits are an error. Only the first character of a separator argument counts,
// which is why ",;" works as ",", but an empty separator is refused. Blank text gives 0 here,
// though VALUE refuses text that is no number.
TEST(TextNumbers, ValueAndNumberValue) {
  expect_function_cases({
      {"VALUE", {t("  12 ")}, num(12)},
      {"VALUE", {direct(boolean(true))}, kValue},
      {"VALUE", {referenced(empty())}, num(0)},
      {"VALUE", {n(5)}, num(5)},
      {"VALUE", {t("1.5")}, num(1.5)},
      {"VALUE", {t("1,234")}, num(1234)},
      {"VALUE", {t("$1,234.50")}, num(1234.5)},
      {"VALUE", {t("(5)")}, num(-5)},
      {"VALUE", {t("50%")}, num(0.5)},
      {"VALUE", {t("1/15/2024")}, num(45306)},
      {"VALUE", {t("abc")}, kValue},
      {"VALUE", {direct(err(CellError::NA))}, err(CellError::NA)},
      {"NUMBERVALUE", {t("1.234,5"), t(","), t(".")}, num(1234.5)},
      {"NUMBERVALUE", {t("1.234,5"), t(",")}, kValue},
      {"NUMBERVALUE", {t("3%%")}, num(0.0003)},
      {"NUMBERVALUE", {t("%%")}, kValue},
      {"NUMBERVALUE", {t("")}, num(0)},
      {"NUMBERVALUE", {t("   ")}, num(0)},
      {"NUMBERVALUE", {t("1.2.3")}, kValue},
      {"NUMBERVALUE", {t("1.234,5"), t("."), t(",")}, kValue},
      {"NUMBERVALUE", {t("1 234,5"), t(","), t(" ")}, num(1234.5)},
      {"NUMBERVALUE", {t("12"), t("")}, kValue},
      {"NUMBERVALUE", {t("1,5"), t(",;"), t(".")}, num(1.5)},
  });
  // A date text gives the workbook's serial.
  FakeContext context;
  // The 1904 date system counts from a day 1,462 days later, so the serial 45306 in the table
  // above becomes 45306 - 1462 = 43844.
  context.uses_1904 = true;
  // The argument needs a name because the call below takes its address and a length of 1, and it
  // must live until that call returns.
  const FunctionArg date = t("1/15/2024");
  EXPECT_EQ(functions::invoke_checked(*functions::find_function("VALUE"), {&date, 1}, context), num(43844));
}

// Halves round away from zero (2.5 gives 3), and a negative digit count rounds left of the point,
// so -1234.567 at -2 becomes -1,200. A value that rounds to zero loses its minus sign. The product
// 565 * 149.01 * 0.9 is 75771.585 on paper but inexact in binary, and must still round up to .59.
// With 1e301 the size of the number is reported before the error in the third argument.
TEST(TextNumbers, FixedAndDollar) {
  expect_function_cases({
      {"FIXED", {n(1234.567)}, txt("1,234.57")},
      {"FIXED", {n(1234.567), n(1), direct(boolean(true))}, txt("1234.6")},
      {"FIXED", {n(-1234.567), n(-2)}, txt("-1,200")},
      {"FIXED", {n(2.5), n(0)}, txt("3")},
      {"FIXED", {n(-0.001), n(2)}, txt("0.00")},
      {"FIXED", {n(1), n(128)}, kValue},
      {"FIXED", {n(1), n(127)}, txt("1." + std::string(127, '0'))},
      {"FIXED", {n(1e300)}, kNum},
      {"FIXED", {n(1e301), n(2), direct(err(CellError::NA))}, kNum},
      {"FIXED", {n(1234567.891), n(2)}, txt("1,234,567.89")},
      {"FIXED", {n(565 * 149.01 * 0.9), n(2)}, txt("75,771.59")},
      {"FIXED", {n(5), n(-1e300)}, txt("0")},
      {"DOLLAR", {n(-1234.5)}, txt("($1,234.50)")},
      {"DOLLAR", {n(1234.5), n(0)}, txt("$1,235")},
      {"DOLLAR", {n(0.125)}, txt("$0.13")},
      {"DOLLAR", {n(-123.321)}, txt("($123.32)")},
      {"USDOLLAR", {n(-1234.5)}, txt("($1,234.50)")},
      {"USDOLLAR", {n(99.999), n(2)}, txt("$100.00")},
  });
  // Here true as the last argument asks for commas, the reverse of the worksheet's third argument,
  // where TRUE gave 1234.6 without them.
  EXPECT_EQ(functions::fixed_number_text(1234567, 0, true), "1,234,567");
  EXPECT_EQ(functions::fixed_number_text(123, 2, true), "123.00");
  // Twenty places show the digits of the stored double, which lies slightly above 0.1, so the tail
  // must not be padded with zeros.
  EXPECT_EQ(functions::fixed_number_text(0.1, 20, false), "0.10000000000000000555");
}

// Whole numbers take a shorter way to their digits than other numbers; both
// must read exactly as the General text, and two texts asked in turn both
// stay readable.
TEST(TextNumbers, NumberTextMatchesTheGeneralText) {
  // The values sit on both sides of likely switching points: 999999999999999 has 15 digits and
  // 1e15 has 16, and 12.000000000000002 is nearly whole but must not be taken as whole. The last
  // literal has no exact double and is stored as 9007199254740992.
  const double cases[] = {0.0,
                          -0.0,
                          1.0,
                          -1.0,
                          7.0,
                          10.0,
                          -10.0,
                          123456789012345.0,
                          -999999999999999.0,
                          999999999999999.0,
                          1e15,
                          -1e15,
                          4503599627370496.0,
                          0.5,
                          -2.5,
                          1e-10,
                          1e300,
                          12.000000000000002,
                          100000000000000.0,
                          9007199254740993.0};
  char general[core::kNumberTextMax];
  for (double x : cases) {
    // The writer returns the length it wrote, and it runs before the string is built, so the
    // buffer is already filled and needs no terminator.
    const std::string expected(general, core::write_number_text(x, general));
    EXPECT_EQ(functions::number_text(x), expected) << x;
  }
  // Both views are taken before either is compared. If number_text kept a single buffer, the
  // second call would overwrite "41" and the first comparison would fail.
  const std::string_view first = functions::number_text(41.0);
  const std::string_view second = functions::number_text(-3.0);
  EXPECT_EQ(first, "41");
  EXPECT_EQ(second, "-3");
}

TEST(TextNumbers, BahtText) {
  expect_function_cases({
      {"BAHTTEXT", {n(0)}, txt("ศูนย์บาทถ้วน")},
      {"BAHTTEXT", {n(-0.004)}, txt("ศูนย์บาทถ้วน")},
      {"BAHTTEXT", {n(1)}, txt("หนึ่งบาทถ้วน")},
      {"BAHTTEXT", {n(11)}, txt("สิบเอ็ดบาทถ้วน")},
      {"BAHTTEXT", {n(21.25)}, txt("ยี่สิบเอ็ดบาทยี่สิบห้าสตางค์")},
      {"BAHTTEXT", {n(101)}, txt("หนึ่งร้อยเอ็ดบาทถ้วน")},
      {"BAHTTEXT", {n(0.5)}, txt("ห้าสิบสตางค์")},
      {"BAHTTEXT", {n(0.005)}, txt("หนึ่งสตางค์")},
      {"BAHTTEXT", {n(-1.5)}, txt("ลบหนึ่งบาทห้าสิบสตางค์")},
      {"BAHTTEXT", {n(1000001)}, txt("หนึ่งล้านหนึ่งบาทถ้วน")},
      {"BAHTTEXT", {n(1000000000000)}, txt("หนึ่งล้านล้านบาทถ้วน")},
      {"BAHTTEXT", {t("x")}, kValue},
  });
  // 309 whole digits are spelled in full.
  Value huge = call("BAHTTEXT", {n(1e308)});
  // A failed call would give an error value, so the type is asserted before as_text() is read. The
  // 309 digits split into 51 groups of six with three left over, hence the opening "one hundred"
  // followed by the word for million.
  ASSERT_TRUE(huge.is_text());
  EXPECT_TRUE(huge.as_text().starts_with("หนึ่งร้อยล้าน"));
  EXPECT_TRUE(huge.as_text().ends_with("บาทถ้วน"));
}

}  // namespace text_numbers_test
