// Histogram, waterfall, box-and-whisker and stock plots.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "calc/eval_formula.h"
#include "chart/box_stock.h"
#include "chart/histogram_waterfall.h"
#include "chart/plots.h"
#include "chart_test_support.h"

namespace chart {
namespace {

using testing::all_of;
using testing::HalfEm;
using testing::make_series;
using testing::texts_of;
using K = model::ChartKind;

// Runs one plot function alone, without the rest of the chart layout, on a 600 by 300 area. The
// function writes its primitives into the list that is returned here.
PrimitiveList plot(K kind, const ChartSeriesData& d, void (*fn)(const PlotInput&), bool labels = false) {
  HalfEm m;
  model::Chart c;
  c.kind = kind;
  c.data_labels = labels;
  PrimitiveList out;
  fn(PlotInput{out, c, d, {0, 0, 600, 300}, m});
  return out;
}

ChartSeriesData one(std::vector<double> v, std::vector<std::string> cats = {}) {
  ChartSeriesData d;
  d.series.push_back(make_series("S", std::move(v)));
  d.categories = std::move(cats);
  return d;
}

TEST(Histogram, BinsAndEdges) {
  // Equal values span no range, so the width falls back to 1 instead of 0 and a single bin holds
  // them all.
  HistogramBins one_value = histogram_bins({7, 7, 7});
  ASSERT_EQ(one_value.counts, std::vector<uint64_t>{3});
  EXPECT_EQ(one_value.width, 1);
  EXPECT_EQ(histogram_bin_labels(1, 7, 1, one_value.upper, normalize_format_code("General")),
            std::vector<std::string>{"[7.0, 7.0]"});    // a step of 0.1 shows one decimal
  // Four finite values make two bins, the square root of the count, each (4 - 1) / 2 = 1.5 wide.
  // NaN takes no part in the count.
  HistogramBins b = histogram_bins({1, 2, 3, 4, NAN});  // 2 bins: [1, 2.5], (2.5, 4]
  EXPECT_EQ(b.counts, (std::vector<uint64_t>{2, 2}));
  HistogramBins edge = histogram_bins({0, 1, 2, 3, 4, 5, 6, 7, 8});  // 3 bins of width 8/3
  EXPECT_EQ(edge.counts, (std::vector<uint64_t>{3, 3, 3}));
  HistogramBins on_edge = histogram_bins({0, 2, 4, 5});  // 2 bins, edge 2.5... and 0..2 / 4,5
  EXPECT_EQ(on_edge.counts, (std::vector<uint64_t>{2, 2}));
  HistogramBins exact = histogram_bins({0, 1, 2, 4});  // edge at 2: the value 2 goes to the lower bin
  EXPECT_EQ(exact.counts, (std::vector<uint64_t>{3, 1}));
  // The square root of 10001 is just above 100, and the result must stay at 100 bins.
  std::vector<double> many(10'001);
  for (size_t i = 0; i < many.size(); ++i) many[i] = double(i);
  EXPECT_EQ(histogram_bins(many).counts.size(), 100u);
  EXPECT_TRUE(histogram_bins({NAN, INFINITY}).counts.empty());
  // The span of 2e308 is beyond the largest double and would make the width infinite. All three
  // values go into one bin of finite width instead.
  HistogramBins extreme = histogram_bins({-1e308, 1e308, 0});
  EXPECT_EQ(extreme.counts.size(), 1u);
  EXPECT_TRUE(std::isfinite(extreme.width));
  EXPECT_EQ(extreme.counts[0], 3u);
  // The first label is closed on both sides and the later ones are open on the left, because a
  // value on an edge belongs to the lower bin.
  auto labels = histogram_bin_labels(2, 1, 1.5, {2.5, 4}, normalize_format_code("General"));
  EXPECT_EQ(labels, (std::vector<std::string>{"[1.0, 2.5]", "(2.5, 4.0]"}));
}

TEST(Histogram, BarsTouchAndCountsLabel) {
  // Nine values from 1 to 9 give three bins 8/3 wide, with edges near 3.67 and 6.33 and counts of
  // 3, 1 and 5.
  PrimitiveList out = plot(K::Histogram, one({1, 1, 1, 5, 9, 9, 9, 9, 9}), layout_histogram_plot, true);
  auto bars = all_of<RectPrim>(out);
  ASSERT_EQ(bars.size(), 3u);
  EXPECT_NEAR(bars[0]->x + bars[0]->w, bars[1]->x, 1e-3);
  EXPECT_EQ(bars[0]->stroke, (Stroke{kWhite, 0.75f}));
  // Heights are proportional to the counts, which holds only if the bars stand on zero.
  EXPECT_NEAR(bars[2]->h, bars[0]->h * 5 / 3, 1e-3);
  auto t = texts_of(out);
  for (const char* count : {"3", "1", "5"}) EXPECT_NE(std::find(t.begin(), t.end(), count), t.end());
  EXPECT_NE(std::find(t.begin(), t.end(), "[1.0, 3.7]"), t.end());
}

TEST(Waterfall, TotalRule) {
  auto bars = [](std::vector<std::string> cats, std::vector<double> v) { return waterfall_steps(cats, v); };
  struct Case {
    std::vector<std::string> cats;
    std::vector<double> values;
    std::vector<std::array<double, 2>> spans;
    size_t labels;
  };
  // A last category containing "total" in any case becomes the total bar: it shows its own value
  // if there is one (8), else the running sum (10 - 4 = 6). Without such a category a total bar is
  // added. "Subtotal" in the middle is an ordinary step from 1 to 3. In the last case the sum is
  // held at 1e300 rather than reaching 2e300.
  const Case cases[] = {
      {{"Q1", "Q2", "Total"}, {10, -4, NAN}, {{0, 10}, {10, 6}, {0, 6}}, 3},
      {{"Q1", "Q2", "Grand TOTAL"}, {10, -4, 8}, {{0, 10}, {10, 6}, {0, 8}}, 3},
      {{"Q1", "Q2"}, {10, -4}, {{0, 10}, {10, 6}, {0, 6}}, 3},
      {{"Q1", "Subtotal", "Q3"}, {1, 2, 3}, {{0, 1}, {1, 3}, {3, 6}, {0, 6}}, 4},
      {{"A"}, {1, 2, 3}, {{0, 1}, {1, 3}, {3, 6}, {0, 6}}, 4},
      {{"A", "B"}, {1e300, 1e300}, {{0, 1e300}, {1e300, 1e300}, {0, 1e300}}, 3},
  };
  for (const Case& c : cases) {
    WaterfallSteps s = bars(c.cats, c.values);
    // The sizes must agree before the loop below indexes the bars by the expected spans.
    ASSERT_EQ(s.bars.size(), c.spans.size()) << c.cats.back();
    EXPECT_EQ(s.labels.size(), c.labels);
    for (size_t i = 0; i < c.spans.size(); ++i) {
      EXPECT_EQ(s.bars[i].start, c.spans[i][0]) << c.cats.back() << " " << i;
      EXPECT_EQ(s.bars[i].end, c.spans[i][1]) << c.cats.back() << " " << i;
    }
    EXPECT_EQ(s.bars.back().kind, WaterfallKind::Total);
  }
  // Values without a category are labelled by their position counted from 1, and the added bar is
  // called Total.
  WaterfallSteps s = bars({"A"}, {1, 2, 3});
  EXPECT_EQ(s.labels, (std::vector<std::string>{"A", "2", "3", "Total"}));
  EXPECT_EQ(s.bars[0].kind, WaterfallKind::Increase);
  EXPECT_EQ(waterfall_steps({"A", "B"}, {-1, 0}).bars[0].kind, WaterfallKind::Decrease);
  EXPECT_TRUE(waterfall_steps({}, {}).bars.empty());
}

TEST(Waterfall, BarsConnectorsAndLabels) {
  // The last category is no total, so three values make four bars.
  PrimitiveList out = plot(K::Waterfall, one({10, -4, 0}, {"Q1", "Q2", "Q3"}), layout_waterfall_plot, true);
  auto bars = all_of<RectPrim>(out);
  ASSERT_EQ(bars.size(), 4u);
  EXPECT_EQ(bars[0]->fill, Rgba::hex(0x3E9B5F));
  EXPECT_EQ(bars[1]->fill, Rgba::hex(0xD64F45));
  EXPECT_FLOAT_EQ(bars[2]->h, 0.5f);  // a value of 0 is a thin green bar
  EXPECT_EQ(bars[3]->fill, Rgba::hex(0x156082));
  // Connectors are recognised by their dashes, each adding 1 to the sum. Four bars have three gaps
  // between them.
  size_t connectors = 0;
  for (const PolylinePrim* p : all_of<PolylinePrim>(out)) connectors += p->dashed;
  EXPECT_EQ(connectors, 3u);
  auto t = texts_of(out);
  for (const char* label : {"10", "-4", "6"}) EXPECT_NE(std::find(t.begin(), t.end(), label), t.end());
}

TEST(BoxStats, QuartilesFencesAndWhiskers) {
  // The same scratch vector goes into every call, so a result must not depend on what an earlier
  // call left there.
  std::vector<double> scratch;
  auto s = box_stats({1, 2, 3, 4}, scratch);
  // Quartiles interpolate at position (n - 1) * q: for four values 3 * 0.25 = 0.75, which lies
  // three quarters of the way from 1 to 2.
  EXPECT_DOUBLE_EQ(s->q1, 1.75);
  EXPECT_DOUBLE_EQ(s->median, 2.5);
  EXPECT_DOUBLE_EQ(s->q3, 3.25);
  auto o = box_stats({1, 2, 3, 4, 5, 6, 7, 8, 9, 100, NAN}, scratch);
  EXPECT_DOUBLE_EQ(o->q1, 3.25);
  EXPECT_DOUBLE_EQ(o->q3, 7.75);
  // The fence is q3 plus 1.5 times the box height: 7.75 + 1.5 * 4.5 = 14.5. The whisker ends at 9,
  // the largest value within it, and not at the fence itself.
  EXPECT_DOUBLE_EQ(o->upper_fence, 14.5);
  EXPECT_DOUBLE_EQ(o->high, 9);
  EXPECT_DOUBLE_EQ(o->low, 1);
  auto single = box_stats({5}, scratch);
  EXPECT_EQ((std::array{single->q1, single->median, single->q3, single->low, single->high, single->mean}),
            (std::array{5.0, 5.0, 5.0, 5.0, 5.0, 5.0}));
  EXPECT_FALSE(box_stats({NAN}, scratch));
  // Adding these up first would overflow to infinity, although their mean fits in a double.
  auto huge = box_stats({1e308, 1e308, 1e308}, scratch);
  EXPECT_TRUE(std::isfinite(huge->mean));
}

// Compares the quartiles with the formula engine's QUARTILE.INC, so the plot and a worksheet
// formula agree on the same data. The fixed seed repeats the data on each run.
TEST(BoxStats, AgreesWithQuartileInc) {
  model::Workbook wb = model::new_workbook_model();
  std::mt19937 random(37);
  std::uniform_real_distribution<double> value(-50, 50);
  for (int trial = 0; trial < 20; ++trial) {
    // Sizes run from 1 to 134, which covers the single value and quartiles that fall on or between
    // values.
    size_t n = 1 + trial * 7;
    std::vector<double> v(n);
    for (size_t i = 0; i < n; ++i) {
      // Every third trial is rounded to whole numbers to produce duplicates. Each trial fills its
      // own column, so earlier data never enters the range.
      v[i] = trial % 3 == 0 ? std::round(value(random)) : value(random);
      testing::put(wb, uint32_t(i), uint32_t(trial), v[i]);
    }
    std::vector<double> scratch;
    auto s = box_stats(v, scratch);
    ASSERT_TRUE(s);
    std::string col = core::column_letters(uint32_t(trial));
    std::string range = col + "1:" + col + std::to_string(n);
    double want[3];
    for (int q = 1; q <= 3; ++q)
      want[q - 1] =
          calc::eval_formula_text(wb, 0, 0, 200, "=QUARTILE.INC(" + range + "," + std::to_string(q) + ")")
              .as_number();
    // The tolerance grows with the expected value but does not drop below 1e-12, as a purely
    // relative one would be too strict near zero.
    EXPECT_NEAR(s->q1, want[0], 1e-12 * std::max(1.0, std::fabs(want[0]))) << trial;
    EXPECT_NEAR(s->median, want[1], 1e-12 * std::max(1.0, std::fabs(want[1]))) << trial;
    EXPECT_NEAR(s->q3, want[2], 1e-12 * std::max(1.0, std::fabs(want[2]))) << trial;
  }
}

TEST(BoxWhiskerPlot, FiguresPerSeries) {
  ChartSeriesData d;
  d.series.push_back(make_series("A", {1, 2, 3, 4, 5, 6, 7, 8, 9, 100}));
  // A series without finite values gets no box, yet its name still appears on the axis.
  d.series.push_back(make_series("Empty", {NAN}));
  PrimitiveList out = plot(K::BoxWhisker, d, layout_box_whisker_plot);
  auto boxes = all_of<RectPrim>(out);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_FLOAT_EQ(boxes[0]->w, 80);  // the slot is wide: capped at 80
  auto outliers = all_of<CirclePrim>(out);
  // The one outlier is 100, far above the upper fence of 14.5.
  ASSERT_EQ(outliers.size(), 1u);
  EXPECT_FALSE(outliers[0]->fill);
  auto t = texts_of(out);
  EXPECT_NE(std::find(t.begin(), t.end(), "Empty"), t.end());
  // Lines are told apart by colour. Both series have the default colour, so a line drawn for the
  // empty one would also raise this count.
  size_t series_lines = 0, white_lines = 0;
  for (const PolylinePrim* p : all_of<PolylinePrim>(out)) {
    series_lines += p->color == d.series[0].color;
    white_lines += p->color == kWhite;
  }
  EXPECT_EQ(series_lines, 4u);  // two whiskers, two caps
  EXPECT_EQ(white_lines, 3u);   // the median and the mean cross
}

// Two series are read as high and low, three as high, low and close, four as open, high, low and
// close. A single series is drawn as points.
TEST(StockPlot, RolesByTheNumberOfSeries) {
  auto stock = [](std::vector<std::vector<double>> series) {
    ChartSeriesData d;
    for (auto& v : series) d.series.push_back(make_series("S", v));
    return plot(K::Stock, d, layout_stock_plot);
  };
  // Counts by colour alone, so close ticks, which share the colour of the high-low lines, are
  // included.
  auto hl_lines = [](const PrimitiveList& out) {
    size_t n = 0;
    for (const PolylinePrim* p : all_of<PolylinePrim>(out)) n += p->color == Rgba::hex(0x404040);
    return n;
  };
  PrimitiveList two = stock({{12, 13}, {8, 9}});
  EXPECT_EQ(hl_lines(two), 2u);
  EXPECT_TRUE(all_of<CirclePrim>(two).empty());
  // The missing close loses only its tick; the high-low line of that day is still drawn.
  PrimitiveList three = stock({{12, 13}, {8, 9}, {10, NAN}});
  EXPECT_EQ(hl_lines(three), 3u);  // two high-low lines and one close tick
  // Read down the columns, the days go from 10 to 12, from 12 to 10, and from 11 to 11. The last
  // body would have no height, so it gets a minimum of 0.75.
  PrimitiveList four = stock({{10, 12, 11}, {13, 13, 12}, {9, 9, 10}, {12, 10, 11}});
  auto bodies = all_of<RectPrim>(four);
  ASSERT_EQ(bodies.size(), 3u);
  EXPECT_EQ(bodies[0]->fill, kWhite);               // rising: hollow
  EXPECT_EQ(bodies[1]->fill, Rgba::hex(0x404040));  // falling: solid
  EXPECT_FLOAT_EQ(bodies[2]->h, 0.75f);             // open equals close
  PrimitiveList single = stock({{1, NAN, 3}});
  EXPECT_EQ(all_of<CirclePrim>(single).size(), 2u);
  // With no finite value at all the plot stays empty, without even axes.
  EXPECT_TRUE(stock({{NAN}}).empty());
}

}  // namespace
}  // namespace chart
