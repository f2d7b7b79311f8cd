// Wedge outline points and the cells of a page no merged area covers.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/cell_ref.h"
#include "model/tests/cell_builders.h"
#include "page_layout/page_geometry.h"

namespace {

using testcells::at;
using testcells::rr;

TEST(WedgeArcPoints, StepsRunFromStartToEndClockwise) {
  const double pi = std::numbers::pi;
  const auto points = page_layout::wedge_arc_points(100, 100, 10, 0, pi / 2, 4, 0, 4);
  ASSERT_EQ(points.size(), 5u);
  EXPECT_FLOAT_EQ(points[0].x, 100);  // angle 0 points up
  EXPECT_FLOAT_EQ(points[0].y, 90);
  EXPECT_FLOAT_EQ(points[4].x, 110);  // a quarter turn clockwise: right
  EXPECT_NEAR(points[4].y, 100, 1e-5);
  EXPECT_FLOAT_EQ(points[2].x, float(100 + 10 * std::sin(pi / 4)));
  EXPECT_FLOAT_EQ(points[2].y, float(100 - 10 * std::cos(pi / 4)));

  const auto middle = page_layout::wedge_arc_points(0, 0, 1, 0, pi, 8, 3, 5);
  ASSERT_EQ(middle.size(), 3u);
  EXPECT_EQ(middle[0], page_layout::wedge_arc_points(0, 0, 1, 0, pi, 8, 0, 8)[3]);
  EXPECT_TRUE(page_layout::wedge_arc_points(0, 0, 1, 0, pi, 0, 0, 3).empty());
  EXPECT_TRUE(page_layout::wedge_arc_points(0, 0, 1, 0, pi, 8, 5, 4).empty());
}

}  // namespace
