/*
 * Tests worksheet functions that rest on the order or repetition of numbers: medians, k-th values,
 * modes, ranks, percentiles and frequency counts. A table row names a function, its arguments and
 * the wanted number or error, and expect_cases passes it through call and matches. Results with
 * several cells go through matches_array, which is also given the wanted rows and columns. Lists
 * are built inside each test, so no state is shared and the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "stats_expect.h"
#include "testsupport/testing/thread_cpu_time.h"

namespace order_functions_test {

using namespace functions::testing;
using core::CellError;
using functions::FunctionArg;

struct Case {
  const char* name;
  std::vector<FunctionArg> args;
  Want want;
  const char* note;
};

// EXPECT rather than ASSERT keeps the loop going after a failed row, so one run reports all the
// rows that fail.
void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_TRUE(matches(call(c.name, c.args), c.want)) << c.name << ": " << c.note;
}

FunctionArg n(double x) { return direct(num(x)); }

// Sorted, the list is 3, 3, 4, 5, 5. A fractional k goes up to the next whole number: SMALL with
// 0.5 takes the first value, where cutting it to 0 would give #NUM!. When both arguments are bad,
// the error in the list wins over a text k.
TEST(OrderFunctions, MedianLargeSmall) {
  auto five = [] { return numbers_column({3, 5, 3, 5, 4}); };
  expect_cases({
      {"MEDIAN", {n(1), n(2), n(3), n(4)}, 2.5, ""},
      {"MEDIAN", {n(4), n(1), n(3)}, 3.0, ""},
      {"MEDIAN", {column({txt("a"), txt("b")})}, CellError::Num, "no numbers"},
      {"LARGE", {five(), n(3)}, 4.0, ""},
      {"LARGE", {five(), n(1.2)}, 5.0, "k rounds up: the second largest"},
      {"LARGE", {five(), n(0)}, CellError::Num, ""},
      {"SMALL", {five(), n(0.5)}, 3.0, ""},
      {"SMALL", {five(), n(5)}, 5.0, ""},
      {"SMALL", {five(), n(6)}, CellError::Num, "k above the count"},
      {"SMALL",
       {column({num(1), err(CellError::NA)}), direct(txt("x"))},
       CellError::NA,
       "the list is read first"},
      {"SMALL", {five(), direct(txt("x"))}, CellError::Value, ""},
  });
}

// A mode needs a number that occurs at least twice. Text does not count, so 5 beside a direct "5"
// has no repeat. An error or an omitted argument decides the result even where a repeat exists.
TEST(OrderFunctions, Modes) {
  expect_cases({
      {"MODE", {n(1), n(2), n(3)}, CellError::NA, "nothing repeats"},
      {"MODE", {n(1), n(2), n(2), n(1)}, 1.0, "the first met wins a tie"},
      {"MODE.SNGL", {numbers_column({5, 3, 3, 5, 9, 9, 9})}, 9.0, ""},
      {"MODE", {direct(txt("5")), n(1), n(1)}, 1.0, "direct text is skipped, not read"},
      {"MODE", {n(5), direct(txt("5"))}, CellError::NA, ""},
      {"MODE", {n(1), n(1), direct(empty())}, CellError::Value, "an omitted argument"},
      {"MODE", {column({num(2), txt("2"), boolean(true), num(2)})}, 2.0, ""},
      {"MODE", {column({num(2), num(2), err(CellError::Div0)})}, CellError::Div0, ""},
      {"MODE", {direct(err(CellError::Ref)), n(1), n(1)}, CellError::Ref, ""},
      {"MODE", {numbers_column({-0.0, 0, 5})}, 0.0, "0 and -0 are one value, shown as 0"},
  });
  // The wanted height is stated apart from the values, since the number of modes found is itself
  // part of the result.
  struct ArrayCase {
    std::vector<FunctionArg> args;
    uint64_t rows;
    std::vector<Want> want;
    const char* note;
  };
  std::vector<ArrayCase> cases = {
      {{n(1), n(2), n(2), n(1), n(3)}, 2, {1.0, 2.0}, "order of first occurrence"},
      {{numbers_column({5, 3, 3, 5, 9, 9})}, 3, {5.0, 3.0, 9.0}, ""},
      {{numbers_column({4, 4, 4, 1, 1})}, 1, {4.0}, "only the most frequent"},
  };
  for (const ArrayCase& c : cases) {
    EXPECT_TRUE(matches_array(call("MODE.MULT", c.args), c.rows, 1, c.want)) << c.note;
  }
  EXPECT_TRUE(matches(call("MODE.MULT", {n(1), n(2), n(3)}), CellError::NA));
}

// The modes of a long list are found by sorting, not by comparing every pair:
// a quadratic search over this list would take far longer than the bound.
TEST(OrderFunctions, ModeOfALongListIsFast) {
  // 7919 and 300000 have no common factor, so i * 7919 % 300000 takes each value from 0 to 299999
  // once, in scattered order. A count divisible by 7919 would bring in other repeats.
  const size_t count = 300000;
  std::vector<core::Value> cells;
  cells.reserve(count);
  for (size_t i = 0; i < count; ++i) cells.push_back(num(static_cast<double>((i * 7919) % count)));
  // The last cell held 299999 * 7919 % 300000 = 292081, so the earlier 123456 stays in the list
  // and gains a partner here.
  cells[count - 1] = num(123456);  // 123456 now occurs twice, and nothing else does
  FunctionArg list = column(std::move(cells));
  // CPU time of this thread leaves out time spent waiting for other processes. One bound covers
  // both calls, and the comparisons come after the clock stops.
  const double start = testsupport::thread_cpu_seconds();
  core::Value got = call("MODE", {list});
  core::Value multi = call("MODE.MULT", {list});
  double seconds = testsupport::thread_cpu_seconds() - start;
  EXPECT_TRUE(matches(got, 123456.0));
  EXPECT_TRUE(matches_array(multi, 1, 1, {123456.0}));
  EXPECT_LT(seconds, 10.0);
}

// Without an order, or with 0, the largest number has rank 1. RANK.EQ gives tied numbers the best
// place of their group, RANK.AVG the mean of the places they fill: in 3, 2, 2, 1 the twos fill
// places 2 and 3, so the results are 2 and 2.5.
TEST(OrderFunctions, RankEqualAndAverage) {
  auto four = [] { return numbers_column({1, 2, 2, 3}); };
  // This list tells the directions apart: 3.5 fills places 3 and 4 descending but 2 and 3
  // ascending. In the list above, 2 ranks the same both ways.
  auto five = [] { return numbers_column({7, 3.5, 3.5, 1, 7}); };
  expect_cases({
      {"RANK", {n(2), four()}, 2.0, ""},
      {"RANK.EQ", {n(2), four()}, 2.0, ""},
      {"RANK.AVG", {n(2), four()}, 2.5, ""},
      {"RANK.EQ", {n(2), four(), n(1)}, 2.0, "ascending"},
      {"RANK.AVG", {n(2), four(), n(1)}, 2.5, "ascending"},
      {"RANK.AVG", {n(7), five()}, 1.5, "ties at the top"},
      {"RANK.AVG", {n(3.5), five()}, 3.5, "descending: two above, two tied"},
      {"RANK.AVG", {n(3.5), five(), n(-2)}, 2.5, "any non-zero order ascends"},
      {"RANK.EQ", {n(3.5), five()}, 3.0, ""},
      {"RANK.AVG", {n(1), five()}, 5.0, ""},
      {"RANK.AVG", {n(1), five(), direct(empty())}, 5.0, "an empty order is 0"},
      {"RANK", {n(5), numbers_column({1, 2})}, CellError::NA, "not in the list"},
      {"RANK.AVG", {n(5), column({txt("5")})}, CellError::NA, "text in a range is not a number"},
      {"RANK.AVG", {n(1), four(), direct(txt("x"))}, CellError::Value, ""},
      {"RANK.AVG",
       {direct(txt("x")), column({err(CellError::NA)})},
       CellError::Value,
       "the number is read first"},
      {"RANK.AVG", {n(1), column({num(1), err(CellError::Num)})}, CellError::Num, ""},
  });
  // The number lifts: one rank per element.
  EXPECT_TRUE(matches_array(call("RANK.AVG", {direct(grid(1, 3, {num(3), num(2), num(9)})), four()}), 1, 3,
                            {1.0, 2.5, CellError::NA}));
}

// Both families interpolate between sorted neighbours but count ranks differently. INC uses p * (n
// - 1) from zero, so 0.4 gives 1.6; EXC uses p * (n + 1) from one, so 0.4 gives 2.4. EXC has no
// result for a rank below 1 or above n, which is why 0.9 fails there and gives 46 for INC.
TEST(OrderFunctions, PercentilesAndQuartiles) {
  // Sorted: 15, 20, 35, 40, 50.
  auto five = [] { return numbers_column({40, 15, 50, 20, 35}); };
  // Sorted: 1, 2, 4, 7, 8, 9, 10, 12.
  auto eight = [] { return numbers_column({12, 1, 9, 4, 2, 10, 7, 8}); };
  // A quartile is the percentile at quart / 4. The range check follows the truncation, so
  // QUARTILE.INC accepts 4.7 as 4 but refuses 5.
  expect_cases({
      {"PERCENTILE", {numbers_column({1, 2, 3, 4}), n(0.3)}, 1.9, ""},
      {"PERCENTILE.INC", {five(), n(0.4)}, 29.0, "rank 1.6: 20 + 0.6 * 15"},
      {"PERCENTILE.INC", {five(), n(0.9)}, 46.0, ""},
      {"PERCENTILE.INC", {five(), n(0)}, 15.0, ""},
      {"PERCENTILE.INC", {five(), n(1)}, 50.0, ""},
      {"PERCENTILE.INC", {five(), n(1.01)}, CellError::Num, ""},
      {"PERCENTILE.INC", {five(), n(-0.01)}, CellError::Num, ""},
      {"PERCENTILE.INC", {column({txt("a")}), n(0.5)}, CellError::Num, "no numbers"},
      {"PERCENTILE.EXC", {numbers_column({1, 2, 3, 4}), n(0.2)}, 1.0, ""},
      {"PERCENTILE.EXC", {numbers_column({1, 2, 3, 4}), n(0.1)}, CellError::Num, "rank below 1"},
      {"PERCENTILE.EXC", {five(), n(0.4)}, 26.0, "rank 2.4: 20 + 0.4 * 15"},
      {"PERCENTILE.EXC", {five(), n(5.0 / 6)}, 50.0, "rank 5"},
      {"PERCENTILE.EXC", {five(), n(0.9)}, CellError::Num, "rank above n"},
      {"PERCENTILE.EXC", {five(), n(0)}, CellError::Num, ""},
      {"QUARTILE", {eight(), n(1)}, 3.5, "rank 1.75"},
      {"QUARTILE.INC", {eight(), n(2)}, 7.5, ""},
      {"QUARTILE.INC", {eight(), n(3)}, 9.25, ""},
      {"QUARTILE.INC", {eight(), n(0)}, 1.0, ""},
      {"QUARTILE.INC", {eight(), n(4.7)}, 12.0, "quart truncates"},
      {"QUARTILE.INC", {eight(), n(5)}, CellError::Num, ""},
      {"QUARTILE.INC", {eight(), n(-0.5)}, 1.0, "-0.5 truncates to 0"},
      {"QUARTILE.EXC", {eight(), n(1)}, 2.5, "rank 2.25"},
      {"QUARTILE.EXC", {eight(), n(3)}, 9.75, "rank 6.75"},
      {"QUARTILE.EXC", {eight(), n(2.9)}, 7.5, ""},
      {"QUARTILE.EXC", {eight(), n(0)}, CellError::Num, ""},
      {"QUARTILE.EXC", {eight(), n(4)}, CellError::Num, ""},
      {"QUARTILE.EXC", {numbers_column({1, 2}), n(1)}, CellError::Num, "rank 0.75 is below 1"},
  });
}

// INC divides the count of smaller numbers by n - 1; EXC divides that count plus one by n + 1. A
// number between two list values is placed in proportion: 5 lies a quarter of the way from 4 to 8,
// so it gains a quarter of the step from 5/9 to 6/9.
TEST(OrderFunctions, PercentRank) {
  auto four = [] { return numbers_column({1, 2, 3, 4}); };
  // Sorted: 1, 1, 1, 2, 3, 4, 8, 11, 12, 13.
  auto ten = [] { return numbers_column({13, 12, 11, 8, 4, 3, 2, 1, 1, 1}); };
  // Because digits are cut and not rounded, small losses in the arithmetic matter: 2.5 in 1, 2, 3,
  // 4 must reach 0.5, as a sum a hair below it would be cut to 0.499.
  expect_cases({
      {"PERCENTRANK.INC", {four(), n(2)}, 0.333, "1/3 truncated to 3 digits"},
      {"PERCENTRANK.EXC", {four(), n(2)}, 0.4, "2/5"},
      {"PERCENTRANK.INC", {four(), n(2.5)}, 0.5, "halfway between 1/3 and 2/3"},
      {"PERCENTRANK.INC", {numbers_column({5}), n(5)}, 1.0, ""},
      {"PERCENTRANK.EXC", {numbers_column({2}), n(2)}, 0.5, "one element: (0 + 1) / (1 + 1)"},
      {"PERCENTRANK.INC", {four(), n(2), n(0)}, CellError::Num, "significance below 1"},
      {"PERCENTRANK.INC", {four(), n(2), direct(empty())}, 0.333, "an omitted significance is 3"},
      {"PERCENTRANK.INC", {four(), n(2), referenced(empty())}, CellError::Num, "an empty cell reads as 0"},
      {"PERCENTRANK", {ten(), n(2)}, 0.333, "3 below, of 9"},
      {"PERCENTRANK.INC", {ten(), n(4)}, 0.555, "5/9"},
      {"PERCENTRANK.INC", {ten(), n(8)}, 0.666, "6/9 truncated, not rounded"},
      {"PERCENTRANK.INC", {ten(), n(8), n(2)}, 0.66, ""},
      {"PERCENTRANK.INC", {ten(), n(8), n(1.9)}, 0.6, "significance truncates"},
      {"PERCENTRANK.INC", {ten(), n(5)}, 0.583, "5/9 + (1/9) * 0.25"},
      {"PERCENTRANK.INC", {ten(), n(1)}, 0.0, ""},
      {"PERCENTRANK.INC", {ten(), n(13)}, 1.0, ""},
      {"PERCENTRANK.INC", {ten(), n(0.5)}, CellError::NA, "below the smallest"},
      {"PERCENTRANK.INC", {ten(), n(13.5)}, CellError::NA, "above the largest"},
      {"PERCENTRANK.EXC", {ten(), n(2)}, 0.363, "4/11"},
      {"PERCENTRANK.EXC", {ten(), n(13)}, 0.909, "10/11"},
      {"PERCENTRANK.EXC", {ten(), n(1)}, 0.09, "1/11"},
      {"PERCENTRANK.EXC", {ten(), n(10), n(5)}, 0.69696, "7/11 + (1/11) * (2/3) = 23/33"},
      {"PERCENTRANK.INC", {ten(), n(8), n(400)}, CellError::Num, "10^400 is not finite"},
      {"PERCENTRANK.INC", {column({txt("x")}), n(1)}, CellError::Num, "no numbers"},
      {"PERCENTRANK.INC", {four(), direct(txt("x"))}, CellError::Value, ""},
      {"PERCENTRANK.INC", {four(), n(2), direct(txt("x"))}, CellError::Value, ""},
      {"PERCENTRANK.EXC", {column({err(CellError::NA)}), direct(txt("x"))}, CellError::NA, "the array first"},
  });
}

// The result has one row more than there are numeric bins, for the numbers above the largest. With
// bins 4, 2 the first row counts the two 3s, the second the 1 and the last the 5.
TEST(OrderFunctions, Frequency) {
  struct FrequencyCase {
    FunctionArg data;
    FunctionArg bins;
    std::vector<Want> want;
    const char* note;
  };
  std::vector<FrequencyCase> cases = {
      {numbers_column({1, 3, 3, 5}),
       numbers_column({4, 2}),
       {2.0, 1.0, 1.0},
       "counts in the bins' given order"},
      {numbers_column({79, 85, 78, 85, 50, 81, 95, 88, 97}),
       numbers_column({70, 79, 89}),
       {1.0, 2.0, 4.0, 2.0},
       "a bin holds the numbers up to and including it"},
      {numbers_column({1, 2, 3}), numbers_column({2, 2}), {2.0, 0.0, 1.0}, "the first of equal bins"},
      {column({num(1), txt("7"), empty(), num(9)}),
       numbers_column({5}),
       {1.0, 1.0},
       "text and blanks skipped"},
      {numbers_column({-1, 0, 0.5}), column({num(0), txt("x")}), {2.0, 1.0}, "text bins skipped"},
  };
  for (const FrequencyCase& c : cases) {
    core::Value got = call("FREQUENCY", {c.data, c.bins});
    EXPECT_TRUE(matches_array(got, c.want.size(), 1, c.want)) << c.note;
  }
  EXPECT_TRUE(matches_array(call("FREQUENCY", {numbers_column({4, 5, 6}), column({txt("x")})}), 1, 1, {3.0}))
      << "no bins: the count of numbers";
  // An error among the data or the bins replaces the whole array with that one error.
  EXPECT_TRUE(
      matches(call("FREQUENCY", {column({num(1), err(CellError::NA)}), numbers_column({1})}), CellError::NA));
  EXPECT_TRUE(
      matches(call("FREQUENCY", {numbers_column({1}), column({err(CellError::Ref)})}), CellError::Ref));
}

}  // namespace order_functions_test
