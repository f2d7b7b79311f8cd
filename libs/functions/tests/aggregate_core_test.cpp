/*
 * Checks the numbered aggregate functions, with and without the extra argument k, and the order
 * statistics: percentiles, k-th values and modes. Most tests run a table of cases and compare the
 * displayed text of a result, so numbers and error codes are checked the same way. The cases pin
 * down which values count, which error is reported first and how k is rounded or rejected.
 */
#include "functions/statistics/aggregate_core.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "functions/results.h"
#include "functions/statistics/order_stats.h"
#include "test_support.h"

namespace functions {
namespace aggregate_core_test {

using core::CellError;
using core::Value;
using namespace functions::testing;

std::vector<Value> nums(std::initializer_list<double> xs) {
  std::vector<Value> out;
  for (double x : xs) out.push_back(num(x));
  return out;
}

struct NoKCase {
  uint32_t f;
  std::vector<Value> values;
  std::string expected;
};

TEST(AggregateCore, FunctionNumbersWithoutK) {
  // Two numbers, 4 and 2, among five non-empty values: the average is 3, the count of numbers 2
  // and the count of values 5.
  const std::vector<Value> mixed = {num(4), txt("x"), boolean(true), empty(), num(2), txt("5")};
  // For functions 7 and 8 the eight numbers have mean 5 and squared deviations adding to 32, so
  // the results are √(32/7) = 2.138... and √(32/8) = 2. For 10 and 11 the numbers 1 to 4 give 5/3
  // and 5/4. Numbers 101, 109 and 111 must give what 1, 9 and 11 give.
  const std::vector<NoKCase> cases = {
      {1, nums({1, 2, 3, 4}), "2.5"},
      {1, mixed, "3"},  // text and logicals are never converted
      {1, {txt("1"), boolean(true)}, "#DIV/0!"},
      {2, mixed, "2"},
      {3, mixed, "5"},  // numbers, texts and logicals count; Empty does not
      {3, {empty(), empty()}, "0"},
      {4, nums({-3, -1, -2}), "-1"},
      {4, {txt("9")}, "0"},
      {5, nums({3, 1, 2}), "1"},
      {5, {}, "0"},
      {6, nums({2, 3, 4}), "24"},
      {6, {txt("x")}, "0"},  // no numbers: 0, not 1
      {7, nums({2, 4, 4, 4, 5, 5, 7, 9}), "2.1380899352994"},
      {7, nums({5}), "#DIV/0!"},
      {8, nums({2, 4, 4, 4, 5, 5, 7, 9}), "2"},
      {8, {}, "#DIV/0!"},
      {9, nums({1.5, 2.5, -1}), "3"},
      {9, {}, "0"},
      {10, nums({1, 2, 3, 4}), "1.66666666666667"},
      {10, nums({1}), "#DIV/0!"},
      {11, nums({1, 2, 3, 4}), "1.25"},
      {11, nums({7}), "0"},
      {12, nums({4, 1, 3, 2}), "2.5"},
      {12, nums({5, 1, 3}), "3"},
      {12, {txt("1")}, "#NUM!"},
      {13, nums({2, 3, 3, 2}), "2"},  // equally frequent: the first met wins
      {13, nums({1, 5, 5, 1, 5}), "5"},
      {13, nums({1, 2, 3}), "#N/A"},
      {13, {}, "#N/A"},
      {101, nums({1, 2}), "1.5"},
      {109, nums({1, 2}), "3"},
      {111, nums({1, 2, 3, 4}), "1.25"},
      {0, nums({1}), "#VALUE!"},
      {20, nums({1}), "#VALUE!"},
      {100, nums({1}), "#VALUE!"},
      {112, nums({1}), "#VALUE!"},
      {114, nums({1}), "#VALUE!"},
      {14, nums({1, 2}), "#VALUE!"},  // k is required from 14 on
      {19, nums({1, 2}), "#VALUE!"},
  };
  for (const NoKCase& c : cases) {
    EXPECT_EQ(show(subtotal_result(c.f, c.values)), c.expected) << "function " << c.f;
  }
}

TEST(AggregateCore, ErrorsAmongValuesWin) {
  // Two different errors, so the test also shows that the first one met is reported.
  const std::vector<Value> values = {num(1), err(CellError::Div0), err(CellError::NA)};
  // 112 is not a valid function number, yet the error among the values is reported ahead of the
  // #VALUE! it gives otherwise.
  for (uint32_t f : {1u, 4u, 9u, 13u, 109u, 112u}) {
    EXPECT_EQ(show(subtotal_result(f, values)), "#DIV/0!") << "function " << f;
  }
  // The counts count an error as they do anywhere: no number, one value.
  EXPECT_EQ(show(subtotal_result(2, values)), "1");
  EXPECT_EQ(show(subtotal_result(102, values)), "1");
  EXPECT_EQ(show(subtotal_result(3, values)), "3");
  EXPECT_EQ(show(subtotal_result(103, values)), "3");
  // The same rule inside an array: the error is no number but is a value, so the counts are 1 and
  // 3.
  const std::vector<Value> nested = {grid(1, 2, {err(CellError::Ref), num(2)}), txt("a")};
  EXPECT_EQ(show(subtotal_result(2, nested)), "1");
  EXPECT_EQ(show(subtotal_result(3, nested)), "3");
  // Before a bad k, and before a missing one.
  EXPECT_EQ(show(aggregate_result(14, values, txt("x"))), "#DIV/0!");
  EXPECT_EQ(show(subtotal_result(14, values)), "#DIV/0!");
}

TEST(AggregateCore, ArraysContributeTheirElements) {
  const std::vector<Value> values = {grid(2, 2, {num(1), txt("a"), err(CellError::Ref), num(3)})};
  EXPECT_EQ(show(subtotal_result(9, values)), "#REF!");
  // The sum is 1 + 3 + 5 = 9; the text raises the count of values to 4 but not the count of
  // numbers, and the empty element enters neither.
  const std::vector<Value> clean = {grid(2, 2, {num(1), txt("a"), empty(), num(3)}), num(5)};
  EXPECT_EQ(show(subtotal_result(9, clean)), "9");
  EXPECT_EQ(show(subtotal_result(3, clean)), "4");
  EXPECT_EQ(show(subtotal_result(2, clean)), "3");
}

struct KCase {
  uint32_t f;
  Value k;
  std::string expected;
};

TEST(AggregateCore, FunctionNumbersWithK) {
  // Unsorted on purpose, with a text to be skipped: the functions work on 10, 20, 30, 40.
  const std::vector<Value> values = {num(10), num(40), txt("x"), num(20), num(30)};
  // Worked ranks for the four numbers: 16 with 0.3 lies 0.3 × 3 = 0.9 steps above 10, giving 19,
  // and 17 with 1 lies 0.75 steps above it, giving 17.5. The exclusive forms use n + 1: 18 with
  // 0.5 has rank 0.5 × 5 = 2.5, giving 25, and 19 with 1 has rank 1.25, giving 12.5.
  const std::vector<KCase> cases = {
      {14, num(1), "40"},
      {14, num(1.2), "30"},  // k rounds up
      {14, num(4), "10"},
      {14, num(0), "#NUM!"},
      {14, num(5), "#NUM!"},
      {15, num(0.5), "10"},
      {15, num(2), "20"},
      {15, txt("3"), "30"},  // text k is read as a number
      {15, txt("three"), "#VALUE!"},
      {15, boolean(true), "10"},
      {15, empty(), "#NUM!"},  // Empty reads as 0
      {15, err(CellError::NA), "#N/A"},
      {15, grid(1, 2, {num(2), num(4)}), "20"},  // first element of an array
      {16, num(0.3), "19"},
      {16, num(0), "10"},
      {16, num(1), "40"},
      {16, num(1.5), "#NUM!"},
      {16, num(-0.1), "#NUM!"},
      {17, num(4.9), "40"},   // truncated to 4
      {17, num(-0.5), "10"},  // truncated to 0
      {17, num(1), "17.5"},
      {17, num(5), "#NUM!"},
      {18, num(0.2), "10"},
      {18, num(0.5), "25"},
      {18, num(0), "#NUM!"},
      {18, num(1), "#NUM!"},
      {18, num(0.1), "#NUM!"},  // rank 0.5 lies below 1
      {19, num(1), "12.5"},
      {19, num(3), "37.5"},
      {19, num(0), "#NUM!"},
      {19, num(4), "#NUM!"},
      {9, txt("ignored"), "100"},  // k means nothing below 14
  };
  for (const KCase& c : cases) {
    EXPECT_EQ(show(aggregate_result(c.f, values, c.k)), c.expected)
        << "function " << c.f << " k " << show(c.k);
  }
}

TEST(AggregateCore, ExclusivePercentileOfTwoNumbers) {
  // Rank 0.2 * 3 = 0.6 lies below the first number.
  EXPECT_EQ(show(aggregate_result(18, nums({1, 2}), num(0.2))), "#NUM!");
  // Rank 0.5 × 3 = 1.5 lies halfway between the two numbers; the second quartile below is the same
  // point.
  EXPECT_EQ(show(aggregate_result(18, nums({1, 2}), num(0.5))), "1.5");
  EXPECT_EQ(show(aggregate_result(19, nums({1, 2}), num(2))), "1.5");
}

TEST(AggregateCore, ResultsAreFiniteAndWithoutNegativeZero) {
  // The sum overflows a double, as does the product 1e400 below; both must appear as #NUM!, not as
  // infinity.
  EXPECT_EQ(show(subtotal_result(9, nums({1e308, 1e308}))), "#NUM!");
  EXPECT_EQ(show(subtotal_result(6, nums({1e200, 1e200}))), "#NUM!");
  Value zero = subtotal_result(9, nums({-0.0}));
  // Stops the test here if the result is an error, before it is read as a number.
  ASSERT_TRUE(zero.is_number());
  // The sign bit is tested because -0.0 == 0.0 holds, so a comparison would not notice a negative
  // zero.
  EXPECT_FALSE(std::signbit(zero.as_number()));
}

TEST(OrderStats, PercentilesOfFourNumbers) {
  struct Case {
    double p;
    bool exclusive;
    std::string expected;
  };
  // On 1, 2, 3, 4 the inclusive form steps p × 3 up from the first number: 0.3 gives 1.9 and 0.75
  // gives 3.25. The exclusive rank is p × 5 and must lie from 1 to 4, so 0.2 and 0.8 just fit,
  // while 0.1 (0.5) and 0.9 (4.5) fail.
  const std::vector<Case> cases = {
      {0.3, false, "1.9"},  {0.2, true, "1"},      {0.1, true, "#NUM!"}, {0.8, true, "4"},
      {0.9, true, "#NUM!"}, {0.75, false, "3.25"}, {1.0, false, "4"},    {NAN, false, "#NUM!"},
  };
  for (const Case& c : cases) {
    // Built anew for each case, so no case depends on the order an earlier call left behind.
    std::vector<double> xs = {4, 2, 1, 3};
    auto r = c.exclusive ? percentile_exc(xs, c.p) : percentile_inc(xs, c.p);
    EXPECT_EQ(show(finish_result(r)), c.expected) << c.p << (c.exclusive ? " exc" : " inc");
  }
  std::vector<double> none;
  EXPECT_EQ(show(finish_result(percentile_inc(none, 0.5))), "#NUM!");
  EXPECT_EQ(show(finish_result(percentile_exc(none, 0.5))), "#NUM!");
  EXPECT_EQ(show(finish_result(median_of(none))), "#NUM!");
}

TEST(OrderStats, KthValueWithDuplicates) {
  // Sorted this is 1, 1, 3, 5, 5. Duplicates each take a rank, so the second largest is again 5
  // and the third is 3; true counts from the largest.
  std::vector<double> xs = {5, 1, 5, 3, 1};
  EXPECT_EQ(*kth_value(xs, 1, true), 5);
  EXPECT_EQ(*kth_value(xs, 2, true), 5);
  EXPECT_EQ(*kth_value(xs, 3, true), 3);
  EXPECT_EQ(*kth_value(xs, 2, false), 1);
  EXPECT_EQ(*kth_value(xs, 5, false), 5);
  // A k past the end, a NaN and a k far beyond any index must all come back as failures.
  EXPECT_FALSE(kth_value(xs, 6, false).ok());
  EXPECT_FALSE(kth_value(xs, NAN, false).ok());
  EXPECT_FALSE(kth_value(xs, 1e300, true).ok());
}

TEST(OrderStats, ModesInOrderOfFirstOccurrence) {
  // 3, 1 and 2 occur twice each and are listed as first met, not sorted; 4 occurs once and is left
  // out.
  EXPECT_EQ(modes_of(std::vector<double>{3, 1, 2, 1, 3, 2, 4}), (std::vector<double>{3, 1, 2}));
  EXPECT_EQ(modes_of(std::vector<double>{1, 2, 2, 1, 3}), (std::vector<double>{1, 2}));
  // When nothing repeats there is no mode, so the list is empty rather than holding all the
  // numbers.
  EXPECT_EQ(modes_of(std::vector<double>{7, 8, 9}), std::vector<double>{});
  EXPECT_EQ(modes_of(std::vector<double>{}), std::vector<double>{});
  // 0.1 + 0.2 is a slightly different double from 0.3, so it must not join the pair.
  EXPECT_EQ(modes_of(std::vector<double>{0.1 + 0.2, 0.3, 0.3}),
            (std::vector<double>{0.3}));  // exact equality
}

TEST(OrderStats, ModeOfManyDistinctNumbersIsFast) {
  // A pairwise comparison would take tens of seconds here.
  std::vector<double> xs;
  // 7919 shares no factor with 400000, so the products visit each value from 0 to 399999 exactly
  // once in scattered order. The 123456 appended next is the only repeat and therefore the only
  // mode.
  for (int64_t i = 0; i < 400000; ++i) xs.push_back(double((i * 7919) % 400000));
  xs.push_back(123456);
  EXPECT_EQ(modes_of(xs), std::vector<double>{123456});
}

}  // namespace aggregate_core_test
}  // namespace functions
