/*
 * Checks the legend in its two stages: legend_entries turns a chart and its data into entries of
 * text, colour and key, and layout_legend draws entries into a region and returns the box left for
 * the plot. The first tests vary the chart kind, the points and the trendlines; the later ones
 * pass entries on to the layout and compare positions. With HalfEm a character is 4.5 wide, a row
 * is 14.4 high, and a text starts 4 after its key. Both drawing functions add to the list they are
 * given, so a test clears it before counting again.
 */
#include "chart/legend.h"

#include <gtest/gtest.h>

#include "chart_test_support.h"

namespace chart {
namespace legend_test {

using testing::all_of;
using testing::HalfEm;
using testing::make_series;
using K = model::ChartKind;

// The names matter to the layout arithmetic: two of five letters and one of four.
ChartSeriesData three_series() {
  ChartSeriesData d;
  for (const char* n : {"North", "South", "East"}) d.series.push_back(make_series(n, {1, 2, 3}));
  d.categories = {"a", "b", "c"};
  return d;
}

model::Chart chart_of(K kind, model::LegendPos pos = model::LegendPos::Bottom) {
  model::Chart c;
  c.kind = kind;
  c.legend = pos;
  return c;
}

// The count of 3 has different sources: series for the line kinds, the three points of the first
// series for the pie, and three fixed words for the waterfall.
TEST(LegendEntries, ByKind) {
  ChartSeriesData d = three_series();
  struct Case {
    K kind;
    size_t count;
    LegendKey key;
  };
  const Case cases[] = {
      {K::Line, 3, LegendKey::Line},
      {K::LineStacked, 3, LegendKey::Line},
      {K::LineMarkers, 3, LegendKey::LineMarker},
      {K::Scatter, 3, LegendKey::Marker},
      {K::Bubble, 3, LegendKey::Marker},
      {K::Radar, 3, LegendKey::Line},
      {K::ColumnStacked, 3, LegendKey::Square},
      {K::Pie, 3, LegendKey::Square},
      {K::Waterfall, 3, LegendKey::Square},
  };
  for (const Case& c : cases) {
    auto e = legend_entries(chart_of(c.kind), d);
    ASSERT_EQ(e.size(), c.count) << int(c.kind);
    EXPECT_EQ(e[0].key, c.key) << int(c.kind);
  }
  // These kinds have no legend whatever the data. A line chart would list three entries, so in the
  // next check the position None alone empties the list.
  for (K k : {K::Histogram, K::Funnel, K::Stock}) EXPECT_TRUE(legend_entries(chart_of(k), d).empty());
  EXPECT_TRUE(legend_entries(chart_of(K::Line, model::LegendPos::None), d).empty());
  auto wf = legend_entries(chart_of(K::Waterfall), d);
  EXPECT_EQ(wf[0].text, "Increase");
  EXPECT_EQ(wf[1].text, "Decrease");
  EXPECT_EQ(wf[2].text, "Total");
  EXPECT_EQ(wf[0].color, Rgba::hex(0x3E9B5F));
  // Only the total borrows the colour of the first series; the increase has a fixed one.
  EXPECT_EQ(wf[2].color, d.series[0].color);
  EXPECT_TRUE(legend_entries(chart_of(K::Waterfall), ChartSeriesData{}).empty());
}

TEST(LegendEntries, PointsOfPieKindsAndTrendlines) {
  ChartSeriesData d;
  d.series.push_back(make_series("S", {1, 2, 3, 4}));
  d.categories = {"a", "b"};
  d.palette = {Rgba::hex(0x111111), Rgba::hex(0x222222)};
  auto e = legend_entries(chart_of(K::Doughnut), d);
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[1].text, "b");
  // Two categories for four points: the third and fourth entries fall back to the point's number,
  // counted from 1.
  EXPECT_EQ(e[3].text, "4");
  EXPECT_EQ(e[0].color, d.series[0].color);
  // Index 3 wraps round the two palette entries: 3 % 2 = 1.
  EXPECT_EQ(e[3].color, Rgba::hex(0x222222));

