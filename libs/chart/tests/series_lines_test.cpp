/*
 * Checks how a series of chart points becomes line, marker and text primitives. reduce_points
 * thins dense points, draw_series_line splits at missing points and can smooth, and the drawing
 * functions append to a PrimitiveList, which the tests empty between calls.
 */
#include "chart/series_lines.h"

#include <gtest/gtest.h>

#include <cmath>

#include "chart_test_support.h"

namespace chart {
namespace {

using testing::all_of;
using testing::HalfEm;

TEST(ReducePoints, KeepsTheExtremesOfEachColumn) {
  std::vector<Point> column = {{5.1f, 3}, {5.2f, -1}, {5.3f, 7}, {5.4f, 7}, {5.5f, 2}, {5.9f, 4}};
  // The six points share pixel column 5, of which the first, lowest, highest and last are kept.
  // The second 7 is no new extreme and goes. A list within the limit, as with 6 below, comes back
  // unchanged.
  std::vector<Point> r = reduce_points(column, 2);
  EXPECT_EQ(r, (std::vector<Point>{{5.1f, 3}, {5.2f, -1}, {5.3f, 7}, {5.9f, 4}}));
  EXPECT_EQ(reduce_points(column, 6), column);

  std::vector<Point> dense;
  for (int i = 0; i < 100'000; ++i) dense.push_back({i * 500.0f / 100'000, float(std::sin(i * 0.01))});
  std::vector<Point> small = reduce_points(dense, 2000);
  EXPECT_LE(small.size(), 4u * 500 + 4);
  EXPECT_EQ(small.front(), dense.front());
  EXPECT_EQ(small.back(), dense.back());
}

TEST(ReducePoints, StridesWhenColumnsAreStillTooMany) {
  std::vector<Point> wide;
  // With one point per column, keeping the extremes removes nothing, so points are skipped at a
  // stride instead; the first and last still survive.
  for (int i = 0; i < 50'000; ++i) wide.push_back({float(i), float(i % 7)});
  std::vector<Point> r = reduce_points(wide, 2000);
  EXPECT_LE(r.size(), 4u * 2000 + 1);
  EXPECT_EQ(r.front(), wide.front());
  EXPECT_EQ(r.back(), wide.back());
}

TEST(DrawSeriesLine, RunsGapsAndSmoothing) {
  std::vector<OptPoint> pts = {Point{0, 10}, Point{10, 20}, std::nullopt, Point{20, 5},
                               std::nullopt, Point{30, 8},  Point{40, 9}};
  PrimitiveList out;
  draw_series_line(out, pts, Rgba::hex(0x123456), 2, std::nullopt);
  ASSERT_EQ(out.size(), 2u);  // the lone point draws no line
  EXPECT_EQ(std::get<PolylinePrim>(out[0]).points.size(), 2u);

  // A spike smoothed with the curve kept inside the plot rectangle.
  std::vector<OptPoint> spike = {Point{0, 90}, Point{10, 90}, Point{20, 0}, Point{30, 90}, Point{40, 90}};
  Box clamp{0, 0, 40, 90};
  out.clear();
  draw_series_line(out, spike, Rgba::hex(0), 2, clamp);
  ASSERT_EQ(out.size(), 1u);
  const auto& curve = std::get<PolylinePrim>(out[0]).points;
  // Four segments of 100 steps and one end point make 401 points.
  EXPECT_EQ(curve.size(), (5u - 1) * 100 + 1);
  for (Point p : curve) {
    EXPECT_GE(p.y, 0);
    EXPECT_LE(p.y, 90);
  }
  out.clear();
  draw_series_line(out, {Point{0, 0}, Point{5, 5}}, Rgba::hex(0), 2, clamp);
  EXPECT_EQ(std::get<PolylinePrim>(out[0]).points.size(), 2u);  // two points stay a straight segment
}

TEST(DrawLineMarkers, OnePerCellAndAtMostFiveThousand) {
  PrimitiveList out;
  draw_line_markers(out, {Point{0.5f, 0.5f}, Point{1.5f, 1.5f}, Point{2.5f, 0.5f}, std::nullopt},
                    Rgba::hex(0xFF));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(std::get<CirclePrim>(out[0]),
            (CirclePrim{Stroke{kWhite, 0.75f}, 0.5f, 0.5f, 3.5f, Rgba::hex(0xFF)}));
  std::vector<OptPoint> many;
  for (int i = 0; i < 6000; ++i) many.push_back(Point{float(i * 3), 0});
  out.clear();
  draw_line_markers(out, many, Rgba::hex(0xFF));
  EXPECT_EQ(out.size(), 5000u);
  out.clear();
  // C++ leaves the conversion of NaN or 1e30 to an int undefined, yet both points must still yield
  // a marker.
  draw_line_markers(out, {Point{NAN, 1}, Point{1e30f, -1e30f}}, Rgba::hex(0xFF));
  EXPECT_EQ(out.size(), 2u);
}

TEST(DrawTrendlineTexts, StackDownTheCornerWhileTheyFit) {
  HalfEm m;
  PrimitiveList out;
  draw_trendline_texts(out, {10, 20, 200, 40}, {"a", "b", "c", "d"}, m);
  auto t = all_of<TextPrim>(out);
  ASSERT_EQ(t.size(), 3u);
  EXPECT_FLOAT_EQ(t[0]->y, 24);
  // Texts start 4 below the top and step by 11.7: 24, 35.7, 47.4. A fourth at 59.1 would run past
  // the bottom edge at 60.
  EXPECT_FLOAT_EQ(t[2]->y, 20 + 27.4f);
  EXPECT_FLOAT_EQ(t[0]->x, 206);
  EXPECT_EQ(t[0]->h_align, HAlign::Right);
}

}  // namespace
}  // namespace chart
