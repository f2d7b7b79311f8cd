#include "functions/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace rounding_test {

using functions::round_significant_digits;
using functions::round_to_digits;

TEST(RoundToDigits, RoundsTheDecimalFormHalvesAwayFromZero) {
  struct Case {
    double x;
    int64_t digits;
    double want;
  } cases[] = {
      {2.675, 2, 2.68},  // binary value lies just below 2.675
      {1.005, 2, 1.01},
      {-2.5, 0, -3},
      {2.5, 0, 3},
      {0.49999999999999994, 0, 1},  // shows as 0.5 in 15 digits
      {0.4999999999999, 0, 0},
      {565 * 149.01 * 0.9, 2, 75771.59},              // 75771.58499999999 in binary
      {1.23456789012345678, 16, 1.2345678901234568},  // past 15 digits: shortest form
      {5, -1, 10},
      {4, -1, 0},
      {-15, -1, -20},
      {1234.5, -2, 1200},
      {999.96, 1, 1000},
      {9.995, 2, 10},
      {1e-7, 2, 0},
      {12345.678, 500, 12345.678},
      {12345.678, 3, 12345.678},
      {12345.678, 2, 12345.68},
      {0.1 + 0.2, 15, 0.3},
      {1e300, -400, 0},
      {5e-324, 400, 5e-324},
      {123.456, -3, 0},
      {523.456, -3, 1000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(round_to_digits(c.x, c.digits), c.want) << c.x << " at " << c.digits;
  }
}

TEST(RoundToDigits, LeavesZeroAndNonFiniteAlone) {
  EXPECT_TRUE(std::signbit(round_to_digits(-0.0, 2)));
  EXPECT_TRUE(std::isnan(round_to_digits(std::nan(""), 2)));
  EXPECT_EQ(round_to_digits(std::numeric_limits<double>::infinity(), 2),
            std::numeric_limits<double>::infinity());
  // Results that round to nothing are positive zero.
  EXPECT_FALSE(std::signbit(round_to_digits(-0.001, 1)));
  EXPECT_FALSE(std::signbit(round_to_digits(-4, -1)));
  // A rounded value beyond the largest double does not read back: x stays.
  const double largest = std::numeric_limits<double>::max();
  EXPECT_EQ(round_to_digits(largest, -308), largest);
}

TEST(RoundSignificantDigits, Cases) {
  struct Case {
    double x;
    int64_t digits;
    double want;
  } cases[] = {
      {0.1 + 0.2, 15, 0.3},
      {123456, 0, 100000},
      {123456, 1, 100000},
      {123456, 2, 120000},
      {-987.65, 3, -988},
      {125, 2, 120},  // an exact tie goes to the even digit
      {135, 2, 140},
      {0.1, 100, 0.1},  // at most 31 digits
      {3.0000000000000004, 15, 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(round_significant_digits(c.x, c.digits), c.want) << c.x << " to " << c.digits;
  }
  EXPECT_TRUE(std::signbit(round_significant_digits(-0.0, 3)));
  EXPECT_TRUE(std::isinf(round_significant_digits(-std::numeric_limits<double>::infinity(), 3)));
}

}  // namespace rounding_test