  TrendlineData t;
  t.kind.form = model::TrendKind::Linear{};
  t.color = Rgba::hex(0xFF0000);
  d.series[0].trendlines = {t, t};
  d.series[0].trendlines[1].name = "Fit";
  auto col = legend_entries(chart_of(K::ColumnClustered), d);
  ASSERT_EQ(col.size(), 3u);
  // Trendline entries follow the series. Without a name of its own, a trendline is called after
  // its form and its series.
  EXPECT_EQ(col[1].text, "Linear (S)");
  EXPECT_EQ(col[1].key, LegendKey::Line);
  EXPECT_EQ(col[1].color, Rgba::hex(0xFF0000));
  EXPECT_EQ(col[2].text, "Fit");
  EXPECT_EQ(legend_entries(chart_of(K::ColumnStacked), d).size(), 1u);  // stacked kinds list no trendlines
  // In a combo chart the kind of each series decides: the area lists its trendlines, the stacked
  // column does not, so the count is 2 + 2 and not 5.
  d.series[0].kind = K::Area;
  d.series.push_back(make_series("T", {1}));
  d.series[1].kind = K::ColumnStacked;
  d.series[1].trendlines = {t};
  auto combo = legend_entries(chart_of(K::Combo), d);
  EXPECT_EQ(combo.size(), 4u);  // two series, the area series' two trendlines
}

TEST(LegendLayout, BottomRowIsCentredUnderThePlot) {
  HalfEm m;
  auto entries = legend_entries(chart_of(K::Line), three_series());
  PrimitiveList out;
  Box free = layout_legend(out, entries, model::LegendPos::Bottom, {10, 20, 300, 200}, m);
  // Entries: North and South 5 x 4.5 + 18.4 = 40.9, East 36.4; the row is 141.6 wide with its gaps.
  auto lines = all_of<PolylinePrim>(out);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NEAR(lines[0]->points[0].x, 10 + (300 - 141.6f) / 2, 1e-3);
  EXPECT_NEAR(lines[0]->points[0].y, 20 + 200 - 14.4f + 7.2f, 1e-3);
  EXPECT_NEAR(lines[1]->points[0].x - lines[0]->points[0].x, 40.9f + 11.7f, 1e-3);
  auto texts = all_of<TextPrim>(out);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0]->text, "North");
  EXPECT_FLOAT_EQ(texts[0]->x, lines[0]->points[0].x + 18.4f);
  EXPECT_EQ(texts[0]->v_align, VAlign::Middle);
  // The plot loses one row of 14.4 and a gap of 4. At the bottom only the height changes; at the
  // top the free box also moves down by the same 18.4.
  EXPECT_FLOAT_EQ(free.h, 200 - 18.4f);
  EXPECT_FLOAT_EQ(free.y, 20);
  // Draws into the same list, so the pointers held in lines and texts may no longer be valid; only
  // the returned box is read from here on.
  Box top = layout_legend(out, entries, model::LegendPos::Top, {10, 20, 300, 200}, m);
  EXPECT_FLOAT_EQ(top.y, 20 + 18.4f);
}

