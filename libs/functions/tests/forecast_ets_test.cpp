// The exponential-smoothing forecast: timelines (regular, interpolated,
// monthly, rejected), season detection, the fitted model on series whose
// answer is known exactly, and the four worksheet functions' errors.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "function_cases.h"
#include "functions/forecast/ets_core.h"

namespace functions::testing {
namespace forecast_ets_test {

using core::CellError;
using core::Value;

// Packs the whole list into one column argument. It hides the helper of the same name used by the
// other tests, which makes one argument out of each number.
FunctionArg numbers(std::vector<double> xs) {
  std::vector<Value> cells;
  for (double x : xs) cells.push_back(num(x));
  return column(std::move(cells));
}
// Counts up by 1 from first, so range_of(10, 1) is 1 to 10 and range_of(24) ends at 23, not 24.
std::vector<double> range_of(int count, double first = 0) {
  std::vector<double> xs;
  for (int i = 0; i < count; ++i) xs.push_back(first + i);
  return xs;
}
FunctionArg n(double x) { return direct(num(x)); }

// y = t + (0, 5, 0, -5) repeating over t = 0 .. 23: season 4, no noise.
std::vector<double> seasonal_series() {
  // The offsets add up to 0 over a season, so the trend alone sets the level. This lets later
  // values be written down exactly: t = 29 has phase 1 and gives 29 + 5 = 34.
  static constexpr double kPattern[] = {0, 5, 0, -5};
  std::vector<double> ys;
  for (int t = 0; t < 24; ++t) ys.push_back(t + kPattern[t % 4]);
  return ys;
}
// 10 + t / 2 + a pattern of length 7 over 35 points.
std::vector<double> weekly_series() {
  // Also sums to 0. Its 35 points are five full seasons.
  static constexpr double kPattern[] = {3, 1, -2, 0, 4, -1, -5};
  std::vector<double> ys;
  for (int t = 0; t < 35; ++t) ys.push_back(10 + 0.5 * t + kPattern[t % 7]);
  return ys;
}
std::vector<double> line_series() {  // 3, 5, ..., 21 on the timeline 1 .. 10
  std::vector<double> ys;
  for (int t = 1; t <= 10; ++t) ys.push_back(2 * t + 1);
  return ys;
}

TEST(EtsTimeline, DetectionAndPoints) {
  const double jan31 = 44957, feb28 = 44985, mar31 = 45016, apr30 = 45046, feb29_2024 = 45351;
  struct Case {
    std::vector<double> values;
    bool ok;
    // Kind, step and last are compared only for accepted rows; the rejected ones hold 0 as filler.
    uint32_t kind;
    double step;  // numeric step or months
    // Index of the last point, counted in steps from 0 and including gaps: 1, 2, 4, 5 ends at
    // index 4, though only four values are given.
    int64_t last;
  };
  // The step is the smallest gap that fits: 1.5, 2.5, 3 has gaps of 1 and 0.5, so the step is 0.5
  // with one point missing. Order and duplicates do not matter, as the fourth row shows. With 1,
  // 2, 10 a step of 1 would leave seven of ten points missing, and the row is rejected. The 15th
  // of every other month is one step of 2 months.
  const Case cases[] = {
      {{1, 2, 4, 5}, true, kEtsNumeric, 1, 4},
      {{1.5, 2.5, 3}, true, kEtsNumeric, 0.5, 3},
      {{3, 10}, true, kEtsNumeric, 7, 1},
      {{5, 1, 2, 2, 3, 4}, true, kEtsNumeric, 1, 4},
      {{jan31, feb28, mar31}, true, kEtsMonthEnds, 1, 2},
      {{44941, 45000, 45061}, true, kEtsSameDay, 2, 2},
      {{1, 2, 10}, false, 0, 0, 0},
      {{44941, 44977, 45000}, false, 0, 0, 0},
      {{1}, false, 0, 0, 0},
      {{1, std::numeric_limits<double>::quiet_NaN()}, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    auto timeline = prepare_ets_series(c.values, false);
    ASSERT_EQ(timeline.has_value(), c.ok) << c.values.size() << " values from " << c.values[0];
    if (!timeline) continue;
    EXPECT_EQ(timeline->kind, c.kind);
    // Numeric and monthly timelines keep their step in different fields, so the one expected
    // column is compared with whichever field the kind uses.
    EXPECT_EQ(timeline->kind == kEtsNumeric ? timeline->step : double(timeline->step_months), c.step);
    EXPECT_EQ(timeline->last_index, c.last);
  }

  auto month_ends = prepare_ets_series(std::vector<double>{jan31, feb28, mar31}, false);
  ASSERT_TRUE(month_ends);
  // timeline_point counts steps from the last point, while timeline_position counts from the
  // first. April 30 is therefore point 1 but position 3.
  EXPECT_EQ(timeline_point(*month_ends, 1), apr30);
  EXPECT_EQ(timeline_point(*month_ends, 11), feb29_2024);
  EXPECT_EQ(timeline_position(*month_ends, apr30), 3.0);

  // Anchored on the 31st: months without one end on their last day.
  auto day31 = prepare_ets_series(std::vector<double>{44926, jan31, mar31}, false);
  ASSERT_TRUE(day31);
  // These dates all fall on the 31st, so the same-day kind applies, although they are month ends
  // too. The series before had February 28 in it and could only be a month-end timeline.
  EXPECT_EQ(day31->kind, kEtsSameDay);
  EXPECT_EQ(timeline_point(*day31, 1), apr30);
  EXPECT_EQ(timeline_point(*day31, 11), feb29_2024);
  EXPECT_EQ(timeline_point(*day31, 0), mar31);

  auto numeric = prepare_ets_series(std::vector<double>{10, 12, 14}, false);
  ASSERT_TRUE(numeric);
  // Three steps of 2 past 14. The position below is (15 - 10) / 2 = 2.5, so a target between two
  // points keeps its fraction.
  EXPECT_EQ(timeline_point(*numeric, 3), 20.0);
  EXPECT_EQ(timeline_position(*numeric, 15), 2.5);
}

TEST(EtsSeasonality, Detection) {
  EXPECT_EQ(detect_seasonality(seasonal_series()), 4u);
  EXPECT_EQ(detect_seasonality(weekly_series()), 7u);
  EXPECT_EQ(detect_seasonality(line_series()), 0u) << "values on a line";
  EXPECT_EQ(detect_seasonality(std::vector<double>{1, 5, 2}), 0u) << "three points";
  EXPECT_EQ(detect_seasonality(std::vector<double>{1, 2, 3, 4, 5, 7}), 0u);

  // A timeline starting at 100 finds the same season as one starting at 0. The optional third
  // argument accepts 0 and refuses 2; the fourth refuses 8.
  expect_function_cases({
      {"FORECAST.ETS.SEASONALITY", {numbers(seasonal_series()), numbers(range_of(24))}, num(4)},
      {"FORECAST.ETS.SEASONALITY", {numbers(weekly_series()), numbers(range_of(35, 100))}, num(7)},
      {"FORECAST.ETS.SEASONALITY", {numbers({4, 1, 3}), numbers({1, 2, 3})}, num(0)},
      {"FORECAST.ETS.SEASONALITY", {numbers(seasonal_series()), numbers(range_of(24)), n(0)}, num(4)},
      {"FORECAST.ETS.SEASONALITY", {numbers(seasonal_series()), numbers(range_of(24)), n(2)}, err(CellError::Num)},
      {"FORECAST.ETS.SEASONALITY", {numbers(seasonal_series()), numbers(range_of(24)), n(1), n(8)}, err(CellError::Num)},
  });
}

TEST(EtsForecast, KnownSeries) {
  const std::vector<double> line = line_series();
  // A constant series: no error anywhere, so the first grid point stays.
  const std::vector<double> flat(12, 7.0);
  // The line is 2x + 1, so target 15 gives 31 and 10.5, between two steps, gives 22. A target may
  // not precede the last point, but 10 - 1e-12 passes as rounding noise. On the flat series
  // statistic 4 divides by the average change between neighbours, which is 0, hence Div0; the
  // sloped line has a change of 2 and gives 0. Gamma is 0 unless a season is in use.
  expect_function_cases({
      {"FORECAST.ETS", {n(15), numbers(line), numbers(range_of(10, 1))}, num(31), 1e-9},
      {"FORECAST.ETS", {n(10), numbers(line), numbers(range_of(10, 1))}, num(21), 1e-9},
      {"FORECAST.ETS", {n(10 - 1e-12), numbers(line), numbers(range_of(10, 1))}, num(21), 1e-9},
      {"FORECAST.ETS", {n(10.5), numbers(line), numbers(range_of(10, 1))}, num(22), 1e-9},
      {"FORECAST.ETS", {n(9), numbers(line), numbers(range_of(10, 1))}, err(CellError::Num)},
      {"FORECAST.ETS", {n(29), numbers(seasonal_series()), numbers(range_of(24))}, num(34), 1e-9},
      {"FORECAST.ETS", {n(30), numbers(seasonal_series()), numbers(range_of(24))}, num(30), 1e-9},
      {"FORECAST.ETS", {n(31), numbers(seasonal_series()), numbers(range_of(24))}, num(26), 1e-9},
      {"FORECAST.ETS", {n(20), numbers(flat), numbers(range_of(12))}, num(7), 1e-12},
      {"FORECAST.ETS.CONFINT", {n(20), numbers(flat), numbers(range_of(12))}, num(0)},
      {"FORECAST.ETS.STAT", {numbers(flat), numbers(range_of(12)), n(1)}, num(0.05)},
      {"FORECAST.ETS.STAT", {numbers(flat), numbers(range_of(12)), n(2)}, num(0.05)},
      {"FORECAST.ETS.STAT", {numbers(flat), numbers(range_of(12)), n(3), n(4)}, num(0.05)},
      {"FORECAST.ETS.STAT", {numbers(flat), numbers(range_of(12)), n(3)}, num(0)},
      {"FORECAST.ETS.STAT", {numbers(flat), numbers(range_of(12)), n(4)}, err(CellError::Div0)},
      {"FORECAST.ETS.STAT", {numbers(flat), numbers(range_of(12)), n(5)}, num(0)},
      {"FORECAST.ETS.STAT", {numbers(flat), numbers(range_of(12)), n(6)}, num(0)},
      {"FORECAST.ETS.STAT", {numbers(flat), numbers(range_of(12)), n(7)}, num(0)},
      {"FORECAST.ETS.STAT", {numbers(line), numbers(range_of(10, 1)), n(4)}, num(0)},
      {"FORECAST.ETS.STAT", {numbers(seasonal_series()), numbers(range_of(24)), n(3), n(0)}, num(0)},
      {"FORECAST.ETS.STAT", {numbers(line), numbers(std::vector<double>(10, 5.0)), n(8)}, err(CellError::Num)},
  });
}

TEST(EtsForecast, InterpolatedAndAggregatedTimelines) {
  // 1, 2, 4, 5 on a line: the missing 3 is interpolated, the line goes on.
  expect_function_cases({
      {"FORECAST.ETS", {n(6), numbers({1, 2, 4, 5}), numbers({1, 2, 4, 5})}, num(6), 1e-9},
      {"FORECAST.ETS.STAT", {numbers({1, 2, 4, 5}), numbers({1, 2, 4, 5}), n(8)}, num(1)},
      {"FORECAST.ETS.STAT", {numbers({1, 2, 3}), numbers({1.5, 2.5, 3}), n(8)}, num(0.5)},
      {"FORECAST.ETS.STAT", {numbers({1, 2, 3}), numbers({1.5, 2.5, 3}), n(8.9)}, num(0.5)},
      // Duplicates average: (2 + 4) / 2 = 3, then 5, 7 lie on a line.
      {"FORECAST.ETS", {n(4), numbers({2, 4, 5, 7}), numbers({1, 1, 2, 3})}, num(9), 1e-9},
      {"FORECAST.ETS", {n(4), numbers({2, 4, 5, 7}), numbers({1, 1, 2, 3}), n(1), n(1), n(1)}, num(9), 1e-9},
      // Month ends and the same day every other month: days per step.
      {"FORECAST.ETS.STAT", {numbers({1, 2, 3}), numbers({44957, 44985, 45016}), n(8)}, num(29.5)},
      {"FORECAST.ETS.STAT", {numbers({1, 2, 3}), numbers({44941, 45000, 45061}), n(8)}, num(60)},
      {"FORECAST.ETS", {n(45046), numbers({1, 2, 3}), numbers({44957, 44985, 45016})}, num(4), 1e-9},
      // Rejected timelines.
      {"FORECAST.ETS", {n(11), numbers({1, 2, 3}), numbers({1, 2, 10})}, err(CellError::Num)},
      {"FORECAST.ETS", {n(50000), numbers({1, 2, 3}), numbers({44941, 44977, 45000})}, err(CellError::Num)},
      {"FORECAST.ETS", {n(5), numbers({1, 2}), numbers({3, 3})}, err(CellError::Num)},
      {"FORECAST.ETS.SEASONALITY", {numbers({1, 2, 3}), numbers({1, 2})}, err(CellError::NA)},
      {"FORECAST.ETS.SEASONALITY", {column({num(1), txt("x"), num(3)}), numbers({1, 2, 3})}, err(CellError::Value)},
      {"FORECAST.ETS.SEASONALITY", {numbers({1, 2, 3}), column({num(1), err(CellError::Ref), num(3)})}, err(CellError::Ref)},
      {"FORECAST.ETS.SEASONALITY", {column({num(1), err(CellError::Div0), num(3)}), numbers({1, 2, 3})}, err(CellError::Div0)},
      {"FORECAST.ETS.SEASONALITY", {numbers({1, 2, 3}), column({num(1), txt("2"), num(3)})}, err(CellError::Value)},
      {"FORECAST.ETS.SEASONALITY", {column({empty(), empty(), empty()}), column({empty(), empty(), empty()})}, err(CellError::Num)},
  });

  // Turning the missing point into 0 instead of interpolating changes the
  // forecast.
  Value filled = call("FORECAST.ETS", {n(6), numbers({1, 2, 4, 5}), numbers({1, 2, 4, 5})});
  // The direct empty leaves seasonality at its default so that the 0 after it lands on the
  // argument for missing points.
  Value zeroed = call("FORECAST.ETS", {n(6), numbers({1, 2, 4, 5}), numbers({1, 2, 4, 5}), direct(empty()), n(0)});
  ASSERT_TRUE(filled.is_number() && zeroed.is_number());
  EXPECT_GT(std::fabs(filled.as_number() - zeroed.as_number()), 1e-6);
  // Under a count, a point whose pairs carry no value counts 0 and is not missing.
  expect_function_cases({
      {"FORECAST.ETS.SEASONALITY", {column({num(1), empty(), empty(), num(4), num(5)}), numbers({1, 2, 3, 4, 5})},
       err(CellError::Num)},
      {"FORECAST.ETS.SEASONALITY", {column({num(1), empty(), empty(), num(4), num(5)}), numbers({1, 2, 3, 4, 5}), n(1), n(2)},
       num(0)},
  });
}

TEST(EtsForecast, ConfidenceIntervalsAndOptions) {
  const std::vector<double> ys = weekly_series();
  std::vector<double> noisy = ys;
  // Repeatable noise instead of random numbers: the remainder runs from 0 to 12, so the shift lies
  // between -0.5 and about 0.42. Without it the fit would leave no error, and the intervals below
  // could not be told apart.
  for (size_t i = 0; i < noisy.size(); ++i) noisy[i] += (i * 7919 % 13) / 13.0 - 0.5;
  const FunctionArg values = numbers(noisy), timeline = numbers(range_of(35));
  Value rmse = call("FORECAST.ETS.STAT", {values, timeline, n(7)});
  Value alpha = call("FORECAST.ETS.STAT", {values, timeline, n(1)});
  Value beta = call("FORECAST.ETS.STAT", {values, timeline, n(2)});
  Value gamma = call("FORECAST.ETS.STAT", {values, timeline, n(3)});
  ASSERT_TRUE(rmse.is_number() && alpha.is_number() && beta.is_number() && gamma.is_number());
  EXPECT_GT(rmse.as_number(), 0);
  for (const Value& p : {alpha, beta, gamma}) {
    EXPECT_GE(p.as_number(), 0);
    EXPECT_LE(p.as_number(), 1);
  }
  // Up to one step ahead the half-width is z * sigma, sigma the RMSE.
  const double z95 = 1.959963984540054, z80 = 1.2815515655446004;
  const double sigma = rmse.as_number();
  // Nine steps ahead: k = 8 and one season passed (m = 7, J = 1).
  const double a = alpha.as_number(), ab = a * beta.as_number(), g = gamma.as_number();
  double v = 0;
  // Rebuilds the variance growth. The last point is 34, so target 43 is nine steps ahead and the
  // eight steps between add up squared weights. Each weight is alpha × (1 + j × beta), and j = 7,
  // a full season, also adds gamma.
  for (int j = 1; j <= 8; ++j) {
    double c = a * (1 + j * beta.as_number()) + (j % 7 == 0 ? g : 0);
    v += c * c;
  }
  (void)ab;
  // The sum above has the season 7 written into it, so the noise must not change what is detected.
  ASSERT_TRUE(call("FORECAST.ETS.SEASONALITY", {values, timeline}) == num(7));
  // Target 34.5 is half a step ahead and has the same width as a full step. The confidence level
  // must lie strictly between 0 and 1. An error in the target wins over the bad seasonality 8761,
  // and statistic 1.9 is cut to 1, so it equals alpha exactly.
  expect_function_cases({
      {"FORECAST.ETS.CONFINT", {n(34.5), values, timeline}, num(z95 * sigma), 1e-9},
      {"FORECAST.ETS.CONFINT", {n(35), values, timeline}, num(z95 * sigma), 1e-9},
      {"FORECAST.ETS.CONFINT", {n(35), values, timeline, n(0.8)}, num(z80 * sigma), 1e-9},
      {"FORECAST.ETS.CONFINT", {n(43), values, timeline}, num(z95 * sigma * std::sqrt(1 + v)), 1e-9},
      {"FORECAST.ETS.CONFINT", {n(35), values, timeline, n(1)}, err(CellError::Num)},
      {"FORECAST.ETS.CONFINT", {n(35), values, timeline, n(0)}, err(CellError::Num)},
      {"FORECAST.ETS.CONFINT", {n(33), values, timeline}, err(CellError::Num)},
      {"FORECAST.ETS.STAT", {values, timeline, n(9)}, err(CellError::Num)},
      {"FORECAST.ETS.STAT", {values, timeline, n(0)}, err(CellError::Num)},
      {"FORECAST.ETS.STAT", {values, timeline, n(8.9)}, num(1)},
      {"FORECAST.ETS", {n(40), values, timeline, n(8761)}, err(CellError::Num)},
      {"FORECAST.ETS", {n(40), values, timeline, n(-1)}, err(CellError::Num)},
      {"FORECAST.ETS", {n(40), values, timeline, n(1), n(2)}, err(CellError::Num)},
      {"FORECAST.ETS", {n(40), values, timeline, n(1), n(1), n(8)}, err(CellError::Num)},
      {"FORECAST.ETS", {n(40), values, timeline, n(1), n(1), n(-1)}, err(CellError::Num)},
      {"FORECAST.ETS", {direct(txt("x")), values, timeline}, err(CellError::Value)},
      {"FORECAST.ETS", {direct(err(CellError::NA)), values, timeline, n(8761)}, err(CellError::NA)},
      {"FORECAST.ETS.STAT", {values, timeline, n(1.9)}, alpha},
  });
  // Seasonality 1 and 1.7 detect, like an omitted argument.
  Value detected = call("FORECAST.ETS", {n(40), values, timeline});
  EXPECT_TRUE(call("FORECAST.ETS", {n(40), values, timeline, n(1)}) == detected);
  EXPECT_TRUE(call("FORECAST.ETS", {n(40), values, timeline, n(1.7)}) == detected);
  EXPECT_TRUE(call("FORECAST.ETS", {n(40), values, timeline, n(7)}) == detected);
  // Zero switches the season off, so the forecast must differ from the seasonal one, while an
  // explicit 7 above matches detection exactly.
  EXPECT_FALSE(call("FORECAST.ETS", {n(40), values, timeline, n(0)}) == detected);

  // An array of targets gives one forecast each.
  Value lifted = call("FORECAST.ETS", {direct(grid(1, 2, {num(35), num(40)})), values, timeline});
  ASSERT_TRUE(lifted.is_array());
  // Column 1 holds the forecast for 40 and must equal the single call, not merely come near it.
  EXPECT_TRUE(lifted.as_array().at(0, 1) == detected);
}

// Two full seasons of length 8 would need 16 points, and there are 5. The fit must still return
// one finite seasonal index per phase and one residual per point.
TEST(EtsModel, FixedSeasonLongerThanSeries) {
  // n < 2m: indices from the residuals of a line; phases without a value 0.
  EtsModel model = fit_ets_model(std::vector<double>{1, 3, 2, 4, 3}, 8);
  ASSERT_EQ(model.seasonal.size(), 8u);
  EXPECT_EQ(model.season_length, 8u);
  EXPECT_EQ(model.residuals.size(), 5u);
  for (double s : model.seasonal) EXPECT_TRUE(std::isfinite(s));
  EXPECT_TRUE(std::isfinite(model.level));
}

}  // namespace forecast_ets_test
}  // namespace functions::testing
