/*
 * Checks that a float widens to the double its short decimal spelling names: 0.7f gives exactly
 * 0.7.
 */
#include "core/shortest_float.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

TEST(ShortestDouble, TheValueTypedNotTheFloatsBinaryValue) {
  // A float cannot hold 16777217 (2^24 + 1), so that literal is already 16777216 before the call.
  struct Case {
    float given;
    double want;
  } cases[] = {{0.7f, 0.7}, {0.3f, 0.3}, {8.3f, 8.3}, {0.75f, 0.75}, {1e-7f, 1e-7}, {16777217.0f, 16777216.0},
               {-2.54f, -2.54}, {0.0f, 0.0}};
  for (const Case& c : cases) EXPECT_EQ(core::shortest_double(c.given), c.want) << c.given;
  EXPECT_EQ(core::shortest_double(std::numeric_limits<float>::infinity()),
            std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(core::shortest_double(std::numeric_limits<float>::quiet_NaN())));
}

}  // namespace
