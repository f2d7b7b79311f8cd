// Columns, bars, lines and areas over categories, and the plot area under them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "chart/plot_area.h"
#include "chart/plots.h"
#include "chart_test_support.h"

namespace chart {
namespace {

using testing::all_of;
using testing::HalfEm;
using testing::make_series;
using testing::texts_of;
using K = model::ChartKind;

// axis_line finds the axis by this colour alone, so it has to stay equal to the grey the plot area
// draws its axis lines with.
constexpr Rgba kAxisGray = Rgba::hex(0xBFBFBF);

// Lays out one chart with a fixed text measure, so positions don't depend on installed fonts. The
// direction is taken from the chart's kind; the kind of a single series has no say in it.
PrimitiveList category_plot(const model::Chart& c, const ChartSeriesData& d, Box region) {
  HalfEm m;
  PrimitiveList out;
  bool horizontal = c.kind == K::BarClustered || c.kind == K::BarStacked || c.kind == K::BarStacked100;
  layout_category_plot(PlotInput{out, c, d, region, m}, horizontal);
  return out;
}

model::Chart chart_of(K kind, bool labels = false) {
  model::Chart c;
  c.kind = kind;
  c.data_labels = labels;
  return c;
}

// Tests tell series apart by colour, which works for up to four series before the colours repeat.
// The third colour is light on purpose of the label test: text on it has to turn dark.
ChartSeriesData series_of(std::vector<std::vector<double>> values) {
  ChartSeriesData d;
  const uint32_t colors[] = {0x156082, 0xE97132, 0xF0E68C, 0x196B24};
  for (size_t i = 0; i < values.size(); ++i)
    d.series.push_back(make_series("S" + std::to_string(i + 1), values[i], Rgba::hex(colors[i % 4])));
  return d;
}

// The value axis line: the first mid-grey polyline.
const PolylinePrim* axis_line(const PrimitiveList& out) {
  // Relies on the value axis line being emitted before other lines of the same grey. Without a
  // match the result is null, so a test should assert on it before reading its points.
  for (const PolylinePrim* p : all_of<PolylinePrim>(out))
    if (p->color == kAxisGray) return p;
  return nullptr;
}

TEST(CategoryPlot, ClusteredColumns) {
  ChartSeriesData d = series_of({{1, 2, 3, 4, 5}, {2, 3, 4, 5, 6}, {3, 4, 5, 6, 7}});
  // Three bars and a gap of 0.75 bar widths on both sides fill a slot: 3 + 2 x 0.75 = 4.5, hence
  // the division below. Bars are emitted series by series, so bars[0] to bars[4] belong to the
  // first series and bars[5] opens the second.
  PrimitiveList out = category_plot(chart_of(K::ColumnClustered), d, {0, 0, 500, 300});
  auto bars = all_of<RectPrim>(out);
  ASSERT_EQ(bars.size(), 15u);
  const PolylinePrim* axis = axis_line(out);
  ASSERT_TRUE(axis);
  float plot_x = axis->points[0].x, plot_w = axis->points[1].x - plot_x;
  float slot = plot_w / 5, bar = slot / 4.5f;
  EXPECT_NEAR(bars[0]->w, bar, 1e-3);
  EXPECT_NEAR(bars[0]->x, plot_x + 0.75f * bar, 1e-3);  // 0.75 bar widths of gap on the left
  EXPECT_NEAR(bars[5]->x - bars[0]->x, bar, 1e-3);      // the second series right of the first
  EXPECT_NEAR(bars[1]->x - bars[0]->x, slot, 1e-3);
  // y grows downwards, so y + h is the foot of a column.
  EXPECT_NEAR(bars[0]->y + bars[0]->h, axis->points[0].y, 1e-3);  // columns stand on zero
  EXPECT_EQ(bars[0]->fill, d.series[0].color);
  EXPECT_FALSE(bars[0]->stroke);
}

TEST(CategoryPlot, StackedColumnsGrowBothWaysFromZero) {
  // Positive and negative values pile up separately. The 4 therefore starts at 5, where the
  // previous positive value ended, and not at 2, the running sum of 5 and -3.
  ChartSeriesData d = series_of({{5}, {-3}, {4}});
  PrimitiveList out = category_plot(chart_of(K::ColumnStacked, true), d, {0, 0, 300, 300});
  auto bars = all_of<RectPrim>(out);
  ASSERT_EQ(bars.size(), 3u);
  float zero = axis_line(out)->points[0].y;
  // Height of one value unit, taken from the first bar so that the test doesn't depend on the
  // scale the axis picks.
  float unit = bars[0]->h / 5;
  EXPECT_NEAR(bars[0]->y + bars[0]->h, zero, 1e-3);  // 0 -> 5
  EXPECT_NEAR(bars[1]->y, zero, 1e-3);               // 0 -> -3, downwards
  EXPECT_NEAR(bars[1]->h, 3 * unit, 1e-3);
  EXPECT_NEAR(bars[2]->y + bars[2]->h, bars[0]->y, 1e-3);  // 5 -> 9
  EXPECT_NEAR(bars[2]->h, 4 * unit, 1e-3);
  // Labels sit in the middle of their bars in a contrasting colour.
  auto labels = all_of<TextPrim>(out);
  // Centre and middle alignment singles out the bar labels, since an axis tick may carry the same
  // text. The result of the search is dereferenced directly, so the label asked for must exist.
  auto find = [&](std::string_view t) {
    return *std::find_if(labels.begin(), labels.end(), [&](const TextPrim* p) {
      return p->text == t && p->h_align == HAlign::Center && p->v_align == VAlign::Middle;
    });
  };
  EXPECT_NEAR(find("5")->y, bars[0]->y + bars[0]->h / 2, 1e-3);
  EXPECT_EQ(find("5")->color, kWhite);
  EXPECT_EQ(find("4")->color, kDarkText);  // light khaki bar
}

TEST(CategoryPlot, HundredPercentStacks) {
  // Shares are taken of the sum of absolute values, here 1 + 1 + 2 = 4, which gives 0.25, -0.25
  // and 0.5. The labels still show the plain values, not the shares.
  ChartSeriesData d = series_of({{1}, {-1}, {2}});
  PrimitiveList out = category_plot(chart_of(K::ColumnStacked100, true), d, {0, 0, 300, 400});
  auto texts = texts_of(out);
  // Tick labels come first in the output and run upwards from the minimum, so the front text is
  // the bottom of the axis.
  EXPECT_EQ(texts.front(), "-100%");
  EXPECT_NE(std::find(texts.begin(), texts.end(), "100%"), texts.end());
  for (const char* label : {"1", "-1", "2"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), label), texts.end());
  auto bars = all_of<RectPrim>(out);
  ASSERT_EQ(bars.size(), 3u);
  EXPECT_NEAR(bars[0]->h * 2, bars[2]->h, 1e-3);  // 0.25 against 0.5
  // All positive: the axis runs 0 to 1; all negative: -1 to 0.
  EXPECT_EQ(
      texts_of(category_plot(chart_of(K::ColumnStacked100), series_of({{1}, {3}}), {0, 0, 300, 400})).front(),
      "0%");
  auto negative =
      texts_of(category_plot(chart_of(K::ColumnStacked100), series_of({{-1}, {-3}}), {0, 0, 300, 400}));
  EXPECT_EQ(negative.front(), "-100%");
  // From -100% in steps of 20%, the sixth label is the top of the axis.
  EXPECT_EQ(negative[5], "0%");
}

TEST(CategoryPlot, ClusteredLabelsAboveAndBelow) {
  ChartSeriesData d = series_of({{4, -2, 0}});
  PrimitiveList out = category_plot(chart_of(K::ColumnClustered, true), d, {0, 0, 300, 300});
  auto bars = all_of<RectPrim>(out);
  auto t = all_of<TextPrim>(out);
  // The vertical alignment separates the labels: those above a bar hang from their bottom edge,
  // those below from their top edge. The axis has a 0 of its own, which the Bottom test keeps out
  // of the count.
  const TextPrim* four = nullptr;
  const TextPrim* minus = nullptr;
  size_t zeros = 0;
  for (const TextPrim* p : t) {
    if (p->text == "4" && p->v_align == VAlign::Bottom) four = p;
    if (p->text == "-2" && p->v_align == VAlign::Top) minus = p;
    if (p->text == "0" && p->v_align == VAlign::Bottom) ++zeros;
  }
  ASSERT_TRUE(four && minus);
  // Labels keep 2 units clear of the bar, above its top for a positive value and below its foot
  // for a negative one.
  EXPECT_NEAR(four->y, bars[0]->y - 2, 1e-3);
  EXPECT_NEAR(minus->y, bars[1]->y + bars[1]->h + 2, 1e-3);
  EXPECT_EQ(zeros, 1u);  // the zero bar has no height, but its label is drawn
}

TEST(CategoryPlot, HorizontalBarsStartAtTheBottom) {
  ChartSeriesData d = series_of({{1, 2, 3}});
  d.categories = {"first", "second", "third"};
  d.series[0].secondary = true;  // bars never get a secondary axis
  model::Chart c = chart_of(K::BarClustered, true);
  PrimitiveList out = category_plot(c, d, {0, 0, 400, 300});
  auto bars = all_of<RectPrim>(out);
  ASSERT_EQ(bars.size(), 3u);
  // The first category lies lowest, so its y is the largest. Bar length is now in w and follows
  // the values 1 to 3.
  EXPECT_GT(bars[0]->y, bars[2]->y);
  EXPECT_LT(bars[0]->w, bars[2]->w);
  auto t = all_of<TextPrim>(out);
  auto first = std::find_if(t.begin(), t.end(), [](auto* p) { return p->text == "first"; });
  ASSERT_NE(first, t.end());
  // Category names end at the axis and are right-aligned, while value labels start 3 units past
  // the bar's end and are left-aligned. That difference finds the label 3 even if a tick has the
  // same text.
  EXPECT_EQ((*first)->h_align, HAlign::Right);
  auto three =
      std::find_if(t.begin(), t.end(), [](auto* p) { return p->text == "3" && p->h_align == HAlign::Left; });
  ASSERT_NE(three, t.end());
  EXPECT_NEAR((*three)->x, bars[2]->x + bars[2]->w + 3, 1e-3);
}

TEST(CategoryPlot, LinesBreakAtGapsUnlessStacked) {
  // The missing third value splits the plain line into 1-2 and 4-5. When stacked, the gap still
  // takes a place in the stack, so one line runs through all five slots.
  ChartSeriesData d = series_of({{1, 2, NAN, 4, 5}});
  PrimitiveList plain_out = category_plot(chart_of(K::Line), d, {0, 0, 400, 300});
  size_t runs = 0;
  for (const PolylinePrim* p : all_of<PolylinePrim>(plain_out))
    if (p->color == d.series[0].color) {
      ++runs;
      EXPECT_FLOAT_EQ(p->width, 2.25f);
    }
  EXPECT_EQ(runs, 2u);
  PrimitiveList stacked = category_plot(chart_of(K::LineStacked), d, {0, 0, 400, 300});
  size_t stacked_runs = 0;
  for (const PolylinePrim* p : all_of<PolylinePrim>(stacked))
    if (p->color == d.series[0].color) {
      ++stacked_runs;
      EXPECT_EQ(p->points.size(), 5u);
    }
  EXPECT_EQ(stacked_runs, 1u);
}

TEST(CategoryPlot, MarkersNeedThreeUnitsPerSlot) {
  ChartSeriesData few = series_of({{1, 2, 3}});
  EXPECT_EQ(all_of<CirclePrim>(category_plot(chart_of(K::LineMarkers), few, {0, 0, 400, 300})).size(), 3u);
  // 300 slots in a region 400 wide are less than 1.4 units each, below the three that markers
  // need; the three slots above have room to spare.
  std::vector<double> many(300, 1.0);
  EXPECT_TRUE(all_of<CirclePrim>(category_plot(chart_of(K::LineMarkers), series_of({many}), {0, 0, 400, 300}))
                  .empty());
}

TEST(CategoryPlot, AreasLieBehindBarsAndLines) {
  ChartSeriesData d = series_of({{1, 2}, {2, 1}, {3, 3}});
  // The series are listed in the opposite order to the one expected on the canvas, so keeping the
  // input order would fail the test.
  d.series[0].kind = K::Line;
  d.series[1].kind = K::Area;
  d.series[2].kind = K::ColumnClustered;
  PrimitiveList out = category_plot(chart_of(K::Combo), d, {0, 0, 400, 300});
  // Ranks are 1 for areas, 2 for columns and 3 for lines, recorded in drawing order; a sorted list
  // means that nothing is painted under a kind it should cover. The count guards against a list
  // that is sorted because something is absent.
  std::vector<size_t> order;
  for (const ChartPrimitive& p : out) {
    if (std::holds_alternative<PolygonPrim>(p)) order.push_back(1);
    if (auto* r = std::get_if<RectPrim>(&p); r && r->fill == d.series[2].color) order.push_back(2);
    if (auto* l = std::get_if<PolylinePrim>(&p); l && l->color == d.series[0].color) order.push_back(3);
  }
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  EXPECT_EQ(order.size(), 1u + 2u + 1u);
}

TEST(CategoryPlot, SingleValueAreaIsABand) {
  ChartSeriesData d = series_of({{5}});
  PrimitiveList out = category_plot(chart_of(K::Area), d, {0, 0, 400, 300});
  auto polys = all_of<PolygonPrim>(out);
  ASSERT_EQ(polys.size(), 1u);
  const PolylinePrim* axis = axis_line(out);
  // With a single category the slot is the whole axis width.
  float slot = axis->points[1].x - axis->points[0].x;
  auto [lo, hi] = std::minmax_element(polys[0]->points.begin(), polys[0]->points.end(),
                                      [](Point a, Point b) { return a.x < b.x; });
  // One point has no width to fill, so the area is widened to 0.6 of its slot.
  EXPECT_NEAR(hi->x - lo->x, 0.6f * slot, 1e-3);
}

TEST(CategoryPlot, SecondaryAxisOnlyWhenSomeSeriesStayPrimary) {
  ChartSeriesData d = series_of({{10, 20}, {0.1, 0.2}});
  d.series[1].secondary = true;
  d.series[0].kind = K::ColumnClustered;
  d.series[1].kind = K::Line;
  // Tick labels of the secondary axis stand right of the plot and are left-aligned, so counting
  // them shows whether that axis was drawn.
  auto left_aligned_ticks = [](const PrimitiveList& out) {
    size_t n = 0;
    for (const TextPrim* t : all_of<TextPrim>(out))
      if (t->h_align == HAlign::Left && t->v_align == VAlign::Middle) ++n;
    return n;
  };
  EXPECT_GT(left_aligned_ticks(category_plot(chart_of(K::Combo), d, {0, 0, 400, 300})), 0u);
  // With every series marked secondary there is no primary axis to be second to, and the plot
  // falls back to a single axis.
  d.series[0].secondary = true;
  EXPECT_EQ(left_aligned_ticks(category_plot(chart_of(K::Combo), d, {0, 0, 400, 300})), 0u);
}

TEST(CategoryPlot, ComboKindsOutsideTheFamilyMapToBarsAndLines) {
  ChartSeriesData d = series_of({{1, 2}, {3, 4}});
  d.series[0].kind = K::Pie;
  d.series[1].kind = K::Stock;
  PrimitiveList out = category_plot(chart_of(K::Combo), d, {0, 0, 400, 300});
  // Two rectangles are the two values of the pie series drawn as columns. The stock series becomes
  // a line without markers, so no circles may appear.
  EXPECT_EQ(all_of<RectPrim>(out).size(), 2u);
  EXPECT_TRUE(all_of<CirclePrim>(out).empty());
}

// A series that names its own kind keeps it on a chart of another kind: a forecast's bounds
// drawn as lines on its column chart. Series without one take the chart's kind.
TEST(CategoryPlot, SeriesOwnKindsHoldOnEveryChart) {
  ChartSeriesData d = series_of({{1, 2, 3}, {2, 3, 4}, {1, 1, 2}});
  d.series[2].kind = K::Line;
  d.series[2].own_kind = true;
  PrimitiveList out = category_plot(chart_of(K::ColumnClustered), d, {0, 0, 400, 300});
  // Counts by colour show which series each primitive belongs to; the total alone could not tell
  // whose columns are absent.
  size_t columns[3] = {0, 0, 0}, lines = 0;
  for (const RectPrim* r : all_of<RectPrim>(out))
    for (size_t i = 0; i < 3; ++i) columns[i] += r->fill == d.series[i].color;
  for (const PolylinePrim* l : all_of<PolylinePrim>(out)) lines += l->color == d.series[2].color;
  EXPECT_EQ(columns[0], 3u);
  EXPECT_EQ(columns[1], 3u);
  EXPECT_EQ(columns[2], 0u) << "the bound is not drawn as columns";
  EXPECT_EQ(lines, 1u);

  // The same kinds taken from the chart, not named by the series, change nothing.
  d.series[2].own_kind = false;
  // kind still says Line here, yet without own_kind it is ignored and all 3 x 3 values become
  // columns.
  out = category_plot(chart_of(K::ColumnClustered), d, {0, 0, 400, 300});
  EXPECT_EQ(all_of<RectPrim>(out).size(), 9u);
}

TEST(CategoryPlot, LabelAndCategoryLimits) {
  std::vector<double> v200(200, 1.0), v250(250, 1.0);
  // Bottom alignment picks out the value labels above the columns; category names hang from their
  // top edge and are not counted.
  auto labels = [&](const std::vector<double>& v) {
    size_t n = 0;
    PrimitiveList out = category_plot(chart_of(K::ColumnClustered, true), series_of({v}), {0, 0, 2000, 300});
    for (const TextPrim* t : all_of<TextPrim>(out)) n += t->v_align == VAlign::Bottom;
    return n;
  };
  EXPECT_EQ(labels(v200), 200u);
  // Past the limit the labels disappear altogether and are not thinned, as 250 values leave none.
  EXPECT_EQ(labels(v250), 0u);
  std::vector<double> v25k(25'000, 1.0);
  EXPECT_EQ(
      all_of<RectPrim>(category_plot(chart_of(K::ColumnClustered), series_of({v25k}), {0, 0, 2000, 300}))
          .size(),
      20'000u);
}

TEST(CategoryPlot, TrendlineForecastAddsEmptySlots) {
  std::vector<double> v{5, 6, 5, 6, 5, 6, 5, 6, 5, 6};
  ChartSeriesData d = series_of({v});
  TrendlineData t;
  t.kind.form = model::TrendKind::Linear{};
  t.forward = 2;
  t.color = Rgba::hex(0xFF0000);
  t.display_equation = true;
  d.series[0].trendlines = {t};
  PrimitiveList out = category_plot(chart_of(K::Line), d, {0, 0, 600, 300});
  // Ten category labels 1..10; the two forecast slots carry none.
  size_t category_labels = 0;
  for (const TextPrim* p : all_of<TextPrim>(out))
    category_labels += p->v_align == VAlign::Top && p->h_align == HAlign::Center;
  EXPECT_EQ(category_labels, 10u);
  const PolylinePrim* trend = nullptr;
  for (const PolylinePrim* p : all_of<PolylinePrim>(out))
    if (p->color == Rgba::hex(0xFF0000)) trend = p;
  ASSERT_TRUE(trend);
  const PolylinePrim* axis = axis_line(out);
  // Ten values and two forecast periods make 12 slots. The trendline ends in the centre of the
  // last one, 11.5 slots from the left.
  float slot = (axis->points[1].x - axis->points[0].x) / 12;
  EXPECT_NEAR(trend->points.back().x, axis->points[0].x + 11.5f * slot, 1e-2);
  auto texts = texts_of(out);
  EXPECT_NE(std::find_if(texts.begin(), texts.end(), [](auto& s) { return s.rfind("y = ", 0) == 0; }),
            texts.end());
}

TEST(PlotArea, TooSmallDrawsNothing) {
  HalfEm m;
  PrimitiveList out;
  ValueAxis axis{normalize_format_code("General"), {0, 10, 2}};
  Box plot = layout_plot_area(out, m, {0, 0, 100, 20}, std::vector<std::string>{"a"}, axis, std::nullopt,
                              false, true);
  // A region 20 high leaves next to nothing for the plot once the labels have their room. The box
  // is still returned, so a caller can tell from its height that there is nothing to draw into.
  EXPECT_LE(plot.h, 4);
  EXPECT_TRUE(out.empty());
}

TEST(PlotArea, AxisLineAtZeroOrAtTheMinimum) {
  HalfEm m;
  for (auto [scale, at_zero] :
       {std::pair{AxisScale{-20, 80, 20}, true}, std::pair{AxisScale{90, 102, 2}, false}}) {
    PrimitiveList out;
    Box plot =
        layout_plot_area(out, m, {0, 0, 300, 200}, std::vector<std::string>{"a"},
                         ValueAxis{normalize_format_code("General"), scale}, std::nullopt, false, false);
    const PolylinePrim* axis = axis_line(out);
    ASSERT_TRUE(axis);
    // On the scale -20 to 80 zero lies 20/100 above the bottom, which is 0.8 of the height down
    // from the top. The scale 90 to 102 doesn't contain zero, so the line sits on the bottom edge.
    float expected = at_zero ? plot.y + plot.h * 0.8f : plot.y + plot.h;
    EXPECT_NEAR(axis->points[0].y, expected, 1e-3);
  }
}

TEST(PlotArea, CrowdedCategoriesAreThinnedAndShortened) {
  HalfEm m;
  auto category_texts = [&](size_t n, float width) {
    std::vector<std::string> names(n, "A rather long category name");
    PrimitiveList out;
    layout_plot_area(out, m, {0, 0, width, 200}, names,
                     ValueAxis{normalize_format_code("General"), {0, 10, 2}}, std::nullopt, false, false);
    std::vector<std::string> shown;
    for (const TextPrim* t : all_of<TextPrim>(out)) {
      // Crowded names stay horizontal; room is made by leaving names out and by shortening them.
      EXPECT_FLOAT_EQ(t->angle, 0);
      if (t->v_align == VAlign::Top) shown.push_back(t->text);
    }
    return shown;
  };
  std::vector<std::string> thinned = category_texts(12, 300);
  EXPECT_GT(thinned.size(), 1u);
  EXPECT_LT(thinned.size(), 12u);
  std::vector<std::string> shortened = category_texts(3, 100);
  ASSERT_EQ(shortened.size(), 1u);
  // The ellipsis is one character but three bytes in UTF-8, hence the 3.
  EXPECT_EQ(shortened[0].substr(shortened[0].size() - 3), "\xE2\x80\xA6");
}

TEST(PlotArea, NumericAxisAndGridlines) {
  HalfEm m;
  PrimitiveList out;
  ValueAxis x{normalize_format_code("General"), {-5, 15, 5}};
  ValueAxis y{normalize_format_code("General"), {0, 10, 2}};
  Box plot = layout_plot_area(out, m, {0, 0, 300, 200}, x, y, std::nullopt, false, true);
  size_t grid = 0, vertical_axis = 0;
  for (const PolylinePrim* p : all_of<PolylinePrim>(out)) {
    grid += p->color == kBorderGray;
    // Equal x at both ends marks a vertical line. The x scale runs from -5 to 15, so both axes
    // have a line in this grey and the colour alone wouldn't do.
    vertical_axis += p->color == kAxisGray && p->points[0].x == p->points[1].x;
  }
  // One line for each tick of the y scale: 0, 2, 4, 6, 8 and 10.
  EXPECT_EQ(grid, 6u);
  EXPECT_EQ(vertical_axis, 1u);
  auto texts = texts_of(out);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "-5"), texts.end());
  EXPECT_NEAR(plot.x + plot.w, 300 - 4.5f, 1e-3);  // room for half of "15" on the right
}

}  // namespace
}  // namespace chart

namespace chart {
namespace {

TEST(CategoryPlot, DateLabelsFollowTheWorkbookDateSystem) {
  for (bool date1904 : {false, true}) {
    // The date system belongs to the whole chart's data and the format to the series; the label
    // needs both to reach the formatter. The same serial must come out 1,462 days apart.
    ChartSeriesData d = series_of({{45000}});
    d.series[0].number_format = "yyyy-mm-dd";
    d.date1904 = date1904;
    auto t = texts_of(category_plot(chart_of(K::ColumnClustered, true), d, {0, 0, 400, 300}));
    const char* label = date1904 ? "2027-03-16" : "2023-03-15";
    EXPECT_NE(std::find(t.begin(), t.end(), label), t.end()) << date1904;
  }
}

}  // namespace
}  // namespace chart
