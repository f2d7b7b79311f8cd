/*
 * Checks that sparkline_geometry turns values, a colour and a size into primitives for lines,
 * columns or win/loss bars, and that sparkline_values reads such values from a reference. NaN
 * stands for a missing value in both, so it keeps its position and breaks a line.
 */
#include "chart/sparkline.h"

#include <gtest/gtest.h>

#include <cmath>

#include "chart_test_support.h"

namespace chart {
namespace {

using model::SparklineKind;
using testing::all_of;

constexpr Rgba kBlue = Rgba::hex(0x156082);

TEST(Sparkline, SizesAndEmptyInput) {
  // A size that is too small, too large or not a number gives no primitives, and neither does
  // input without a finite value.
  EXPECT_TRUE(sparkline_geometry(SparklineKind::Line, {1, 2}, kBlue, false, 0.5f, 20).empty());
  EXPECT_TRUE(sparkline_geometry(SparklineKind::Line, {1, 2}, kBlue, false, 50, 2e6f).empty());
  EXPECT_TRUE(sparkline_geometry(SparklineKind::Line, {1, 2}, kBlue, false, NAN, 20).empty());
  EXPECT_TRUE(sparkline_geometry(SparklineKind::Column, {NAN, INFINITY}, kBlue, false, 50, 20).empty());
  EXPECT_TRUE(sparkline_geometry(SparklineKind::Line, {}, kBlue, false, 50, 20).empty());
}

TEST(Sparkline, LineRunsAndMarkers) {
  // The NaN splits the values into two runs, 1 to 2 and 4 to 5, while still taking its slot along
  // x.
  PrimitiveList out = sparkline_geometry(SparklineKind::Line, {1, 2, NAN, 4, 5}, kBlue, false, 100, 20);
  auto lines = all_of<PolylinePrim>(out);
  ASSERT_EQ(lines.size(), 2u);
  // Margin 2, inner 96 x 16: value i at x = 2 + i / 4 x 96.
  EXPECT_EQ(lines[0]->points[0], (Point{2, 18}));
  EXPECT_EQ(lines[1]->points[1], (Point{98, 2}));
  EXPECT_FLOAT_EQ(lines[0]->width, 1.25f);
  PrimitiveList flat = sparkline_geometry(SparklineKind::Line, {3, 3, 3}, kBlue, false, 100, 4);
  for (Point p : std::get<PolylinePrim>(flat[0]).points) EXPECT_FLOAT_EQ(p.y, 2);  // margin 0.5, middle of 3
  // One value makes no line, so it is shown as a dot in the centre even with markers off.
  PrimitiveList single = sparkline_geometry(SparklineKind::Line, {7}, kBlue, false, 100, 20);
  ASSERT_EQ(single.size(), 1u);
  const auto& marker = std::get<CirclePrim>(single[0]);
  EXPECT_EQ((std::array{marker.cx, marker.cy}), (std::array{50.f, 10.f}));
  EXPECT_NEAR(marker.r, 1.6f, 1e-6);
  EXPECT_EQ(marker.fill, kBlue);
  std::vector<double> long_line(5000);
  for (size_t i = 0; i < long_line.size(); ++i) long_line[i] = std::sin(i * 0.1);
  PrimitiveList thinned = sparkline_geometry(SparklineKind::Line, long_line, kBlue, true, 400, 20);
  EXPECT_EQ(all_of<PolylinePrim>(thinned)[0]->points.size(), 1667u);  // every third point
  EXPECT_EQ(all_of<CirclePrim>(thinned).size(), 500u);                // every tenth value
}

TEST(Sparkline, ColumnsAndWinLoss) {
  PrimitiveList cols = sparkline_geometry(SparklineKind::Column, {5, -2, 0}, kBlue, false, 30, 20);
  auto r = all_of<RectPrim>(cols);
  ASSERT_EQ(r.size(), 3u);
  // The scale runs from -2 to 5 over 16 units, so zero lies at about 13.43. The 5 stands on that
  // line, the -2 hangs below it in its own colour, and the 0 still shows as a sliver.
  float base = 18 - 2.0f / 7 * 16;
  EXPECT_NEAR(r[0]->y + r[0]->h, base, 1e-4);
  EXPECT_NEAR(r[1]->y, base, 1e-4);
  EXPECT_EQ(r[1]->fill, Rgba::hex(0xD64F45));
  EXPECT_FLOAT_EQ(r[2]->h, 0.5f);
  EXPECT_FLOAT_EQ(r[0]->w, 0.8f * 26 / 3);
  auto positives = sparkline_geometry(SparklineKind::Column, {1, 2}, kBlue, false, 30, 20);
  EXPECT_FLOAT_EQ(std::get<RectPrim>(positives[0]).y + std::get<RectPrim>(positives[0]).h, 18);
  // Win/loss bars ignore magnitude: 7 and -0.1 both get half the inner height, above and below the
  // middle at 10, and 0 draws nothing.
  PrimitiveList wl = sparkline_geometry(SparklineKind::WinLoss, {7, -0.1, 0}, kBlue, false, 30, 20);
  auto w = all_of<RectPrim>(wl);
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ((std::array{w[0]->y, w[0]->h}), (std::array{2.f, 8.f}));
  EXPECT_EQ((std::array{w[1]->y, w[1]->h}), (std::array{10.f, 8.f}));
  EXPECT_EQ(w[1]->fill, Rgba::hex(0xD64F45));
}

TEST(Sparkline, ValuesFromTheSourceWithTheCallersCap) {
  model::Workbook wb = model::new_workbook_model();
  for (uint32_t r = 0; r < 20; ++r) testing::put(wb, r, 0, r);
  testing::put(wb, 0, 3, 0, core::Value::text("x"));
  // The text in A4 becomes NaN at index 3, so the 9 from A10 is still at index 9.
  std::vector<double> v = sparkline_values(wb, 0, "Sheet1!A1:A20", 10);
  ASSERT_EQ(v.size(), 10u);
  EXPECT_TRUE(std::isnan(v[3]));
  EXPECT_EQ(v[9], 9);
}

}  // namespace
}  // namespace chart
