// Ink stroke points read from a shape's text.

#include "model/ink_stroke.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace {

TEST(InkStroke, PairsAndSkippedPairs) {
  using P = model::ShapePoint;
  // A pair counts only with exactly two finite numbers, so "3,", ",4" and "5,6,7" drop out. 1e40
  // is beyond the range of float and goes the same way as nan.
  const std::pair<const char*, std::vector<P>> cases[] = {
      {"0,0;10,5;20.5,-3", {{0, 0}, {10, 5}, {20.5f, -3}}},
      {" 1 , 2 ;oops;3,;,4;5,6,7;8,9", {{1, 2}, {8, 9}}},
      {"", {}},
      {";;", {}},
      {"1e40,2;nan,1;3,4", {{3, 4}}},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(model::ink_stroke_points(text), want) << text;
}

std::string printf_tenths(double value) {
  // The largest double prints 309 digits before the point, so 512 bytes hold it with sign, decimal
  // and terminator.
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.1f", value);
  return buffer;
}

std::string ink_coordinate_text(double value) {
  std::string out;
  model::append_ink_coordinate(out, value);
  return out;
}

// Coordinates read as the C library writes them with one decimal, ties and
// signs included.
TEST(InkStroke, CoordinatesRoundAsPrintfDoes) {
  // 0.25 is exact in binary and a real tie, while 0.35 is stored slightly off and rounds by its
  // stored value.
  const double edges[] = {0.0,    -0.0,     0.05,   -0.05,  0.25,   0.35,         -0.25,
                          0.04,   -0.04,    0.95,   -0.96,  1.45,   12345.65,     99.95,
                          1e8,    -1e8,     1e9,    1e20,   -1e300, 1e-300,       107374182.35,
                          0.15,   2.5e-7,   -3.75,  1e15,   std::numeric_limits<double>::max()};
  for (double v : edges) EXPECT_EQ(ink_coordinate_text(v), printf_tenths(v)) << v;
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> wide(-5e8, 5e8);
  std::uniform_int_distribution<int> tenths(-100000, 100000);
  for (int i = 0; i < 200000; ++i) {
    // Odd rounds take wide values; even ones take whole tenths, with 0.05 added every fourth round
    // to land near a tie, as in 12.3 + 0.05.
    const double v = i % 2 ? wide(random) : tenths(random) / 10.0 + (i % 4 == 0 ? 0.05 : 0.0);
    ASSERT_EQ(ink_coordinate_text(v), printf_tenths(v)) << v;
  }
}

}  // namespace
