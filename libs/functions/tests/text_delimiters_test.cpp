/*
 * Tests cutting text at delimiters with TEXTBEFORE, TEXTAFTER and TEXTSPLIT. Each row gives a
 * function name, its arguments by position and the wanted value, and expect_function_cases runs
 * the rows. The tables cover counting matches from either end, choosing between overlapping
 * delimiters, and laying pieces out as a grid. The last test puts a CPU time limit on very long
 * delimiter lists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "function_cases.h"
#include "testsupport/testing/thread_cpu_time.h"

namespace text_delimiters_test {

using namespace functions::testing;
using core::CellError;
using core::Value;
using functions::FunctionArg;

const Value kValue = err(CellError::Value);
// Wanted when a delimiter is not found, and also the default filler for short rows in a split.
const Value kNA = err(CellError::NA);

FunctionArg t(std::string_view s) { return direct(txt(s)); }
FunctionArg n(double x) { return direct(num(x)); }
FunctionArg b(bool x) { return direct(boolean(x)); }

TEST(TextDelimiters, BeforeAndAfter) {
  // A negative instance counts from the end: -1 in "abc-def-ghi" is the second hyphen. Instance 3
  // is merely not found, while 0, or 12 in a text of 11 characters, is an invalid argument. With
  // the fifth argument TRUE the text's edge acts as a match, its end for instance 1 and its start
  // for -1. The sixth argument replaces a not-found result, even when it is itself an error.
  expect_function_cases({
      {"TEXTBEFORE", {t("abc-def-ghi"), t("-")}, txt("abc")},
      {"TEXTBEFORE", {t("abc-def-ghi"), t("-"), n(2)}, txt("abc-def")},
      {"TEXTBEFORE", {t("abc-def-ghi"), t("-"), n(-1)}, txt("abc-def")},
      {"TEXTAFTER", {t("abc-def-ghi"), t("-"), n(-1)}, txt("ghi")},
      {"TEXTAFTER", {t("abc-def-ghi"), t("-")}, txt("def-ghi")},
      {"TEXTBEFORE", {t("abc-def-ghi"), t("-"), n(3)}, kNA},
      {"TEXTBEFORE", {t("abc-def-ghi"), t("-"), n(12)}, kValue},
      {"TEXTBEFORE", {t("abc-def-ghi"), t("-"), n(0)}, kValue},
      {"TEXTBEFORE", {t("abc-def-ghi"), t("-"), n(3), n(0), b(false), n(7)}, num(7)},
      {"TEXTBEFORE",
       {t("abc-def-ghi"), t("-"), n(3), n(0), b(false), direct(err(CellError::Div0))},
       err(CellError::Div0)},
      {"TEXTBEFORE", {t("abc"), t("-"), n(1), n(0), b(true)}, txt("abc")},
      {"TEXTAFTER", {t("abc"), t("-"), n(1), n(0), b(true)}, txt("")},
      {"TEXTBEFORE", {t("abc"), t("-"), n(-1), n(0), b(true)}, txt("")},
      {"TEXTAFTER", {t("abc"), t("-"), n(-1), n(0), b(true)}, txt("abc")},
      {"TEXTAFTER", {t("aXb"), t("x"), n(1), n(1)}, txt("b")},
      {"TEXTAFTER", {t("aXb"), t("x"), n(1), n(0)}, kNA},
      {"TEXTAFTER", {t("aXb"), t("x"), n(1), n(2)}, kValue},
      {"TEXTBEFORE", {t("abc"), t("")}, txt("")},
      {"TEXTAFTER", {t("abc"), t("")}, txt("abc")},
      {"TEXTBEFORE", {t("abc"), t(""), n(-1)}, txt("abc")},
      {"TEXTBEFORE", {t("a1b1c"), n(1), n(2)}, txt("a1b")},
      {"TEXTBEFORE", {t("a, b;c"), direct(grid(1, 2, {txt(";"), txt(", ")})), n(2)}, txt("a, b")},
      {"TEXTBEFORE", {direct(err(CellError::NA)), t("-")}, kNA},
      {"TEXTBEFORE", {t("a-b"), direct(grid(1, 2, {txt("-"), err(CellError::Ref)}))}, err(CellError::Ref)},
      {"TEXTBEFORE", {t("a-b"), t("-"), n(1e300)}, err(CellError::Num)},
  });
}

TEST(TextDelimiters, LongestDelimiterWins) {
  // Both delimiters match at the first comma of "a,,b". Taking "," there would leave an empty
  // middle piece, so the result must have two cells whichever order the list has. In the last row
  // "ab" would leave "Cy".
  expect_function_cases({
      {"TEXTSPLIT", {t("a,,b"), direct(grid(1, 2, {txt(","), txt(",,")}))}, grid(1, 2, {txt("a"), txt("b")})},
      {"TEXTSPLIT", {t("a,,b"), direct(grid(1, 2, {txt(",,"), txt(",")}))}, grid(1, 2, {txt("a"), txt("b")})},
      {"TEXTSPLIT", {t("a,,b"), t(",")}, grid(1, 3, {txt("a"), txt(""), txt("b")})},
      {"TEXTAFTER", {t("xAbCy"), direct(grid(1, 2, {txt("ab"), txt("abc")})), n(1), n(1)}, txt("y")},
  });
}

TEST(TextDelimiters, Split) {
  // Rows are cut first, then columns, so "a,b;c" gives a second row one cell short, which is
  // filled with #N/A or the sixth argument. Dropping empty pieces from ";;" leaves nothing and
  // gives #CALC!. A blank argument means no splitting in that direction, whereas empty text as
  // delimiter is an error. Pieces stay text, even "1" and "2".
  expect_function_cases({
      {"TEXTSPLIT", {t("a,b;c"), t(","), t(";")}, grid(2, 2, {txt("a"), txt("b"), txt("c"), kNA})},
      {"TEXTSPLIT", {t(";;"), t(","), t(";"), b(true)}, err(CellError::Calc)},
      {"TEXTSPLIT", {t(""), t(","), direct(empty()), b(false)}, grid(1, 1, {txt("")})},
      {"TEXTSPLIT", {t("a"), t(""), t("")}, kValue},
      {"TEXTSPLIT", {t("a,b;c"), direct(empty()), t(";")}, grid(2, 1, {txt("a,b"), txt("c")})},
      {"TEXTSPLIT", {t("a1b1c"), n(1)}, grid(1, 3, {txt("a"), txt("b"), txt("c")})},
      {"TEXTSPLIT", {t("a,,b"), t(","), direct(empty()), b(true)}, grid(1, 2, {txt("a"), txt("b")})},
      {"TEXTSPLIT",
       {t("a,b;c"), t(","), t(";"), b(false), n(0), t("-")},
       grid(2, 2, {txt("a"), txt("b"), txt("c"), txt("-")})},
      {"TEXTSPLIT",
       {t("aXbxc"), t("x"), direct(empty()), b(false), n(1)},
       grid(1, 3, {txt("a"), txt("b"), txt("c")})},
      {"TEXTSPLIT", {t("1,2"), t(",")}, grid(1, 2, {txt("1"), txt("2")})},
      {"TEXTSPLIT", {t("a,b"), t(","), direct(empty()), b(false), n(3)}, kValue},
      {"TEXTSPLIT", {t("a,b"), referenced(empty()), t(",")}, grid(2, 1, {txt("a"), txt("b")})},
  });
}

TEST(TextDelimiters, ManyDelimitersAreIndexed) {
  // 100,000 delimiters that never match, on a long text: one walk per
  // position, not one compare per delimiter.
  std::vector<Value> delimiters;
  // Each delimiter starts with the letter that fills the text, so each of the 32,000 positions
  // begins a match that then fails. Comparing one by one would take about 3.2 billion tries.
  for (int i = 0; i < 100'000; ++i) delimiters.push_back(txt("a" + std::to_string(i) + "z"));
  // The one delimiter that occurs in the text comes last in the list, so the answer "tail" depends
  // on the whole list being taken in.
  delimiters.push_back(txt("b"));
  const std::string text = std::string(32000, 'a') + "b" + "tail";
  const double started = testsupport::thread_cpu_seconds();
  expect_function_cases({
      {"TEXTAFTER", {t(text), referenced(grid(delimiters.size(), 1, delimiters))}, txt("tail")},
      {"TEXTSPLIT",
       {t("x-y"), referenced(grid(10'000'000, 1, std::vector<Value>(10'000'000, txt("-"))))},
       grid(1, 2, {txt("x"), txt("y")})},
  });
  // The limit covers both rows and also building the ten-million-cell argument, since that happens
  // after the clock was read.
  EXPECT_LT(testsupport::thread_cpu_seconds() - started, 5.0);
}

}  // namespace text_delimiters_test
