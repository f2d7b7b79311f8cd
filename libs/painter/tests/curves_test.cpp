/*
 * Flattens quadratic and cubic Béziers into point lists and checks the count, the accuracy and the
 * bounds of the results. A quadratic gives one list, while a cubic gives a list of lists, because
 * a closed one is split where it crosses its own chord. The cases run from degenerate curves with
 * exact point counts to huge and NaN control points.
 */
#include "painter/curves.h"

#include <gtest/gtest.h>

#include <cmath>

namespace painter {
namespace {

TEST(Curves, StraightQuadraticFlattensToEnds) {
  auto pts = flatten_quadratic({{0, 0}, {5, 0}, {10, 0}}, 0.1f);
  ASSERT_EQ(pts.size(), 2u);
  EXPECT_EQ(pts.back(), (Vec2{10, 0}));
}

TEST(Curves, PointQuadraticFlattensToOnePoint) {
  EXPECT_EQ(flatten_quadratic({{3, 3}, {3, 3}, {3, 3}}, 0.1f).size(), 1u);
}

TEST(Curves, QuadraticStaysWithinTolerance) {
  QuadraticBezier q{{0, 0}, {50, 100}, {100, 0}};
  auto pts = flatten_quadratic(q, 0.1f);
  ASSERT_GT(pts.size(), 5u);
  // Midpoints of every chord lie close to the curve.
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    Vec2 mid = (pts[i] + pts[i + 1]) / 2;
    float best = INFINITY;
    // The nearest of 2001 samples stands in for the true distance. The curve moves at most about
    // 0.11 between samples, so the limit of 0.25 leaves room for that on top of the 0.1 tolerance.
    for (int k = 0; k <= 2000; ++k) best = std::fmin(best, (q.at(k / 2000.f) - mid).length());
    EXPECT_LT(best, 0.25f);
  }
}

TEST(Curves, CubicWithZeroThirdDifferenceIsOnePiece) {
  CubicBezier c{{0, 0}, {1, 2}, {2, 2}, {3, 0}};
  // p0 - 3 p1 + 3 p2 - p3 = 0 only for a quadratic-shaped cubic.
  CubicBezier quad_like{{0, 0}, {2, 4}, {4, 4}, {6, 0}};
  auto lists = flatten_cubic(quad_like, false, 0.1f, 1e-5f);
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0].front(), quad_like.p0);
  EXPECT_NEAR(lists[0].back().x, 6, 1e-4);
  (void)c;
}

TEST(Curves, ClosedCubicCrossingItsChordSplits) {
  CubicBezier c{{0, 0}, {1, 1}, {2, -1}, {3, 0}};
  // The chord lies on y = 0 and y(t) = 3t(1 - t)(1 - 2t), so the only inner crossing is t = 0.5,
  // where x = 3t = 1.5.
  auto t = cubic_chord_crossing(c, 1e-5f);
  ASSERT_TRUE(t);
  EXPECT_NEAR(*t, 0.5f, 1e-4);
  auto lists = flatten_cubic(c, true, 0.1f, 1e-5f);
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0].back(), lists[1].front());
  EXPECT_NEAR(lists[1].front().x, 1.5f, 1e-3);
  EXPECT_EQ(flatten_cubic(c, false, 0.1f, 1e-5f).size(), 1u);
}

TEST(Curves, Bounds) {
  Rect q = quadratic_bounds({{0, 0}, {5, 10}, {10, 0}});
  // The bounds follow the curve and not its control points: at t = 0.5 the quadratic reaches 2 *
  // 0.25 * 10 = 5 and the cubic below 2 * 0.375 * 10 = 7.5.
  EXPECT_FLOAT_EQ(q.max.y, 5);
  EXPECT_FLOAT_EQ(q.min.y, 0);
  Rect c = cubic_bounds({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  EXPECT_FLOAT_EQ(c.max.y, 7.5f);
  EXPECT_FLOAT_EQ(c.max.x, 10);
}

TEST(Curves, PointCountsAreCapped) {
  auto q = flatten_quadratic({{0, 0}, {1e7f, 1e7f}, {2e7f, 0}}, 1e-6f);
  EXPECT_LE(q.size(), kMaxCurvePoints);
  EXPECT_EQ(q.back(), (Vec2{2e7f, 0}));
  auto c = flatten_cubic({{0, 0}, {1e7f, 3e7f}, {-1e7f, 3e7f}, {1e7f, 0}}, false, 1e-6f, 1e-5f);
  size_t total = 0;
  for (auto& l : c) total += l.size();
  EXPECT_LE(total, kMaxCurvePoints + 1);
}

TEST(Curves, NanControlPointsDoNotCrash) {
  float nan = std::nanf("");
  (void)flatten_quadratic({{0, 0}, {nan, 1}, {2, 0}}, 0.1f);
  (void)flatten_cubic({{0, 0}, {nan, 1}, {2, nan}, {3, 0}}, true, 0.1f, 1e-5f);
  (void)cubic_bounds({{0, 0}, {nan, 1}, {2, nan}, {3, 0}});
}

}  // namespace
}  // namespace painter