TEST(LegendLayout, RowsOverflowAndShortRegions) {
  HalfEm m;
  std::vector<LegendEntry> entries(12, LegendEntry{"Region", Rgba::hex(0x123456), LegendKey::Square});
  // Each entry is 6 x 4.5 + 11.2 = 38.2; two fit per row of 100 (38.2 + 11.7 + 38.2 = 88.1).
  PrimitiveList out;
  Box free = layout_legend(out, entries, model::LegendPos::Bottom, {0, 0, 100, 100}, m);
  // At most floor(100 x 0.3 / 14.4) = 2 rows: four entries shown.
  EXPECT_EQ(all_of<RectPrim>(out).size(), 4u);
  EXPECT_FLOAT_EQ(free.h, 100 - 2 * 14.4f - 4);
  out.clear();
  // 40 x 0.3 = 12 is less than one row of 14.4, yet a single row is kept, with its two entries.
  layout_legend(out, entries, model::LegendPos::Bottom, {0, 0, 100, 40}, m);  // m = 0 becomes one row
  EXPECT_EQ(all_of<RectPrim>(out).size(), 2u);
  // An entry wider than the region is capped to it and its text shortened.
  out.clear();
  // The text alone would need 80 x 4.5 = 360. Next to its key, 100 - 11.2 = 88.8 is left, enough
  // for 19 characters with the ellipsis.
  std::vector<LegendEntry> wide = {{std::string(80, 'x'), Rgba::hex(0), LegendKey::Square}};
  layout_legend(out, wide, model::LegendPos::Bottom, {0, 0, 100, 100}, m);
  auto t = all_of<TextPrim>(out);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0]->text.substr(t[0]->text.size() - 3), "\xE2\x80\xA6");
}

// The points have no categories, so the entries read "1" to "25". Ten fit and the rest are left
// out; "10" is as wide as "25", so the column is 20.2 wide whichever entries are measured.
TEST(LegendLayout, RightColumnListsWhatFits) {
  HalfEm m;
  ChartSeriesData d;
  std::vector<double> v(25, 1.0);
  d.series.push_back(make_series("S", v));
  auto entries = legend_entries(chart_of(K::Pie, model::LegendPos::Right), d);
  ASSERT_EQ(entries.size(), 25u);
  PrimitiveList out;
  Box free = layout_legend(out, entries, model::LegendPos::Right, {0, 0, 400, 150}, m);
  EXPECT_EQ(all_of<RectPrim>(out).size(), 10u);  // floor(150 / 14.4)
  // Widest entry "25": 2 x 4.5 + 11.2 = 20.2.
  EXPECT_FLOAT_EQ(free.w, 400 - 20.2f - 8);
  EXPECT_FLOAT_EQ(all_of<RectPrim>(out)[0]->x, 400 - 20.2f);
  // Ten rows take 144 of the 150, and the spare 6 is split, so the first row starts at 3. Its key
  // is centred in the row: 3 + 7.2 - 3.6 = 6.6.
  EXPECT_FLOAT_EQ(all_of<RectPrim>(out)[0]->y, (150 - 144) / 2.0f + 7.2f - 3.6f);
  out.clear();
  Box left = layout_legend(out, entries, model::LegendPos::Left, {5, 0, 400, 150}, m);
  EXPECT_FLOAT_EQ(left.x, 5 + 20.2f + 8);
}

TEST(LegendLayout, KeysDrawTheirShapes) {
  PrimitiveList out;
  legend_key(out, LegendKey::Square, 10, 20, Rgba::hex(0xFF));
  legend_key(out, LegendKey::LineMarker, 10, 20, Rgba::hex(0xFF));
  legend_key(out, LegendKey::Marker, 10, 20, Rgba::hex(0xFF));
  // Three calls give four primitives, because a line with a marker is a polyline followed by a
  // circle. That circle is a little smaller than a marker standing alone.
  ASSERT_EQ(out.size(), 4u);
  // The y passed in is the middle of the key, so the square starts at 20 - 3.6 = 16.4.
  EXPECT_EQ(std::get<RectPrim>(out[0]), (RectPrim{std::nullopt, 10, 16.4f, 7.2f, 7.2f, 0, Rgba::hex(0xFF)}));
  EXPECT_FLOAT_EQ(std::get<PolylinePrim>(out[1]).points[1].x, 24.4f);
  EXPECT_FLOAT_EQ(std::get<CirclePrim>(out[2]).r, 2.52f);
  EXPECT_FLOAT_EQ(std::get<CirclePrim>(out[3]).r, 2.88f);
}

}  // namespace legend_test
}  // namespace chart
