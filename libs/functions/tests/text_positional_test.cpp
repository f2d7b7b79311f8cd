/*
 * Checks the functions that cut, measure, repeat and compare text by position. Positions and
 * counts are in whole characters, even for the names ending in B, so text of two-byte and
 * four-byte characters runs through the tables to catch any counting in bytes. The rows also fix
 * the order in which arguments are checked and the limit of 32,767 characters on a result. Each
 * row names a function, its arguments and the exact value expected from expect_function_cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "function_cases.h"

namespace text_positional_test {

using namespace functions::testing;
using core::CellError;
using core::Value;
using functions::FunctionArg;

const Value kValue = err(CellError::Value);

FunctionArg t(std::string_view s) { return direct(txt(s)); }
FunctionArg n(double x) { return direct(num(x)); }

const std::string kEmoji = "\xF0\x9F\x98\x80";  // U+1F600, one character outside the BMP

// Counts are cut to whole numbers (2.9 takes two characters), and huge ones such as 1e300 must act
// as "to the end" without overflowing an integer. A start past the end gives empty text, but a
// start below 1 is an error. MID reports an error in the text before it looks at the start, so
// #N/A wins over the bad start of 0.
TEST(TextPositions, LeftRightMidCountCharacters) {
  expect_function_cases({
      {"LEFT", {t("abc")}, txt("a")},
      {"LEFT", {t("abc"), n(0)}, txt("")},
      {"LEFT", {t("abc"), n(-1)}, kValue},
      {"LEFT", {t("abc"), n(1e12)}, txt("abc")},
      {"LEFT", {t("abc"), referenced(empty())}, txt("")},  // a passed blank reads 0
      {"LEFT", {t("abc"), n(2.9)}, txt("ab")},
      {"LEFT", {t(kEmoji + "x"), n(1)}, txt(kEmoji)},
      {"LEFTB", {t("\xC3\xA9t\xC3\xA9"), n(2)}, txt("\xC3\xA9t")},
      {"RIGHT", {t("abc")}, txt("c")},
      {"RIGHT", {t("abc"), n(5)}, txt("abc")},
      {"RIGHT", {t("x" + kEmoji), n(1)}, txt(kEmoji)},
      {"RIGHT", {t("abc"), n(std::nan(""))}, kValue},
      {"MID", {t("abc"), n(4), n(1)}, txt("")},
      {"MID", {t("abc"), n(0), n(1)}, kValue},
      {"MID", {t("abc"), n(1), n(-1)}, kValue},
      {"MID", {t("abcdef"), n(2), n(3)}, txt("bcd")},
      {"MID", {t("abc"), n(1e300), n(1)}, txt("")},
      {"MID", {t("abc"), n(2), n(1e300)}, txt("bc")},
      {"MID", {t(kEmoji + "ab"), n(2), n(1)}, txt("a")},
      {"MID", {direct(err(CellError::NA)), n(0), n(1)}, err(CellError::NA)},
      {"MID", {t("abc"), n(0), direct(err(CellError::NA))}, kValue},  // start is checked first
  });
}

// Numbers and logicals are measured as their text: 12.5 has four characters and so has TRUE. LEN
// over a column answers with a column of the same height. REPLACE with a start past the end
// appends, which turns "abc" at position 5 into "abcX".
TEST(TextPositions, LenReplaceReptExactT) {
  // The longest whole repeat of "ab" that fits: 16,383 copies make 32,766 characters, while 16,384
  // would make 32,768, one over the limit. The count 16383.9 must be cut before that check.
  // Repeating empty text 1e300 times is still empty, so the length of the product decides, not the
  // count.
  std::string ab16383;
  for (int i = 0; i < 16383; ++i) ab16383 += "ab";
  expect_function_cases({
      {"LEN", {t(kEmoji + "a")}, num(2)},
      {"LENB", {t("\xC3\xA9")}, num(1)},
      {"LEN", {n(12.5)}, num(4)},
      {"LEN", {direct(boolean(true))}, num(4)},
      {"LEN", {referenced(empty())}, num(0)},
      {"LEN", {column({txt("a"), txt("bb"), txt("ccc")})}, grid(3, 1, {num(1), num(2), num(3)})},
      {"REPLACE", {t("abc"), n(5), n(1), t("X")}, txt("abcX")},
      {"REPLACE", {t("abc"), n(2), n(0), t("X")}, txt("aXbc")},
      {"REPLACE", {t("abcdef"), n(2), n(3), t("XY")}, txt("aXYef")},
      {"REPLACE", {t("abc"), n(0), n(1), t("X")}, kValue},
      {"REPLACEB", {t(kEmoji + "bc"), n(1), n(1), t("a")}, txt("abc")},
      {"REPT", {t("ab"), n(16383.9)}, txt(ab16383)},
      {"REPT", {t("ab"), n(16384)}, kValue},
      {"REPT", {t(""), n(1e300)}, txt("")},
      {"REPT", {t("ab"), n(1e300)}, kValue},
      {"REPT", {t("ab"), n(-1)}, kValue},
      {"REPT", {t("ab"), n(0)}, txt("")},
      {"REPT", {t(kEmoji), n(3)}, txt(kEmoji + kEmoji + kEmoji)},
      {"EXACT", {t("a"), t("A")}, boolean(false)},
      {"EXACT", {t("a"), t("a")}, boolean(true)},
      {"EXACT", {n(1), t("1")}, boolean(true)},
      {"T", {n(5)}, txt("")},
      {"T", {t("x")}, txt("x")},
      {"T", {direct(err(CellError::NA))}, err(CellError::NA)},
      {"ASC", {t("abc")}, txt("abc")},
      {"PHONETIC", {n(3)}, txt("3")},
      // No widening in this locale: half-width digits and letters stay.
      {"JIS", {n(2.5)}, txt("2.5")},
      {"JIS", {t("abc")}, txt("abc")},
      {"DBCS", {t("TRUE")}, txt("TRUE")},
      // A logical's name is no number where a count is read.
      {"LEFT", {t("abc"), t("TRUE")}, err(CellError::Value)},
      {"REPT", {t("abc"), t("TRUE")}, err(CellError::Value)},
  });
}

TEST(TextPositions, ResultsPastTheLimitAreErrors) {
  // Exactly at the limit. Inserting one character gives 32,768 and is refused, while swapping one
  // character for another keeps the length and passes, so the check must look at the result and
  // not at the input.
  const std::string long_text(32767, 'a');
  expect_function_cases({
      {"REPLACE", {t(long_text), n(1), n(0), t("b")}, kValue},
      {"REPLACE", {t(long_text), n(1), n(1), t("b")}, txt("b" + long_text.substr(1))},
      {"REPT", {t("a"), n(32767)}, txt(long_text)},
      {"REPT", {t("a"), n(32768)}, kValue},
  });
}

}  // namespace text_positional_test
