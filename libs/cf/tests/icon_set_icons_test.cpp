#include "cf/icon_set_icons.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cf {
namespace {

struct ColorCase {
  const char* set;
  uint32_t index;
  IconColor expected;
};

TEST(IconSetColor, FollowsTheSetsKindAndSize) {
  const IconColor red{209, 59, 47}, amber{242, 184, 46}, green{46, 158, 79}, grey{128, 128, 128};
  const ColorCase cases[] = {
      {"3Arrows", 0, red},      {"3Arrows", 1, amber},
      {"3Arrows", 2, green},    {"3ArrowsGray", 0, grey},
      {"5ArrowsGray", 4, grey}, {"3TrafficLights1", 7, green},
      {"5Quarters", 0, red},    {"5Quarters", 1, {168, 84, 55}},
      {"5Quarters", 4, green},  {"5Quarters", 9, green},
      {"4Rating", 3, green},    {"4Arrows", 0, red},
      {"4Arrows", 1, amber},    {"4Arrows", 2, amber},
      {"4Arrows", 3, green},    {"Flags", 1, amber},
      {"", 2, green},
  };
  for (const ColorCase& c : cases)
    EXPECT_EQ(icon_set_color(c.set, c.index), c.expected) << c.set << " " << c.index;
}

TEST(ArrowIconGeometry, UpArrowSitsInTheUnitSquare) {
  ArrowIcon up = arrow_icon_geometry("3Arrows", 2);
  EXPECT_FLOAT_EQ(up.head[0].x, 0.5f);
  EXPECT_FLOAT_EQ(up.head[0].y, 0.0f);
  EXPECT_FLOAT_EQ(up.head[1].x, 1.0f);
  EXPECT_FLOAT_EQ(up.head[1].y, 0.52f);
  EXPECT_FLOAT_EQ(up.head[2].x, 0.0f);
  EXPECT_NEAR(up.shaft[1].x - up.shaft[0].x, 0.38f, 1e-6);
  EXPECT_FLOAT_EQ(up.shaft[0].y, 0.5f);
  EXPECT_FLOAT_EQ(up.shaft[2].y, 1.0f);
}

TEST(ArrowIconGeometry, DirectionAndScaleFollowTheIndex) {
  ArrowIcon right = arrow_icon_geometry("5Arrows", 2);  // full size, pointing right
  EXPECT_NEAR(right.head[0].x, 1.0f, 1e-6);
  EXPECT_NEAR(right.head[0].y, 0.5f, 1e-6);
  ArrowIcon diagonal = arrow_icon_geometry("5Arrows", 3);  // up-right at 0.8
  EXPECT_NEAR(diagonal.head[0].x, 0.5f + 0.4f * std::sqrt(0.5f), 1e-6);
  EXPECT_NEAR(diagonal.head[0].y, 0.5f - 0.4f * std::sqrt(0.5f), 1e-6);
  ArrowIcon down = arrow_icon_geometry("3Arrows", 0);
  EXPECT_NEAR(down.head[0].y, 1.0f, 1e-6);
  EXPECT_NEAR(arrow_icon_geometry("3Arrows", 9).head[0].y, 0.0f, 1e-6);  // past the last: up
  EXPECT_TRUE(is_arrow_icon_set("5ArrowsGray"));
  EXPECT_FALSE(is_arrow_icon_set("3Flags"));
}

}  // namespace
}  // namespace cf
