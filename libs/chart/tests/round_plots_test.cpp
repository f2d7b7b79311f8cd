// Pie, doughnut, sunburst, radar, funnel and treemap plots.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "chart/plots.h"
#include "chart/treemap.h"
#include "chart_test_support.h"

namespace chart {
namespace round_plots_test {

using testing::all_of;
using testing::HalfEm;
using testing::make_series;
using testing::texts_of;
using K = model::ChartKind;

constexpr float kPi = std::numbers::pi_v<float>;

// Runs one plot function on its own, without titles, legend or clipping. The function returns
// nothing; its output arrives in out through PlotInput. The tweak runs after the kind is set and
// is a plain function pointer, so a lambda passed here cannot capture anything.
PrimitiveList plot(K kind, const ChartSeriesData& d, Box region, void (*fn)(const PlotInput&),
                   void (*tweak)(model::Chart&) = nullptr) {
  HalfEm m;
  model::Chart c;
  c.kind = kind;
  if (tweak) tweak(c);
  PrimitiveList out;
  fn(PlotInput{out, c, d, region, m});
  return out;
}

// The series name "Share" shows up in labels that ask for it. Without categories, plots have to
// name the points themselves.
ChartSeriesData data_of(std::vector<double> values, std::vector<std::string> cats = {}) {
  ChartSeriesData d;
  d.series.push_back(make_series("Share", std::move(values)));
  d.categories = std::move(cats);
  return d;
}

// Angles start at the top and grow clockwise, in proportion to the values: 1 of 4 is a quarter
// turn, so the slices end at a quarter, a half and a full turn.
TEST(PiePlot, AnglesAndPercentLabels) {
  ChartSeriesData d = data_of({1, 1, 2}, {"a", "b", "c"});
  PrimitiveList out = plot(K::Pie, d, {0, 0, 200, 200}, layout_pie_plot,
                           [](model::Chart& c) { c.label_parts.percent = true; });
  auto w = all_of<WedgePrim>(out);
  ASSERT_EQ(w.size(), 3u);
  EXPECT_FLOAT_EQ(w[0]->start_angle, 0);
  EXPECT_NEAR(w[0]->end_angle, kPi / 2, 1e-6);
  EXPECT_NEAR(w[2]->start_angle, kPi, 1e-6);
  EXPECT_NEAR(w[2]->end_angle, 2 * kPi, 1e-6);
  // Half of the 200 units less a margin of 8.
  EXPECT_FLOAT_EQ(w[0]->outer_radius, 92);
  EXPECT_FLOAT_EQ(w[0]->inner_radius, 0);
  EXPECT_EQ(w[0]->stroke, (Stroke{kWhite, 1.5f}));
  EXPECT_EQ(texts_of(out), (std::vector<std::string>{"25%", "25%", "50%"}));
  // Labels follow all wedges, at 0.65 R on the middle angle.
  EXPECT_TRUE(std::holds_alternative<TextPrim>(out[3]));
  auto t = all_of<TextPrim>(out);
  // The first slice's middle angle is an eighth of a turn and 0.65 x 92 = 59.8, so its label sits
  // about 42.3 right of the centre and 42.3 above it. Sine goes with x and cosine is subtracted
  // from y because angle 0 points up.
  EXPECT_NEAR(t[0]->x, 100 + 0.65f * 92 * std::sin(kPi / 4), 1e-3);
  EXPECT_NEAR(t[0]->y, 100 - 0.65f * 92 * std::cos(kPi / 4), 1e-3);
  EXPECT_EQ(t[0]->color, contrast_text_color(w[0]->fill));
}

// Slices use magnitudes: 5 and 15 of 20 give 25% and 75%, while the label keeps the sign of the
// value. The parts come in a fixed order: series, category, value, percent.
TEST(PiePlot, LabelPartsNegativeValuesAndLimits) {
  ChartSeriesData d = data_of({-5, 15}, {"a", "b"});
  PrimitiveList out = plot(K::Pie, d, {0, 0, 400, 400}, layout_pie_plot, [](model::Chart& c) {
    c.data_labels = true;
    c.label_parts = {true, true, true};
  });
  EXPECT_EQ(texts_of(out), (std::vector<std::string>{"Share, a, -5, 25%", "Share, b, 15, 75%"}));
  EXPECT_TRUE(texts_of(plot(K::Pie, d, {0, 0, 400, 400}, layout_pie_plot)).empty());  // nothing asked
  // Zeros and NaN leave a total of 0, with nothing to divide the circle by, so no wedge is drawn.
  EXPECT_TRUE(plot(K::Pie, data_of({0, NAN, 0}), {0, 0, 400, 400}, layout_pie_plot).empty());
  std::vector<double> many(201, 1.0);
  PrimitiveList big = plot(K::Pie, data_of(many), {0, 0, 400, 400}, layout_pie_plot,
                           [](model::Chart& c) { c.label_parts.percent = true; });
  EXPECT_EQ(all_of<WedgePrim>(big).size(), 201u);
  // With 201 slices the labels are left out altogether, but no wedge is lost.
  EXPECT_TRUE(texts_of(big).empty());
  // A tiny slice gets no label but keeps the angles of the next ones.
  PrimitiveList tiny = plot(K::Pie, data_of({0.01, 50, 50}), {0, 0, 200, 200}, layout_pie_plot,
                            [](model::Chart& c) { c.label_parts.percent = true; });
  EXPECT_EQ(texts_of(tiny), (std::vector<std::string>{"50%", "50%"}));
  EXPECT_GT(all_of<WedgePrim>(tiny)[1]->start_angle, 0);
}

TEST(PiePlot, DoughnutAndSunburst) {
  ChartSeriesData d = data_of({1, 3}, {"x", "y"});
  PrimitiveList ring = plot(K::Doughnut, d, {0, 0, 200, 200}, layout_pie_plot);
  auto w = all_of<WedgePrim>(ring);
  EXPECT_FLOAT_EQ(w[0]->outer_radius, 92);
  // The hole takes half of the outer radius in a doughnut and a fifth in a sunburst.
  EXPECT_FLOAT_EQ(w[0]->inner_radius, 46);
  PrimitiveList sun =
      plot(K::Sunburst, d, {0, 0, 200, 200}, layout_pie_plot, [](model::Chart& c) { c.data_labels = true; });
  EXPECT_FLOAT_EQ(all_of<WedgePrim>(sun)[0]->inner_radius, 0.2f * 92);
  // For a sunburst, data_labels shows the category names and not the values.
  EXPECT_EQ(texts_of(sun), (std::vector<std::string>{"x", "y"}));
}

// The series is the last polyline in the list, and it repeats its first point to close the shape,
// so three values give four points.
TEST(RadarPlot, RingsSpokesAndSeries) {
  ChartSeriesData d = data_of({1, 2, 3}, {"a", "b", "c"});
  PrimitiveList out =
      plot(K::Radar, d, {0, 0, 300, 300}, layout_radar_plot, [](model::Chart& c) { c.gridlines = true; });
  auto lines = all_of<PolylinePrim>(out);
  // Scale 0..3.5 by 0.5: 8 ticks, 7 rings above the centre, 3 spokes and the series.
  ASSERT_EQ(lines.size(), 7u + 3u + 1u);
  const PolylinePrim& series = *lines.back();
  ASSERT_EQ(series.points.size(), 4u);
  EXPECT_EQ(series.points.front(), series.points.back());
  // The sides take 2 x 12.5 and the height loses 37.2, so the height decides: 262.8 / 2 = 131.4.
  // Value 1 on a scale to 3.5 then lies 131.4 / 3.5, about 37.5, straight above the centre.
  float R = std::min(300 - 2 * (4.5f + 8), 300 - 37.2f) * 0.5f;
  EXPECT_NEAR(150 - series.points[0].y, R * 1 / 3.5f, 1e-3);
  auto dist = [](Point p) { return std::hypot(p.x - 150, p.y - 150); };
  EXPECT_LT(dist(series.points[0]), dist(series.points[1]));
  EXPECT_LT(dist(series.points[1]), dist(series.points[2]));
  // Without gridlines the rings go but spokes and ring labels stay.
  PrimitiveList bare = plot(K::Radar, d, {0, 0, 300, 300}, layout_radar_plot);
  // Three spokes and the series.
  EXPECT_EQ(all_of<PolylinePrim>(bare).size(), 4u);
  EXPECT_EQ(texts_of(bare).size(), texts_of(out).size());
}

TEST(RadarPlot, TwoSpokesManySpokesAndSmallRegions) {
  ChartSeriesData two = data_of({1, NAN});
  PrimitiveList circles =
      plot(K::Radar, two, {0, 0, 300, 300}, layout_radar_plot, [](model::Chart& c) { c.gridlines = true; });
  auto lines = all_of<PolylinePrim>(circles);
  // With two spokes a ring of straight edges would collapse into a line. The circle is drawn with
  // 48 segments, plus the point that closes it.
  EXPECT_EQ(lines.front()->points.size(), 49u);           // rings are circles
  EXPECT_EQ(lines.back()->points[1], (Point{150, 150}));  // the missing value sits at the centre
  std::vector<double> v(500, 1.0);
  PrimitiveList many = plot(K::Radar, data_of(v), {0, 0, 400, 400}, layout_radar_plot);
  auto ml = all_of<PolylinePrim>(many);
  // Thinning applies to spokes only: the series keeps all 500 points and the closing one.
  EXPECT_EQ(ml.back()->points.size(), 501u);
  EXPECT_EQ(ml.size(), 72u + 1u);  // every 7th spoke: 0, 7, ..., 497
  // A height of 45 less the same 37.2 leaves a radius of only 3.9, and nothing is drawn.
  EXPECT_TRUE(plot(K::Radar, data_of({1, 2, 3}), {0, 0, 300, 45}, layout_radar_plot).empty());
}

// Widths follow the magnitude, so -60 gives a bar 0.6 as wide as the 100. The NaN has no bar but
// keeps its row, its name and a label of "0", so later rows stay in place.
TEST(FunnelPlot, CentredBarsAndLabels) {
  ChartSeriesData d = data_of({100, -60, NAN, 30}, {"Leads", "Calls", "Visits", "Deals"});
  PrimitiveList out =
      plot(K::Funnel, d, {0, 0, 300, 200}, layout_funnel_plot, [](model::Chart& c) { c.data_labels = true; });
  auto bars = all_of<RectPrim>(out);
  ASSERT_EQ(bars.size(), 3u);
  // The longest name sets the width of the label column: 27 + 8 = 35, which leaves 265 for the
  // bars.
  float lw = 6 * 4.5f + 8;  // "Visits"
  float w = 300 - lw;
  EXPECT_FLOAT_EQ(bars[0]->w, w);
  EXPECT_FLOAT_EQ(bars[1]->w, 0.6f * w);
  for (const RectPrim* b : bars) EXPECT_NEAR(b->x + b->w / 2, lw + w / 2, 1e-3);
  // Four rows share 200, the empty one included, so each is 50 high and its bar 42.5.
  EXPECT_FLOAT_EQ(bars[0]->h, 0.85f * 50);
  auto t = texts_of(out);
  EXPECT_EQ(t, (std::vector<std::string>{"100", "Leads", "-60", "Calls", "0", "Visits", "30", "Deals"}));
  std::vector<double> forty(40, 1.0);
  // Forty rows in 300 are 7.5 high each, and no text is drawn.
  EXPECT_TRUE(texts_of(plot(K::Funnel, data_of(forty), {0, 0, 300, 300}, layout_funnel_plot)).empty());
  EXPECT_TRUE(plot(K::Funnel, data_of({0, 0}), {0, 0, 300, 300}, layout_funnel_plot).empty());
}

// The values add up to 24, the area of the 6 x 4 region, so each tile's area equals its value. The
// two sixes fill a strip 12 / 4 = 3 wide, each 2 high. Adding the 4 would widen the strip to 4 and
// make that tile only 1 high, a worse shape, so a new strip begins.
TEST(Treemap, ClassicSquarifiedLayout) {
  std::vector<TreemapTile> tiles = squarify({6, 6, 4, 3, 2, 2, 1}, {0, 0, 6, 4});
  ASSERT_EQ(tiles.size(), 7u);
  auto box = [&](size_t k) {
    return std::array{tiles[k].box.x, tiles[k].box.y, tiles[k].box.w, tiles[k].box.h};
  };
  EXPECT_EQ(box(0), (std::array{0.f, 0.f, 3.f, 2.f}));
  EXPECT_EQ(box(1), (std::array{0.f, 2.f, 3.f, 2.f}));
  // Then a strip across the top of the remaining 3 x 4: the 4 and the 3, 7/3 high.
  EXPECT_NEAR(tiles[2].box.h, 7.0f / 3, 1e-5);
  EXPECT_NEAR(tiles[2].box.w, 4 / (7.0f / 3), 1e-5);
  EXPECT_NEAR(tiles[3].box.x, 3 + 4 / (7.0f / 3), 1e-5);
  double area = 0;
  for (const TreemapTile& t : tiles) area += double(t.box.w) * t.box.h;
  EXPECT_NEAR(area, 24, 1e-4);
  for (size_t k = 0; k < 7; ++k) {
    const double value[] = {6, 6, 4, 3, 2, 2, 1};
    EXPECT_NEAR(tiles[k].box.w * tiles[k].box.h, value[k], 1e-4);
  }
}

TEST(Treemap, SkipsNonPositiveValuesAndLabelsTiles) {
  std::vector<TreemapTile> t = squarify({5, -3, NAN, 2, 2}, {0, 0, 90, 60});
  ASSERT_EQ(t.size(), 3u);
  // The index is the position in the input, not among the tiles, so names and colours can still be
  // looked up after values were skipped.
  EXPECT_EQ(t[0].index, 0u);
  EXPECT_EQ(t[1].index, 3u);  // equal values keep their order
  EXPECT_EQ(t[2].index, 4u);
  EXPECT_TRUE(squarify({0, -1}, {0, 0, 10, 10}).empty());
  // A single value fills the whole region, including its offset.
  auto one = squarify({7}, {1, 2, 30, 20});
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ((std::array{one[0].box.x, one[0].box.y, one[0].box.w, one[0].box.h}),
            (std::array{1.f, 2.f, 30.f, 20.f}));

  ChartSeriesData d = data_of({5, -3, NAN, 2}, {"a", "b", "c", "d"});
  d.palette = {Rgba::hex(0x111111), Rgba::hex(0x222222), Rgba::hex(0x333333), Rgba::hex(0xEEEEEE)};
  PrimitiveList out = plot(K::Treemap, d, {0, 0, 300, 200}, layout_treemap_plot,
                           [](model::Chart& c) { c.data_labels = true; });
  auto rects = all_of<RectPrim>(out);
  ASSERT_EQ(rects.size(), 2u);
  // The second tile is input 3, so it takes the fourth palette colour and not the second.
  EXPECT_EQ(rects[1]->fill, Rgba::hex(0xEEEEEE));
  EXPECT_EQ(texts_of(out), (std::vector<std::string>{"a", "5", "d", "2"}));
  // Text 2 is the name "d"; its tile is light, so the text is dark.
  EXPECT_EQ(all_of<TextPrim>(out)[2]->color, kDarkText);
  // A 30 x 20 region: a name but no value.
  EXPECT_EQ(texts_of(plot(K::Treemap, data_of({1}, {"n"}), {0, 0, 30, 20}, layout_treemap_plot,
                          [](model::Chart& c) { c.data_labels = true; })),
            std::vector<std::string>{"n"});
  EXPECT_TRUE(texts_of(plot(K::Treemap, data_of({1}, {"n"}), {0, 0, 24, 20}, layout_treemap_plot)).empty());
}

}  // namespace round_plots_test
}  // namespace chart
