/*
 * Tests turning values into text and joining them, with CONCATENATE, CONCAT, TEXTJOIN, VALUETOTEXT
 * and ARRAYTOTEXT. Tables of name, arguments and wanted value go through expect_function_cases.
 * Beyond plain joins they pin down how numbers are written, how a list of delimiters is cycled,
 * which error wins, and where the length limits cut in. Two tests use very large inputs, one to
 * pass the limits and one to join ten million empty cells.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "function_cases.h"

namespace text_joining_test {

using namespace functions::testing;
using core::CellError;
using core::Value;
using functions::FunctionArg;

const Value kValue = err(CellError::Value);

FunctionArg t(std::string_view s) { return direct(txt(s)); }
FunctionArg n(double x) { return direct(num(x)); }

TEST(TextJoining, ConcatenateConcatTextjoin) {
  // Numbers are written in their short display form, so 0.1 + 0.2 gives 0.3 and -0.0 gives 0.
  // Delimiters are reused in a cycle: 7 and 0.5 between 1, 2.25, 3 and 4 give 1 7 2.25 0.5 3 7 4,
  // run together. An error among the delimiters is the result even if a single item needs no
  // delimiter at all.
  expect_function_cases({
      {"CONCATENATE", {n(1.5), direct(boolean(true))}, txt("1.5TRUE")},
      // Numbers in turn, a repeat among them, and both zeros.
      {"CONCATENATE", {n(1.5), n(2.5), n(1.5), n(-0.0), n(0), n(1e-300)}, txt("1.52.51.5001E-300")},
      {"CONCAT", {n(2.5), t("|"), n(0.1 + 0.2)}, txt("2.5|0.3")},
      {"CONCATENATE", {t("a"), referenced(empty()), t("b")}, txt("ab")},
      {"CONCATENATE", {t("a"), direct(err(CellError::Div0))}, err(CellError::Div0)},
      {"CONCAT", {referenced(grid(2, 2, {txt("a"), txt("b"), txt("c"), txt("d")}))}, txt("abcd")},
      {"CONCAT", {referenced(grid(1, 3, {txt("a"), empty(), num(2)})), t("!")}, txt("a2!")},
      {"CONCAT",
       {referenced(grid(1, 3, {txt("a"), err(CellError::NA), err(CellError::Ref)}))},
       err(CellError::NA)},
      {"TEXTJOIN",
       {direct(grid(1, 2, {txt("-"), txt("+")})), direct(boolean(true)), t("a"), t("b"), t("c"), t("d")},
       txt("a-b+c-d")},
      // Three delimiters in turn over seven items, kept empties taking theirs.
      {"TEXTJOIN",
       {direct(grid(1, 3, {txt("-"), txt("+"), txt("*")})), direct(boolean(false)),
        column({txt("a"), empty(), txt("c"), num(4), txt(""), boolean(true), txt("g")})},
       txt("a-+c*4-+TRUE*g")},
      {"TEXTJOIN", {t(","), direct(boolean(false)), column({txt("a"), empty(), txt("b")})}, txt("a,,b")},
      {"TEXTJOIN", {t(","), direct(boolean(true)), column({txt("a"), empty(), txt("b")})}, txt("a,b")},
      {"TEXTJOIN", {t(","), direct(boolean(true)), column({empty(), txt("")})}, txt("")},
      {"TEXTJOIN", {t(","), t("yes"), t("a")}, kValue},
      {"TEXTJOIN", {t(","), t("true"), t("a"), t("b")}, txt("a,b")},
      {"TEXTJOIN", {t(", "), n(1), n(1), n(2.5)}, txt("1, 2.5")},
      // A number delimiter keeps its digits among joined numbers; TRUE and an
      // empty cell as delimiters.
      {"TEXTJOIN", {n(0.5), n(1), n(1), n(2.25), n(3), n(0.5)}, txt("10.52.250.530.50.5")},
      {"TEXTJOIN",
       {direct(grid(1, 2, {num(7), num(0.5)})), n(1), n(1), n(2.25), n(3), n(4)},
       txt("172.250.5374")},
      {"TEXTJOIN", {direct(boolean(true)), n(1), t("a"), n(2)}, txt("aTRUE2")},
      {"TEXTJOIN", {referenced(empty()), n(0), t("a"), referenced(empty()), t("b")}, txt("ab")},
      {"TEXTJOIN", {column({txt(","), err(CellError::NA)}), n(1), t("a")}, err(CellError::NA)},
      {"TEXTJOIN", {t(","), n(1), column({txt("a"), err(CellError::Num)})}, err(CellError::Num)},
  });
}

TEST(TextJoining, StopsPastTheByteBound) {
  // 40,000 three-byte characters: under the character limit per piece, but
  // the joined text passes 131,068 bytes long before it is finished.
  std::string piece;
  // Each piece is 20,000 characters in 60,000 bytes. Two pieces make 120,000 bytes, still below
  // the bound, and the third brings 180,000, so three are needed to cross it.
  for (int i = 0; i < 20000; ++i) piece += "\xE2\x82\xAC";
  // Passing the bound may stop the building of text but not the reading of arguments, or the later
  // #N/A and #DIV/0! would be lost behind #VALUE!. The last row tests the character limit instead:
  // 32,767 + 1 one-byte characters are far below the byte bound.
  expect_function_cases({
      {"CONCATENATE", {t(piece), t(piece), t(piece)}, kValue},
      {"CONCAT", {column({txt(piece), txt(piece), txt(piece)})}, kValue},
      {"TEXTJOIN", {t(""), n(1), t(piece), t(piece), t(piece)}, kValue},
      // An error anywhere, even after the bound is passed, is the result.
      {"TEXTJOIN",
       {t(""), n(1), t(piece), t(piece), t(piece), direct(err(CellError::NA))},
       err(CellError::NA)},
      {"TEXTJOIN",
       {t(""), n(0), column({txt(piece), txt(piece), txt(piece), empty(), err(CellError::Div0)})},
       err(CellError::Div0)},
      {"CONCATENATE", {t(std::string(32767, 'a')), t("b")}, kValue},
  });
}

TEST(TextJoining, HugeRangesCostOnePassAndLittleMemory) {
  // Ten million empty cells joined, skipped and used as delimiters.
  const Value cells = grid(10'000'000, 1, std::vector<Value>(10'000'000));
  // In the second row the empty items are skipped, which leaves "a" and "b" with one delimiter
  // between them. That delimiter is an empty cell and adds nothing, so the result is "ab".
  expect_function_cases({
      {"CONCAT", {referenced(cells)}, txt("")},
      {"TEXTJOIN", {referenced(cells), n(1), referenced(cells), t("a"), t("b")}, txt("ab")},
  });
}

TEST(TextJoining, ValueToTextAndArrayToText) {
  // Format 1 quotes text and doubles inner quotes, so a single quote mark becomes four. The format
  // is cut to a whole number, 0.9 to 0, and whole numbers other than 0 and 1 give #VALUE!. An
  // error value is written out as text instead of ending the call. For arrays, format 0 lists the
  // cells with ", " between them, while format 1 adds braces and separates rows with semicolons;
  // an empty cell leaves nothing after its comma.
  expect_function_cases({
      {"VALUETOTEXT", {t("\""), n(1)}, txt("\"\"\"\"")},
      {"VALUETOTEXT", {t("ab"), n(1)}, txt("\"ab\"")},
      {"VALUETOTEXT", {t("ab")}, txt("ab")},
      {"VALUETOTEXT", {direct(err(CellError::Div0))}, txt("#DIV/0!")},
      {"VALUETOTEXT", {n(1), n(2)}, kValue},
      {"VALUETOTEXT", {n(1), n(-1)}, kValue},
      {"VALUETOTEXT", {t("ab"), n(0.9)}, txt("ab")},
      {"VALUETOTEXT", {n(1), n(1e300)}, err(CellError::Num)},
      {"VALUETOTEXT", {direct(err(CellError::NA)), n(5)}, kValue},  // the format is read first
      {"VALUETOTEXT", {direct(boolean(true)), n(1)}, txt("TRUE")},
      {"ARRAYTOTEXT", {constant(2, 2, {1, 2, 3, 4})}, txt("1, 2, 3, 4")},
      {"ARRAYTOTEXT", {constant(2, 2, {1, 2, 3, 4}), n(1)}, txt("{1,2;3,4}")},
      {"ARRAYTOTEXT", {n(7)}, txt("7")},
      {"ARRAYTOTEXT", {n(7), n(1)}, txt("{7}")},
      {"ARRAYTOTEXT",
       {direct(grid(1, 3, {txt("a"), err(CellError::NA), empty()})), n(1)},
       txt("{\"a\",#N/A,}")},
  });
}

}  // namespace text_joining_test
