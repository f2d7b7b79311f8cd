#include "painter/pixel_round.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

namespace painter {
namespace {

// Bit for bit what std::round gives, signs of zero and NaN included.
TEST(PixelRound, MatchesStdRound) {
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<float> values = {0.f,        -0.f,        0.5f,         -0.5f,       1.5f,       2.5f,
                               -2.5f,      0.49999997f, -0.49999997f, 0.50000006f, 8388607.5f, 8388608.f,
                               -8388609.f, 1e30f,       -1e30f,       inf,         -inf,       1e-40f,
                               -1e-40f,    10.2f,       -3.7f,        16777215.f};
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> wide(-5000.f, 5000.f);
  for (int i = 0; i < 100000; ++i) values.push_back(wide(rng));
  for (int k = -20; k <= 20; ++k) values.push_back(float(k) + 0.5f);
  for (float x : values)
    EXPECT_EQ(std::bit_cast<uint32_t>(round_half_away_inline(x)), std::bit_cast<uint32_t>(std::round(x)))
        << x;
  EXPECT_TRUE(std::isnan(round_half_away_inline(std::numeric_limits<float>::quiet_NaN())));
}

// Snapping at a fixed scale multiplies by the inverse where the scale is a
// power of two and must give the floats that dividing gives, at any scale.
TEST(PixelRound, SnappingAtOneScaleMatchesDividing) {
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<float> values = {0.f, -0.f, 0.25f, -0.75f, 10.2f, 1e-40f, 3e-39f, -7.5f, 8388607.5f, 1e30f,
                               inf, -inf, std::numeric_limits<float>::quiet_NaN()};
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> wide(-3000.f, 3000.f);
  for (int i = 0; i < 20000; ++i) values.push_back(wide(rng));
  const float scales[] = {1, 2, 4, 0.5f, 0.25f, 1.25f, 1.5f, 3, 1.75f, 0x1p-126f, 0x1p127f, 1e-40f};
  for (float ppp : scales) {
    const PixelSnap snap(ppp);
    for (float x : values) {
      EXPECT_EQ(std::bit_cast<uint32_t>(snap.edge(x)), std::bit_cast<uint32_t>(snap_to_pixel_edge(x, ppp)))
          << x << " at " << ppp;
      EXPECT_EQ(std::bit_cast<uint32_t>(snap.centre(x)), std::bit_cast<uint32_t>(snap_to_pixel_centre(x, ppp)))
          << x << " at " << ppp;
    }
    EXPECT_EQ(std::bit_cast<uint32_t>(snap.to_points(0.5f)), std::bit_cast<uint32_t>(0.5f / ppp)) << ppp;
  }
}

}  // namespace
}  // namespace painter
