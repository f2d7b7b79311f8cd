/*
 * Calls spreadsheet sum and product functions by name and compares their results with tables of
 * wanted values. The rows are built with argument helpers that mark a value as given directly or
 * as referenced, and much of what is tested hangs on that mark, since text and logicals count in
 * one form and are skipped in the other. Most tests hand their table to one shared loop, which
 * also rejects a negative zero. One test instead compares SUM with a plain addition over the
 * numbers that numbers_of_args collects from the same arguments.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "functions/collect.h"
#include "math_call.h"

namespace sums_test {

using namespace functions::testing;
using core::CellError;
using core::Value;
using functions::FunctionArg;

struct Case {
  const char* name;
  std::vector<FunctionArg> args;
  Value want;
  // Printed on failure next to the function name, which alone would not tell rows of the same
  // function apart.
  const char* note;
};

// Compares with ==, without a tolerance, so a wanted number must be the exact double the function
// returns. EXPECT rather than ASSERT lets the remaining rows run after a failure.
void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    Value got = call(c.name, c.args);
    EXPECT_EQ(got, c.want) << c.name << ": " << c.note;
    // 0.0 == -0.0 holds for doubles, so comparing numbers cannot show a lost sign; the sign bit
    // can. PRODUCT of -1 and 0 is -0 in floating point, for example, and must come back as plain
    // 0.
    if (got.is_number() && got.as_number() == 0) {
      EXPECT_FALSE(std::signbit(got.as_number())) << c.name << " gave -0: " << c.note;
    }
  }
}

TEST(SumsAndProducts, NumberListsFollowTheAggregateRules) {
  // Just 1 and 4 count in this column, giving 5. The same text "2" and TRUE given directly to SUM
  // read as 2 and 1, and with the number 1 make 4.
  FunctionArg mixed = column({num(1), txt("2"), boolean(true), empty(), num(4)});
  // 1e308 twice passes the largest double, about 1.8e308, so that row wants #NUM! rather than
  // infinity. PERCENTOF divides the sum of its first argument by the sum of its second: 3 / 10 =
  // 0.3. An error in the subset comes before the check for a zero total, so #N/A wins over
  // #DIV/0!.
  expect_cases({
      {"SUM", {direct(num(1)), direct(num(2)), direct(num(3))}, num(6), ""},
      {"SUM", {mixed}, num(5), "text, logicals and blanks in a reference are skipped"},
      {"SUM", {direct(txt("2")), direct(boolean(true)), direct(num(1))}, num(4), "direct ones are read"},
      {"SUM", {direct(txt(" 1,000 "))}, num(1000), "direct text read with en-US settings"},
      {"SUM", {direct(txt("x"))}, err(CellError::Value), "direct text that is no number"},
      {"SUM", {referenced(txt("5")), referenced(boolean(true))}, num(0), "one referenced cell each"},
      {"SUM",
       {direct(grid(1, 3, {num(1), txt("2"), boolean(true)}))},
       num(1),
       "array elements: numbers only"},
      {"SUM",
       {column({num(1), err(CellError::Div0)}), direct(err(CellError::NA))},
       err(CellError::Div0),
       "the first error in argument order"},
      {"SUM", {direct(num(-0.0))}, num(0), "never -0"},
      {"SUM", {direct(empty())}, num(0), "no numbers"},
      {"SUM", {column({num(1e308), num(1e308)})}, err(CellError::Num), "overflow"},
      {"SUMSQ", {direct(num(1)), direct(num(2)), direct(num(3))}, num(14), ""},
      {"SUMSQ", {column({num(-3), txt("x")})}, num(9), ""},
      {"SUMSQ", {column({txt("x")})}, num(0), "no numbers"},
      {"PRODUCT", {direct(num(2)), direct(num(3)), direct(num(4))}, num(24), ""},
      {"PRODUCT", {column({txt("a"), empty()})}, num(0), "no numbers gives 0, not 1"},
      {"PRODUCT", {column({num(-2)}), direct(num(0.5))}, num(-1), ""},
      {"PRODUCT", {column({num(2), err(CellError::NA)})}, err(CellError::NA), ""},
      {"PRODUCT", {direct(num(-1)), direct(num(0))}, num(0), "-0 becomes 0"},
      {"PERCENTOF", {column({num(1), num(2)}), column({num(1), num(2), num(3), num(4)})}, num(0.3), ""},
      {"PERCENTOF", {column({num(1)}), column({num(1), num(-1)})}, err(CellError::Div0), "total of 0"},
      {"PERCENTOF",
       {column({err(CellError::NA)}), column({num(0)})},
       err(CellError::NA),
       "the subset is read first"},
      {"PERCENTOF", {column({txt("a")}), column({num(4)})}, num(0), "an empty subset"},
  });
}

// SUM and numbers_of_args must agree on which values count: the registry's
// SUM walks arguments without building the list.
TEST(SumsAndProducts, SumAgreesWithTheCollectedNumbers) {
  // The lists sum to 0.5, 10.25 and 0. The values are exact in binary, so the order of adding
  // cannot cause a difference; a mismatch means the two sides counted different values.
  std::vector<std::vector<FunctionArg>> lists = {
      {column({num(1), txt("2"), boolean(false), empty(), num(-4.5)}), direct(txt("3")),
       direct(boolean(true))},
      {direct(grid(2, 2, {num(1), txt("1"), boolean(true), num(7)})), referenced(num(2)), direct(num(0.25))},
      {referenced(txt("9")), referenced(boolean(true)), referenced(empty()), direct(empty())},
  };
  for (size_t i = 0; i < lists.size(); ++i) {
    auto numbers = functions::numbers_of_args(lists[i]);
    // ASSERT ends the test here on failure, because the loop below dereferences the result.
    ASSERT_TRUE(numbers.ok());
    double sum = 0;
    for (double x : *numbers) sum += x;
    EXPECT_EQ(call("SUM", lists[i]), num(sum)) << "list " << i;
  }
}

// Cells are multiplied position by position and the products added: 4 + 10 + 18 = 32. Shapes must
// be equal, not just element counts, and a scalar is not stretched over a longer column.
TEST(SumProduct, ShapesTextAndErrors) {
  expect_cases({
      {"SUMPRODUCT", {column({num(1), num(2), num(3)}), column({num(4), num(5), num(6)})}, num(32), ""},
      {"SUMPRODUCT",
       {direct(grid(1, 2, {num(1), num(2)})), direct(grid(2, 1, {num(3), num(4)}))},
       err(CellError::Value),
       "1x2 against 2x1"},
      {"SUMPRODUCT", {column({num(1), txt("x"), num(3)})}, num(4), "text in a range counts 0"},
      {"SUMPRODUCT", {direct(txt("3"))}, err(CellError::Value), "text given directly"},
      {"SUMPRODUCT", {direct(num(5))}, num(5), "a scalar is a 1x1 array"},
      {"SUMPRODUCT",
       {column({num(1), boolean(true), num(3)}), column({num(4), num(5), num(6)})},
       num(22),
       "logicals count 0"},
      {"SUMPRODUCT", {column({num(1), empty()}), column({num(4), num(5)})}, num(4), "blanks count 0"},
      {"SUMPRODUCT",
       {column({num(1), num(2)}), column({err(CellError::NA), num(1)})},
       err(CellError::NA),
       ""},
      {"SUMPRODUCT",
       {column({txt("a"), num(2)}), column({err(CellError::Div0), num(1)})},
       err(CellError::Div0),
       "an error after a text still ends the call"},
      {"SUMPRODUCT",
       {direct(grid(1, 2, {num(1), txt("a")})), direct(grid(1, 2, {num(2), num(3)}))},
       num(2),
       "text inside an array constant counts 0"},
      {"SUMPRODUCT", {column({num(1), num(2)}), direct(num(2))}, err(CellError::Value), "2x1 against 1x1"},
      {"SUMPRODUCT",
       {referenced(grid(2, 2, {num(1), num(2), num(3), num(4)})),
        referenced(grid(2, 2, {num(1), num(0), num(2), num(-1)}))},
       num(3),
       "1 + 0 + 6 - 4"},
  });
}

TEST(SumPairwise, PairsInRowMajorOrderWhateverTheShapes) {
  FunctionArg xs = row({num(1), num(2), num(3)});
  FunctionArg ys = column({num(4), num(5), num(6)});
  // A pair with text is dropped, not counted as 0: (1-2)^2 + (3-1)^2 = 5, where a 0 for "a" would
  // add 4. Arrays of unlike shape still pair up if their element counts agree, as the 1x3 and 3x1
  // inputs do. With several errors the earliest position wins, and x wins within one position.
  expect_cases({
      {"SUMX2MY2", {xs, ys}, num(-63), "(1-16) + (4-25) + (9-36)"},
      {"SUMX2PY2", {xs, ys}, num(91), "17 + 29 + 45"},
      {"SUMXMY2", {xs, ys}, num(27), "9 + 9 + 9"},
      {"SUMXMY2",
       {column({num(1), txt("a"), num(3)}), column({num(2), num(2), num(1)})},
       num(5),
       "pairs with a non-number are skipped"},
      {"SUMXMY2",
       {column({txt("a"), txt("b"), txt("c")}), column({num(1), num(2), num(3)})},
       err(CellError::Div0),
       "no pair of numbers"},
      {"SUMXMY2",
       {column({num(1), num(2)}), column({num(1), num(2), num(3)})},
       err(CellError::NA),
       "different element counts"},
      {"SUMXMY2",
       {column({num(1), err(CellError::NA)}), column({err(CellError::Div0), num(1)})},
       err(CellError::Div0),
       "position by position, x before y"},
      {"SUMX2PY2",
       {column({err(CellError::NA), num(1)}), column({err(CellError::Div0), num(1)})},
       err(CellError::NA),
       ""},
      {"SUMX2MY2", {direct(num(3)), direct(num(2))}, num(5), "scalars pair as one element each"},
  });
}

}  // namespace sums_test
