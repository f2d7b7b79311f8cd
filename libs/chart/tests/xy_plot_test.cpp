/*
 * Lays small charts out into a list of primitives and checks the circles, lines and texts that
 * come back. The plot tests share one helper that fixes the region at 400 by 300, so they differ
 * just in data, chart kind and the label switch. The first test skips the layout and calls the
 * point collector directly.
 */
#include "chart/xy_plot.h"

#include <gtest/gtest.h>

#include <cmath>

#include "chart/plots.h"
#include "chart_test_support.h"

namespace chart {
namespace {

using testing::all_of;
using testing::HalfEm;
using testing::make_series;
using testing::texts_of;
using K = model::ChartKind;

PrimitiveList xy(K kind, const ChartSeriesData& d, bool labels = false) {
  HalfEm m;
  model::Chart c;
  c.kind = kind;
  c.data_labels = labels;
  PrimitiveList out;
  layout_xy_plot(PlotInput{out, c, d, {0, 0, 400, 300}, m});
  return out;
}

TEST(XyPoints, XValuesOrPositions) {
  SeriesData s = make_series("S", {5, NAN, 7, 8});
  auto p = collect_xy_points(s);
  EXPECT_TRUE(p[0].valid);
  // Without x values a point takes its position counted from 1, so index 2 has x = 3.
  EXPECT_EQ(p[2].x, 3);
  EXPECT_FALSE(p[1].valid);
  s.x_values = std::vector<double>{10, 20, NAN};
  p = collect_xy_points(s);
  EXPECT_EQ(p[0].x, 10);
  EXPECT_FALSE(p[2].valid);  // missing x
  EXPECT_FALSE(p[3].valid);  // beyond the x list
}

TEST(XyPlot, MarkersLinesAndLabels) {
  ChartSeriesData d;
  d.series.push_back(make_series("A", {1, 2, NAN, 4}));
  d.series.push_back(make_series("B", {4, 3, 2, 1}, Rgba::hex(0xE97132)));
  // The series' own kind wins over the chart's: B gets a line inside a Scatter chart while A stays
  // markers only.
  d.series[1].kind = K::ScatterLines;
  PrimitiveList out = xy(K::Scatter, d, true);
  size_t a_lines = 0, b_lines = 0;
  for (const PolylinePrim* l : all_of<PolylinePrim>(out)) {
    a_lines += l->color == d.series[0].color;
    b_lines += l->color == d.series[1].color;
  }
  EXPECT_EQ(a_lines, 0u);
  EXPECT_EQ(b_lines, 1u);
  EXPECT_EQ(all_of<CirclePrim>(out).size(), 3u + 4u);
  std::vector<std::string> labels;
  // Bottom alignment tells the data labels apart from the other texts, such as axis ticks.
  for (const TextPrim* t : all_of<TextPrim>(out))
    if (t->v_align == VAlign::Bottom) labels.push_back(t->text);
  EXPECT_EQ(labels, (std::vector<std::string>{"1", "2", "4", "4", "3", "2", "1"}));
}

TEST(XyPlot, LimitsOnMarkersAndLabels) {
  std::vector<double> v(501);
  // The values are all finite, so missing markers can come only from the number of points.
  for (size_t i = 0; i < v.size(); ++i) v[i] = double(i % 13);
  ChartSeriesData d;
  d.series.push_back(make_series("A", v));
  PrimitiveList out = xy(K::ScatterLines, d, true);
  EXPECT_TRUE(all_of<CirclePrim>(out).empty());
  for (const TextPrim* t : all_of<TextPrim>(out)) EXPECT_NE(t->v_align, VAlign::Bottom);
  ChartSeriesData none;
  none.series.push_back(make_series("A", {NAN, NAN}));
  EXPECT_TRUE(xy(K::Scatter, none).empty());
}

TEST(XyPlot, Bubbles) {
  ChartSeriesData d;
  d.series.push_back(make_series("A", {1, 2, 3, 4, 5}));
  // Sizes 0 and -2 draw no bubble, which leaves 4, 1 and 1.
  d.series[0].bubble_sizes = std::vector<double>{4, 1, 0, -2, 1};
  PrimitiveList out = xy(K::Bubble, d);
  auto b = all_of<CirclePrim>(out);
  ASSERT_EQ(b.size(), 3u);
  EXPECT_GT(b[0]->r, b[1]->r);
  EXPECT_LT(b[1]->cx, b[2]->cx);  // equal sizes keep their order
  // Area follows the size, so the radius ratio is sqrt(4 / 1) = 2.
  EXPECT_NEAR(b[0]->r, 2 * b[1]->r, 1e-3);
  EXPECT_EQ(b[0]->fill->a, 192);
  EXPECT_EQ(b[0]->stroke, (Stroke{kWhite, 0.75f}));
  d.series[0].bubble_sizes.reset();
  PrimitiveList full = xy(K::Bubble, d);
  auto f = all_of<CirclePrim>(full);
  ASSERT_EQ(f.size(), 5u);
  EXPECT_FLOAT_EQ(f[0]->r, f[4]->r);
  d.series[0].bubble_sizes = std::vector<double>{1e-12, 1, 1, 1, 1};
  PrimitiveList tiny = xy(K::Bubble, d);
  // The tiny bubble is held at radius 1. It is first in the data but last in the output, since
  // larger bubbles are drawn first.
  EXPECT_FLOAT_EQ(all_of<CirclePrim>(tiny).back()->r, 1);
}

TEST(XyPlot, TrendlineForecastWidensTheXRange) {
  ChartSeriesData d;
  std::vector<double> v;
  for (int i = 1; i <= 10; ++i) v.push_back(i);
  d.series.push_back(make_series("A", v));
  TrendlineData t;
  t.kind.form = model::TrendKind::Linear{};
  t.forward = 2;
  d.series[0].trendlines = {t};
  auto ticks = texts_of(xy(K::Scatter, d));
  EXPECT_NE(std::find(ticks.begin(), ticks.end(), "12"), ticks.end());
  // The forecast is cut to 1e9, so the axis ends near 10 + 1e9 and not at 5e9.
  d.series[0].trendlines[0].forward = 5e9;
  auto far = texts_of(xy(K::Scatter, d));
  EXPECT_NE(std::find(far.begin(), far.end(), "1000000000"), far.end());
}

}  // namespace
}  // namespace chart
