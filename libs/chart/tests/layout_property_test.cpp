// Random charts of every kind with hostile data: the display list is always
// finite and inside the chart.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "chart/layout.h"
#include "chart/sparkline.h"
#include "chart_test_support.h"

namespace chart {
namespace {

using testing::sound;

using testing::kInf;

// Draws two times in ten from the specials, two in ten from -1e6 to 1e6, and six in ten from -10
// to 100. The specials reach past NaN and infinity: two values of 1e308 are finite, yet their sum
// overflows to infinity, and dividing 1 by 5e-324 does too.
double hostile_value(std::mt19937& r) {
  static const double specials[] = {NAN, kInf, -kInf, 1e300, -1e300, 1e308, -1e308, 0, -0.0, 1e-300, 5e-324};
  std::uniform_int_distribution<int> pick(0, 9);
  int k = pick(r);
  if (k < 2) return specials[std::uniform_int_distribution<size_t>(0, std::size(specials) - 1)(r)];
  if (k < 4) return std::uniform_real_distribution<double>(-1e6, 1e6)(r);
  return std::uniform_real_distribution<double>(-10, 100)(r);
}

// Picks one of six trend forms with equal odds, then fills the other fields from the same
// generator. Every draw moves that generator on, so adding or removing one changes all later
// charts of the run.
TrendlineData random_trend(std::mt19937& r) {
  TrendlineData t;
  switch (std::uniform_int_distribution<int>(0, 5)(r)) {
    case 0:
      t.kind.form = model::TrendKind::Linear{};
      break;
    case 1:
      t.kind.form = model::TrendKind::Exponential{};
      break;
    case 2:
      t.kind.form = model::TrendKind::Logarithmic{};
      break;
    case 3:
      t.kind.form = model::TrendKind::Polynomial{uint8_t(std::uniform_int_distribution<int>(0, 9)(r))};
      break;
    case 4:
      t.kind.form = model::TrendKind::Power{};
      break;
    default: {
      // Zero is a window without points; 4'000'000'000 fits uint32_t but would turn negative as a
      // signed 32-bit number.
      const uint32_t periods[] = {0, 1, 3, 4'000'000'000u};
      t.kind.form = model::TrendKind::MovingAverage{periods[std::uniform_int_distribution<int>(0, 3)(r)]};
    }
  }
  const double reaches[] = {NAN, 1e12, -5, 2, kInf};
  t.forward = reaches[std::uniform_int_distribution<int>(0, 4)(r)];
  t.backward = reaches[std::uniform_int_distribution<int>(0, 4)(r)];
  if (r() % 3 == 0) t.intercept = hostile_value(r);
  t.display_equation = r() % 2;
  t.display_r_squared = r() % 2;
  if (r() % 2) t.width = float(hostile_value(r));
  t.color = Rgba::hex(0xFF0000);
  return t;
}

ChartSeriesData random_data(std::mt19937& r) {
  ChartSeriesData d;
  // One chart in six has 256 series; the others have 0 to 5, so a chart without series comes up
  // too.
  size_t series =
      std::uniform_int_distribution<int>(0, 5)(r) == 0 ? 256 : std::uniform_int_distribution<size_t>(0, 5)(r);
  size_t points = std::uniform_int_distribution<int>(0, 6)(r) == 0
                      ? 10'001
                      : std::uniform_int_distribution<size_t>(0, 40)(r);
  // Keeps the two large cases apart: 256 series hold at most 256 x 30 = 7,680 values, where 10,001
  // points each would make over 2.5 million.
  if (series > 10) points = std::min<size_t>(points, 30);
  for (size_t s = 0; s < series; ++s) {
    SeriesData sd;
    sd.name = r() % 7 == 0 ? std::string(32767, 'N') : "S" + std::to_string(s);
    sd.color = series_color(s);
    // A series of nothing but NaN has a length but no usable minimum or maximum.
    bool all_missing = r() % 9 == 0;
    for (size_t i = 0; i < points; ++i) sd.values.push_back(all_missing ? NAN : hostile_value(r));
    if (r() % 2) {
      // With zero points this leaves x_values set but empty, a different state from unset.
      sd.x_values.emplace();
      for (size_t i = 0; i < points; ++i) sd.x_values->push_back(hostile_value(r));
    }
    if (r() % 2) {
      sd.bubble_sizes.emplace();
      for (size_t i = 0; i < points; ++i) sd.bubble_sizes->push_back(r() % 3 ? hostile_value(r) : -1);
    }
    const char* formats[] = {"General", "0.00%", "yyyy-mm-dd", "$#,##0", "not a format [[["};
    sd.number_format = formats[std::uniform_int_distribution<int>(0, 4)(r)];
    sd.secondary = r() % 3 == 0;
    sd.smooth = r() % 2;
    // Independent of the chart's own kind; 0 to 24 are the same 25 values the test below gives to
    // charts.
    sd.kind = model::ChartKind(std::uniform_int_distribution<int>(0, 24)(r));
    if (r() % 3 == 0)
      for (int t = 0, n = std::uniform_int_distribution<int>(1, 18)(r); t < n; ++t)
        sd.trendlines.push_back(random_trend(r));
    d.series.push_back(std::move(sd));
  }
  // Categories may run out before the points, outlast them by up to three, or be absent.
  size_t cats = std::uniform_int_distribution<size_t>(0, points + 3)(r);
  for (size_t i = 0; i < cats; ++i)
    d.categories.push_back(r() % 11 == 0 ? std::string(32767, 'c') : "Cat " + std::to_string(i));
  for (size_t i = 0; i < std::min<size_t>(points, 36); ++i) d.palette.push_back(series_color(i));
  d.date1904 = r() % 2;
  return d;
}

// The seed is fixed, so the trial number in a failure message leads back to the same chart, as
// long as the standard library is the same: the distributions may give other numbers elsewhere.
TEST(LayoutProperty, RandomChartsOfEveryKindStayInsideTheirBox) {
  std::mt19937 r(2207);
  const float sizes[][2] = {{400, 300}, {1, 1}, {5000, 20}, {12, 900}, {1e7f, 1e7f}, {80, 60}, {2.5f, 3000}};
  int measure_mode = 0;
  // Reads measure_mode by reference, so the mode must be set before each layout_chart call. Three
  // of the modes return widths that no font could give: NaN, -1 and infinity.
  auto measure = [&](std::string_view text, float size, bool) -> float {
    switch (measure_mode) {
      case 0:
        return float(text.size()) * size * 0.5f;
      case 1:
        return NAN;
      case 2:
        return -1;
      case 3:
        return INFINITY;
      default:
        return float(text.size() % 17) * size;
    }
  };
  for (int trial = 0; trial < 400; ++trial) {
    model::Chart c;
    c.kind = model::ChartKind(trial % 25);
    c.legend = model::LegendPos(std::uniform_int_distribution<int>(0, 4)(r));
    c.data_labels = r() % 2;
    c.gridlines = r() % 2;
    // Elements in braces are evaluated left to right, so these three draws have a fixed order,
    // which function arguments would not guarantee.
    c.label_parts = {bool(r() % 2), bool(r() % 2), bool(r() % 2)};
    if (r() % 2) c.title = r() % 5 ? "Title " + std::to_string(trial) : std::string(32767, 'T');
    if (r() % 2) c.x_title = "X";
    if (r() % 2) c.y_title = "Y";
    if (r() % 2) c.y2_title = "Y2";
    ChartSeriesData d = random_data(r);
    measure_mode = trial % 5;
    // Seven sizes against 25 kinds: the counts share no factor, so the 16 trials of each kind go
    // through every size.
    const float* size = sizes[trial % std::size(sizes)];
    PrimitiveList list = layout_chart(c, d, size[0], size[1], measure);
    ASSERT_TRUE(sound(list, size[0], size[1])) << "trial " << trial << " kind " << int(c.kind);
    if (trial % 25 == 0) {
      EXPECT_EQ(list, layout_chart(c, d, size[0], size[1], measure)) << trial;
    }
  }
}

TEST(LayoutProperty, HostileSeriesTextsCollectAndLayOut) {
  model::Workbook wb = model::new_workbook_model();
  // Eight rows (0, 7, ..., 49) hold 1e308, so a plain sum of the column overflows; the others run
  // from -19 to 28.
  for (uint32_t r = 0; r < 50; ++r) testing::put(wb, r, 0, r % 7 == 0 ? 1e308 : double(r) - 20);
  testing::put(wb, 0, 3, 1, core::Value::text(std::string(32767, 'L')));
  const char* texts[] = {"Sheet1!A1:A50",
                         "nonsense((",
                         "Missing!A1:A5",
                         "(((((Sheet1!A1,Sheet1!A2)))))",
                         "(Sheet1!A1:A3,Sheet1!A4",
                         "=1/0",
                         "Sheet1!B1:B4",
                         "",
                         "(Sheet1!A1,(Sheet1!A2,Sheet1!A3))",
                         "=SEQUENCE(3,3)",
                         "A:A"};
  testing::HalfEm m;
  for (int k = 0; k < 25; ++k) {
    model::Chart c;
    c.kind = model::ChartKind(k);
    c.legend = model::LegendPos::Right;
    c.data_labels = true;
    for (size_t i = 0; i < std::size(texts); ++i) {
      model::Series s;
      s.values = texts[i];
      // The shifts 0, 3, 5 and 1 differ, so a series never uses one text twice, and over the loop
      // each text serves once in every role. For i = 9 the categories come from index 12 % 11 = 1.
      s.categories = texts[(i + 3) % std::size(texts)];
      s.name = texts[(i + 5) % std::size(texts)];
      s.bubble_sizes = texts[(i + 1) % std::size(texts)];
      c.series.push_back(s);
    }
    ChartSeriesData d = collect_series_data(wb, 0, c);
    // A reference that cannot be resolved must still leave its series in place, so positions match
    // those in the chart.
    ASSERT_EQ(d.series.size(), std::size(texts));
    PrimitiveList list = layout_chart(c, d, 640, 480, m);
    ASSERT_TRUE(sound(list, 640, 480)) << k;
  }
}

// The height of 100 is usable, so the width alone must cause the refusal, for every kind and
// before anything is drawn, the background included.
TEST(LayoutProperty, UnusableSizesForEveryKind) {
  testing::HalfEm m;
  std::mt19937 r(5);
  ChartSeriesData d = random_data(r);
  for (int k = 0; k < 25; ++k) {
    model::Chart c;
    c.kind = model::ChartKind(k);
    for (float w : {0.5f, float(NAN), float(INFINITY), 1.5e7f}) {
      EXPECT_TRUE(layout_chart(c, d, w, 100, m).empty());
    }
  }
}

TEST(LayoutProperty, SparklinesStayInsideTheirCell) {
  std::mt19937 r(11);
  for (int trial = 0; trial < 200; ++trial) {
    // Every tenth trial may hold up to 120,000 values in a cell at most 300 wide. Zero is a
    // possible length in all trials.
    std::vector<double> v(std::uniform_int_distribution<size_t>(0, trial % 10 == 0 ? 120'000 : 50)(r));
    for (double& x : v) x = hostile_value(r);
    float w = std::uniform_real_distribution<float>(1, 300)(r),
          h = std::uniform_real_distribution<float>(1, 60)(r);
    // Ten and three share no factor, so the long runs reach all three kinds.
    auto kind = model::SparklineKind(trial % 3);
    PrimitiveList list = sparkline_geometry(kind, v, Rgba::hex(0x156082), r() % 2, w, h);
    ASSERT_TRUE(sound(list, w, h)) << trial;
  }
}

}  // namespace
}  // namespace chart
