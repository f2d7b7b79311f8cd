/*
 * Checks the averages, extremes and counting functions against tables of expected results, then
 * compares the averages and extremes with the shared number collectors. Much turns on how a value
 * arrives: direct() stands for one written as an argument, while referenced() and column() stand
 * for cells. Text and logical values written directly are converted, but in cells the plain
 * functions skip them and the A variants take text as 0 and TRUE as 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "function_cases.h"
#include "functions/collect.h"

namespace plain_aggregates_test {

using namespace functions::testing;
using core::CellError;
using core::Value;
using functions::FunctionArg;

const Value kDiv0 = err(CellError::Div0);

TEST(PlainAggregates, MeansAndExtremes) {
  // Holds no number at all, so AVERAGE has nothing to divide by and MIN and MAX fall back to 0.
  // AVERAGEA reads 0, 1, 0, 1 and gives 2 / 4 = 0.5.
  const FunctionArg labels = column({txt("a"), boolean(true), boolean(false), boolean(true)});
  // AVERAGE takes only 1, 2 and 6, so 9 / 3 = 3.
  const FunctionArg mixed = column({num(1), num(2), empty(), txt("3"), num(6), boolean(true)});
  // An array written as an argument is treated like cells: of 2, "9" and TRUE, AVERAGE takes only
  // the 2, while AVERAGEA gives (2 + 0 + 1) / 3 = 1. Two times 1e308 is #NUM! because the sum
  // leaves the double range, although the mean would fit. Of two errors, the one in the earlier
  // argument is returned.
  expect_function_cases({
      {"AVERAGE", {mixed}, num(3)},
      {"AVERAGE", {labels}, kDiv0},  // no numbers among labels
      {"AVERAGEA", {labels}, num(0.5)},
      {"AVERAGEA", {mixed}, num(2)},  // 1, 2, 0, 6, 1: the blank is skipped
      {"AVERAGE", {direct(txt("2")), direct(boolean(true))}, num(1.5)},
      {"AVERAGE", {direct(txt("x"))}, err(CellError::Value)},
      {"AVERAGE", {referenced(txt("x")), direct(num(4))}, num(4)},
      {"AVERAGEA", {referenced(txt("x")), direct(num(4))}, num(2)},
      {"AVERAGE", {direct(grid(1, 3, {num(2), txt("9"), boolean(true)}))}, num(2)},
      {"AVERAGEA", {direct(grid(1, 3, {num(2), txt("9"), boolean(true)}))}, num(1)},
      {"AVERAGE", {direct(empty())}, kDiv0},
      {"AVERAGE", {column({num(1e308), num(1e308)})}, err(CellError::Num)},
      {"AVERAGE", {column({num(1), err(CellError::NA)}), direct(err(CellError::Ref))}, err(CellError::NA)},
      {"MIN", {}, num(0)},
      {"MIN", {column({num(5), num(-2), txt("-9"), num(3)})}, num(-2)},
      {"MAX", {column({num(5), num(-2), txt("99"), num(3)})}, num(5)},
      {"MIN", {labels}, num(0)},
      {"MAX", {labels}, num(0)},
      {"MAX", {column({num(-5), num(-3)})}, num(-3)},
      {"MIN", {direct(num(-0.0))}, num(0)},
      {"MIN", {direct(txt("-7")), direct(num(2))}, num(-7)},
      {"MAX", {direct(boolean(true)), column({num(0.5)})}, num(1)},
      {"MINA", {column({num(5), boolean(true), txt("x")})}, num(0)},
      {"MINA", {column({num(3), boolean(false)})}, num(0)},
      {"MAXA", {column({num(-5), boolean(true)})}, num(1)},
      {"MAXA", {column({num(-5), txt("x")})}, num(0)},
      {"MAXA", {column({num(-5), empty()})}, num(-5)},  // blanks are skipped, not 0
      {"MAXA", {column({empty()})}, num(0)},
      {"MAX", {column({num(1), err(CellError::Div0)})}, kDiv0},
      {"MINA", {direct(txt("y"))}, err(CellError::Value)},
  });
  // MIN takes no arguments at all; MAX needs one.
  EXPECT_EQ(call("MAX", {}), err(CellError::Value));
}

TEST(PlainAggregates, CountingFunctions) {
  // Seven cells, only one of them blank, so COUNTA gives 6; COUNT finds just the 1 and the 3.
  const FunctionArg range =
      column({num(1), txt(""), txt("a"), err(CellError::NA), boolean(true), empty(), num(3)});
  // Errors are values to be counted or passed over here, never results. COUNT accepts "12" and
  // TRUE when written directly but not from cells. COUNTBLANK takes empty text as blank, but not a
  // single space.
  expect_function_cases({
      {"COUNTA", {direct(num(1)), direct(empty())}, num(2)},  // the omitted argument counts
      {"COUNTA", {column({empty(), empty(), empty()})}, num(0)},
      {"COUNTA", {referenced(empty())}, num(0)},
      {"COUNTA", {range}, num(6)},  // empty text counts, a blank cell does not
      {"COUNTA", {direct(err(CellError::Div0)), direct(txt("")), direct(boolean(false))}, num(3)},
      {"COUNTA", {direct(grid(1, 3, {empty(), num(0), err(CellError::NA)}))}, num(2)},
      {"COUNT",
       {direct(txt("12")), direct(txt("x")), direct(boolean(true)), direct(err(CellError::Div0))},
       num(2)},
      {"COUNT", {range}, num(2)},
      {"COUNT", {referenced(txt("12")), referenced(boolean(true)), referenced(num(4))}, num(1)},
      {"COUNT", {direct(grid(1, 3, {num(1), txt("2"), boolean(true)}))}, num(1)},
      {"COUNT", {direct(empty())}, num(0)},
      {"COUNT", {direct(txt(" 1,000 ")), direct(txt("50%"))}, num(2)},
      {"COUNTBLANK", {column({empty(), txt(""), num(0), txt(" "), err(CellError::NA), empty()})}, num(3)},
      {"COUNTBLANK", {referenced(empty())}, num(1)},
      {"COUNTBLANK", {direct(txt(""))}, num(1)},
      {"COUNTBLANK", {direct(num(0))}, num(0)},
      {"COUNTBLANK", {direct(err(CellError::Ref))}, num(0)},  // errors are not passed on
  });
}

// The streamed aggregates see the same numbers as the shared collectors.
TEST(PlainAggregates, AgreeWithTheCollectors) {
  // Each list needs at least one number and no error, or the division and the ok() check below
  // would fail. The first gives the plain functions 1, -4.5, 3 and 1, a mean of 0.5 / 4 = 0.125.
  const std::vector<std::vector<FunctionArg>> lists = {
      {column({num(1), txt("2"), boolean(false), empty(), num(-4.5)}), direct(txt("3")),
       direct(boolean(true))},
      {direct(grid(2, 2, {num(1), txt("1"), boolean(true), num(7)})), referenced(num(2)), direct(num(0.25))},
      {referenced(txt("9")), referenced(boolean(true)), referenced(num(-1)), direct(empty())},
  };
  for (size_t i = 0; i < lists.size(); ++i) {
    for (bool a_variant : {false, true}) {
      auto read = a_variant ? functions::numbers_of_args_a(lists[i]) : functions::numbers_of_args(lists[i]);
      ASSERT_TRUE(read.ok());
      const std::vector<double>& xs = read.value();
      // Both extremes start from the first number and not from 0: the last list leaves the plain
      // functions only -1, and a start at 0 would make its maximum 0. An empty list falls back to
      // 0, as MIN and MAX do.
      double sum = 0, lo = xs.empty() ? 0 : xs[0], hi = lo;
      for (double x : xs) {
        sum += x;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
      const char* average = a_variant ? "AVERAGEA" : "AVERAGE";
      EXPECT_EQ(call(average, lists[i]), num(sum / double(xs.size()))) << average << " list " << i;
      EXPECT_EQ(call(a_variant ? "MINA" : "MIN", lists[i]), num(lo)) << "list " << i;
      EXPECT_EQ(call(a_variant ? "MAXA" : "MAX", lists[i]), num(hi)) << "list " << i;
    }
  }
}

}  // namespace plain_aggregates_test
