#include <gtest/gtest.h>

#include "cf/color_scale_points.h"
#include "model/tests/cell_builders.h"

namespace cf {
namespace {

using testcells::at;

TEST(ColorScalePoints, ThresholdsAndThemeColours) {
  model::Theme theme = model::theme_default();
  model::CfRule::ColorScale scale;
  scale.stops = {{model::CfValueKind{model::CfValueKind::Min{}}, model::Color::automatic()},
                 {model::CfValueKind{model::CfValueKind::Max{}}, model::Color::from_theme(12, 0)},
                 {model::CfValueKind{model::CfValueKind::Max{}}, model::Color::from_rgb(0x1F4E79)}};
  int calls = 0;
  auto points =
      color_scale_points(scale, at("B2"), theme, [&](const model::CfValueKind&, core::CellRef cell) {
        EXPECT_EQ(cell, at("B2"));
        return double(++calls * 10);
      });
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0].threshold, 10.0);
  EXPECT_EQ(points[0].color, (model::Rgb{255, 255, 255}));  // automatic
  EXPECT_EQ(points[1].color, (model::Rgb{0, 0, 0}));        // past the theme's colours
  EXPECT_EQ(points[2].color, (model::Rgb{0x1F, 0x4E, 0x79}));
  EXPECT_EQ(points[2].threshold, 30.0);
}

}  // namespace
}  // namespace cf
