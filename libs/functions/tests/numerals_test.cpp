/*
 * Runs ROMAN, ARABIC, BASE and DECIMAL by name and checks their results, mostly through tables
 * whose rows hold a function name, its arguments and the expected value. One test leaves the
 * tables: it builds each numeral by calling roman_numeral directly and feeds the text back through
 * ARABIC, so the writer and the reader are checked against each other. The error constants and the
 * small argument builder at the top serve the tables.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "function_cases.h"
#include "functions/math/numerals.h"

namespace numerals_test {

using namespace functions::testing;
using core::CellError;
using core::Value;
using functions::FunctionArg;

// ROMAN and ARABIC rows expect this for range failures too, such as 4000 or a form of 5. BASE and
// DECIMAL rows expect it only when an argument cannot be read as a number.
const Value kValue = err(CellError::Value);
// Expected from BASE and DECIMAL for a radix, length or value out of bounds, and for a character
// that is no digit of the radix, such as "12" in radix 2.
const Value kNum = err(CellError::Num);

// Takes doubles so that rows can pass fractions. Rows that use numbers with one value leave the
// form out and so check its default.
std::vector<FunctionArg> roman(double n, double form) { return {direct(num(n)), direct(num(form))}; }

// Higher forms allow wider subtractions. For 499, form 0 is CD+XC+IX (400+90+9), form 1 is
// LD+VL+IV (450+45+4), form 2 is XD+IX (490+9), form 3 is VD+IV (495+4) and form 4 is ID (500-1).
TEST(RomanNumerals, FormsFromClassicToMostCondensed) {
  // Booleans do not act as 1 and 0 here: true selects form 0 and false selects form 4. Truncation
  // comes before the range check, so -0.5 gives empty text while -1 fails.
  expect_function_cases({
      {"ROMAN", roman(499, 0), txt("CDXCIX")},
      {"ROMAN", roman(499, 1), txt("LDVLIV")},
      {"ROMAN", roman(499, 2), txt("XDIX")},
      {"ROMAN", roman(499, 3), txt("VDIV")},
      {"ROMAN", roman(499, 4), txt("ID")},
      {"ROMAN", roman(1999, 0), txt("MCMXCIX")},
      {"ROMAN", roman(1999, 1), txt("MLMVLIV")},
      {"ROMAN", roman(1999, 2), txt("MXMIX")},
      {"ROMAN", roman(1999, 3), txt("MVMIV")},
      {"ROMAN", roman(1999, 4), txt("MIM")},
      {"ROMAN", roman(45, 0), txt("XLV")},
      {"ROMAN", roman(45, 1), txt("VL")},
      {"ROMAN", roman(95, 1), txt("VC")},
      {"ROMAN", roman(3.9, 0.9), txt("III")},  // both truncated
      {"ROMAN", numbers({3999}), txt("MMMCMXCIX")},
      {"ROMAN", numbers({2024}), txt("MMXXIV")},
      {"ROMAN", numbers({0}), txt("")},
      {"ROMAN", numbers({-0.5}), txt("")},
      {"ROMAN", numbers({4000}), kValue},
      {"ROMAN", numbers({-1}), kValue},
      {"ROMAN", roman(10, 5), kValue},
      {"ROMAN", roman(10, -1), kValue},
      {"ROMAN", {direct(num(499)), direct(boolean(true))}, txt("CDXCIX")},
      {"ROMAN", {direct(num(499)), direct(boolean(false))}, txt("ID")},
      {"ROMAN", {direct(num(499)), direct(txt("2"))}, txt("XDIX")},
      {"ROMAN", {direct(num(499)), direct(empty())}, txt("CDXCIX")},
      {"ROMAN", {direct(num(499)), direct(txt("two"))}, kValue},
      {"ROMAN", {direct(txt("x"))}, kValue},
      {"ROMAN", {direct(err(CellError::NA)), direct(num(9))}, err(CellError::NA)},
      {"ROMAN",
       {constant(1, 3, {1, 4, 9}), constant(2, 1, {0, 4})},
       grid(2, 3, {txt("I"), txt("IV"), txt("IX"), txt("I"), txt("IV"), txt("IX")})},
  });
}

// Every form reads back to its number through ARABIC.
TEST(RomanNumerals, EveryFormReadsBack) {
  for (int form = 0; form <= 4; ++form) {
    // Zero belongs in the range because its numeral is empty text, which ARABIC reads as 0.
    for (int n = 0; n <= 3999; ++n) {
      const std::string text = functions::roman_numeral(n, form);
      Value back = call("ARABIC", {direct(txt(text))});
      // The assertion ends the test at the first mismatch, so one broken rule does not report
      // thousands of numbers.
      ASSERT_EQ(back, num(n)) << n << " in form " << form << " is " << text;
    }
  }
}

// The expected values fit a rule where a letter is subtracted only if the very next one is larger:
// IIV is 1-1+5 = 5, not 3.
TEST(RomanNumerals, ArabicReadsLeniently) {
  expect_function_cases({
      {"ARABIC", {direct(txt("mcmxcix"))}, num(1999)},
      {"ARABIC", {direct(txt("  -XIV "))}, num(-14)},
      {"ARABIC", {direct(txt(""))}, num(0)},
      {"ARABIC", {direct(txt("-"))}, num(0)},
      {"ARABIC", {direct(txt("X V"))}, kValue},
      {"ARABIC", {direct(txt("--X"))}, kValue},
      {"ARABIC", {direct(txt("XA"))}, kValue},
      {"ARABIC", {direct(txt("IIV"))}, num(5)},
      {"ARABIC", {direct(txt("IM"))}, num(999)},
      {"ARABIC", {direct(txt("MMMMM"))}, num(5000)},
      {"ARABIC", {direct(txt("\xE2\x80\x83XII\xC2\xA0"))}, num(12)},  // an em space and a no-break space
      {"ARABIC", {direct(txt(std::string(255, 'I')))}, num(255)},
      {"ARABIC", {direct(txt(std::string(256, 'I')))}, kValue},
      {"ARABIC", {direct(num(5))}, kValue},  // read through its text "5"
      {"ARABIC", {direct(err(CellError::Ref))}, err(CellError::Ref)},
      {"ARABIC", {referenced(empty())}, num(0)},
  });
}

// Both directions stop at 9007199254740991, which is 2^53-1, or 53 binary ones; one more is
// refused.
TEST(RadixConversions, BaseAndDecimal) {
  // The longest text accepted. One more zero makes DECIMAL fail although the value would still be
  // 0.
  const std::string z255(255, '0');
  expect_function_cases({
      {"BASE", numbers({255, 16}), txt("FF")},
      {"BASE", numbers({255, 16, 4}), txt("00FF")},
      {"BASE", numbers({0, 2}), txt("0")},
      {"BASE", numbers({7, 2, 1}), txt("111")},  // longer than the minimum: not cut
      {"BASE", numbers({255.9, 16.9, 4.9}), txt("00FF")},
      {"BASE", numbers({35, 36}), txt("Z")},
      {"BASE", numbers({9007199254740991, 36}), txt("2GOSA7PA2GV")},
      {"BASE", numbers({9007199254740991, 2}), txt(std::string(53, '1'))},
      {"BASE", numbers({9007199254740992, 2}), kNum},
      {"BASE", numbers({0, 2, 255}), txt(z255)},
      {"BASE", numbers({-1, 2}), kNum},
      {"BASE", numbers({5, 37}), kNum},
      {"BASE", numbers({5, 1}), kNum},
      {"BASE", numbers({5, 2, 256}), kNum},
      {"BASE", numbers({5, 2, -1}), kNum},
      {"BASE", {direct(num(5)), direct(num(2)), direct(empty())}, txt("101")},
      {"BASE", {direct(txt("x")), direct(num(40))}, kValue},  // reading fails before the bounds
      {"DECIMAL", {direct(txt("ff")), direct(num(16))}, num(255)},
      {"DECIMAL", {direct(txt("FF")), direct(num(16))}, num(255)},
      {"DECIMAL", {direct(txt(" 111 ")), direct(num(2))}, num(7)},
      {"DECIMAL", {direct(txt("")), direct(num(10))}, num(0)},
      {"DECIMAL", {direct(txt("zz")), direct(num(36))}, num(1295)},
      {"DECIMAL", {direct(num(255)), direct(num(16))}, num(597)},  // the text "255"
      {"DECIMAL", {direct(txt("12")), direct(num(2))}, kNum},
      {"DECIMAL", {direct(txt("-1")), direct(num(10))}, kNum},
      {"DECIMAL", {direct(txt("A")), direct(num(10))}, kNum},
      {"DECIMAL", {direct(txt("0x1F")), direct(num(16))}, kNum},
      {"DECIMAL", {direct(txt("1 0")), direct(num(2))}, kNum},
      {"DECIMAL", {direct(txt("FF")), direct(num(37))}, kNum},
      {"DECIMAL", {direct(txt("1")), direct(num(1))}, kNum},
      {"DECIMAL", {direct(txt(std::string(53, '1'))), direct(num(2))}, num(9007199254740991)},
      {"DECIMAL", {direct(txt("1" + std::string(53, '0'))), direct(num(2))}, kNum},
      {"DECIMAL", {direct(txt(std::string(255, 'Z'))), direct(num(36))}, kNum},
      {"DECIMAL", {direct(txt(z255)), direct(num(2))}, num(0)},
      {"DECIMAL", {direct(txt(z255 + "0")), direct(num(2))}, kNum},
      {"DECIMAL", {direct(err(CellError::NA)), direct(num(99))}, err(CellError::NA)},
      {"DECIMAL", {direct(txt("x")), direct(err(CellError::Ref))}, err(CellError::Ref)},
  });
}

// The length limit counts characters, not bytes, and before trimming.
TEST(RadixConversions, DecimalCountsCharactersBeforeTrimming) {
  std::string wide;
  for (int i = 0; i < 100; ++i) wide += "\xE3\x80\x80";  // an ideographic space, three bytes
  // The first text is 102 characters but 302 bytes, so a byte count would refuse it. The second is
  // 100+155+1 = 256 characters, one too many, though trimming would leave just "1".
  expect_function_cases({
      {"DECIMAL", {direct(txt(wide + "1F")), direct(num(16))}, num(31)},
      {"DECIMAL", {direct(txt(wide + std::string(155, ' ') + "1")), direct(num(2))}, kNum},
  });
}

}  // namespace numerals_test
