// Ink strokes that close, and the names of shape kinds and calculation modes.

#include <gtest/gtest.h>

#include <vector>

#include "model/ink_stroke.h"
#include "model/object_names.h"

namespace {

TEST(StrokeClosesNearStart, ThresholdAndScanPosition) {
  // 100 wide and 4 high: threshold 0.15 * max(4, 8) = 1.2.
  const std::vector<model::ShapePoint> points = {{10, 0}, {1.19f, 0}, {50, 2}, {0, 1.21f}, {0.5f, 0.5f}};
  std::span<const model::ShapePoint> rest(points);
  const model::ShapePoint origin{0, 0};
  ASSERT_TRUE(model::stroke_closes_near_start(rest, origin, 100, 4));
  EXPECT_EQ(rest.size(), 3u);                                          // moved past the point found
  ASSERT_TRUE(model::stroke_closes_near_start(rest, origin, 100, 4));  // skips 1.21, finds (0.5, 0.5)
  EXPECT_TRUE(rest.empty());
  EXPECT_FALSE(model::stroke_closes_near_start(rest, origin, 100, 4));

  // A big box widens the threshold: 0.15 * 40 = 6.
  const std::vector<model::ShapePoint> far = {{5.9f, 0}};
  std::span<const model::ShapePoint> far_rest(far);
  EXPECT_TRUE(model::stroke_closes_near_start(far_rest, origin, 40, 60));
  // Exactly at the threshold does not count.
  const std::vector<model::ShapePoint> edge = {{6, 0}};
  std::span<const model::ShapePoint> edge_rest(edge);
  EXPECT_FALSE(model::stroke_closes_near_start(edge_rest, origin, 40, 60));
}

TEST(KindNames, ShapeKindsAndCalcModes) {
  const char* shapes[] = {"Rectangle", "RoundedRectangle", "Ellipse", "Triangle", "Line",
                          "Arrow",     "TextBox",          "Icon",    "Ink"};
  for (uint8_t i = 0; i < 9; ++i) EXPECT_EQ(model::shape_kind_name(model::ShapeKind(i)), shapes[i]);
  EXPECT_EQ(model::calc_mode_name(model::CalcMode::Automatic), "Automatic");
  EXPECT_EQ(model::calc_mode_name(model::CalcMode::AutomaticExceptTables), "AutomaticExceptTables");
  EXPECT_EQ(model::calc_mode_name(model::CalcMode::Manual), "Manual");
}

}  // namespace
