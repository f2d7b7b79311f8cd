// Histogram, moving average and exponential smoothing.

#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/tools.h"
#include "analysis_fixture.h"

using namespace analysis_testing;
using core::CellError;
using nlohmann::json;

// Workbook columns go through the histogram, moving average and exponential smoothing tools, and
// the resulting cells are checked against hand-worked numbers, worksheet functions or a plain
// recomputation. Histogram reports have a heading row, one row per bin and a closing More row, so
// bin i is found in row i + 1. Smoothing reports have no heading: row i belongs to input i, with
// forecasts in column 0 and standard errors in column 1. Rows that lack enough history must hold
// #N/A.
TEST(AnalysisHistogram, AutomaticBinsOfOneToTen) {
  model::Workbook wb = book();
  put_column(wb, "A1", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  auto r = analysis::analysis_histogram(&wb, {{"range", "A1:A10"}, {"cumulative", true}, {"pareto", true}});
  ASSERT_TRUE(r) << r.error().message;
  const char* heads[] = {"Bin", "Frequency", "Cumulative %", "Bin", "Frequency", "Cumulative %"};
  for (uint32_t c = 0; c < 6; ++c) EXPECT_EQ(text_at(*r, 0, c), heads[c]);
  // The number of steps is the square root of the count, rounded down: ten numbers give 3 steps of
  // (10 - 1) / 3 = 3, so the bins are 1, 4, 7 and 10.
  const double bins[] = {1, 4, 7, 10};
  // A bin counts the numbers above the previous bin up to and including itself: 1 alone, then 2 to
  // 4, 5 to 7 and 8 to 10. Nothing exceeds 10, so More is 0.
  const double counts[] = {1, 3, 3, 3, 0};
  double running = 0;
  for (uint32_t i = 0; i < 5; ++i) {
    if (i < 4) {
      EXPECT_EQ(num_at(*r, i + 1, 0), bins[i]);
    } else {
      EXPECT_EQ(text_at(*r, i + 1, 0), "More");
    }
    EXPECT_EQ(num_at(*r, i + 1, 1), counts[i]);
    running += counts[i];
    EXPECT_DOUBLE_EQ(num_at(*r, i + 1, 2), running / 10);
  }
  // Pareto: the three 3s in bin order, then 1, then More.
  const double pareto_bins[] = {4, 7, 10, 1};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(num_at(*r, i + 1, 3), pareto_bins[i]);
  EXPECT_EQ(text_at(*r, 5, 3), "More");
  // Five rows, More included, times the two cumulative columns.
  EXPECT_EQ(r->percent_cells().size(), 10u);
  for (auto [row, col] : r->percent_cells()) EXPECT_TRUE(col == 2 || col == 5);
}

TEST(AnalysisHistogram, CountsMatchFrequencyOverGivenBins) {
  model::Workbook wb = book();
  std::vector<double> x = normal_sample(51, 500, 0, 3);
  for (double& v : x) v = std::round(v);  // numbers that fall on the bins
  put_column(wb, "A1", x);
  // The bins are given out of order and with a repeat. The report must list them sorted and keep
  // both zeros.
  put_column(wb, "C1", {2, -1, 0, 0, 4});
  auto r = analysis::analysis_histogram(&wb, {{"range", "A1:A500"}, {"bins", "C1:C5"}});
  ASSERT_TRUE(r);
  std::vector<double> bins = {-1, 0, 0, 2, 4};
  std::vector<core::Value> data, bin_values;
  for (double v : x) data.push_back(core::Value::number(v));
  for (double v : bins) bin_values.push_back(core::Value::number(v));
  const core::Value args[] = {core::Value::array(core::array_column(data)),
                              core::Value::array(core::array_column(bin_values))};
  const core::Value freq = analysis::call_sheet_function("FREQUENCY", args);
  ASSERT_TRUE(freq.is_array());
  // There is one more count than there are bins. The sixth is the overflow, whose label is text
  // and so is not read as a number.
  for (uint32_t i = 0; i < 6; ++i) {
    if (i < 5) {
      EXPECT_EQ(num_at(*r, i + 1, 0), bins[i]);
    }
    EXPECT_EQ(num_at(*r, i + 1, 1), freq.as_array().at(i, 0).as_number()) << i;
  }
  EXPECT_EQ(num_at(*r, 3, 1), 0);  // the second of two equal bins counts nothing
}

TEST(AnalysisHistogram, BinChoiceAndRefusals) {
  model::Workbook wb = book();
  put_column(wb, "A1", {5, 5, 5});
  put_column(wb, "C1", {1});
  // A blank text in bins asks for automatic bins and takes precedence over binRange; otherwise the
  // first bin would be 1. Three equal numbers have no spread to divide, so a single bin at 5 holds
  // them all.
  auto same = analysis::analysis_histogram(&wb, {{"range", "A1:A3"}, {"bins", " "}, {"binRange", "C1"}});
  ASSERT_TRUE(same);
  EXPECT_EQ(num_at(*same, 1, 0), 5);
  EXPECT_EQ(num_at(*same, 1, 1), 3);
  EXPECT_EQ(text_at(*same, 2, 0), "More");
  // A bins value that is not text is passed over, and binRange is used instead.
  auto by_bin_range =
      analysis::analysis_histogram(&wb, {{"range", "A1:A3"}, {"bins", 3}, {"binRange", "C1"}});
  ASSERT_TRUE(by_bin_range);
  EXPECT_EQ(num_at(*by_bin_range, 1, 0), 1);
  // With bins given, an input without numbers is accepted. The counts add up to 0, so each
  // cumulative share is a division by zero, in the More row too.
  auto empty_input =
      analysis::analysis_histogram(&wb, {{"range", "E1:E3"}, {"bins", "C1"}, {"cumulative", true}});
  ASSERT_TRUE(empty_input);
  EXPECT_TRUE(error_at(*empty_input, 1, 2, CellError::Div0));
  EXPECT_TRUE(error_at(*empty_input, 2, 2, CellError::Div0));

  // Without bins, an empty input has no minimum or maximum to build them from, so the first case
  // is refused although the call above was not.
  struct Case {
    json params;
    std::string message;
  } cases[] = {{{{"range", "E1:E3"}}, "The input range holds no numbers."},
               {{{"range", "A1:A3"}, {"bins", "E1:E2"}}, "The bin range holds no numbers."},
               {{{"range", "A1:A3"}, {"bins", "A1:A100001"}}, "too many bins (100000 at most)"}};
  // The tall column goes into a copy, where A1:A100001 holds one number more than the bin limit.
  // Column E stays empty there, as the first two cases need.
  model::Workbook many = wb;
  std::vector<double> lots(100001);
  for (size_t i = 0; i < lots.size(); ++i) lots[i] = double(i);
  put_column(many, "A1", lots);
  for (const Case& c : cases) {
    auto got = analysis::analysis_histogram(&many, c.params);
    ASSERT_FALSE(got) << c.params;
    EXPECT_EQ(got.error().message, c.message);
  }
  // 400 numbers give 20 steps (21 bins), 399 give 19.
  for (auto [n, bins] : {std::pair{400, 21}, {399, 20}}) {
    auto r = analysis::analysis_histogram(&many, {{"range", "A1:A" + std::to_string(n)}});
    ASSERT_TRUE(r);
    // The heading takes row 0, so More sits one row past the last bin: row 22 for 400 numbers and
    // row 21 for 399.
    EXPECT_EQ(text_at(*r, uint32_t(bins + 1), 0), "More") << n;
  }
}

TEST(AnalysisSmoothing, MovingAverageWorkedAndAgainstAverage) {
  model::Workbook wb = book();
  put_column(wb, "A1", {1, 2, 3, 4, 5});
  auto r = analysis::analysis_moving_average(&wb, {{"range", "A1:A5"}, {"standardErrors", true}});
  ASSERT_TRUE(r);
  // The interval defaults to 3, so the first full window ends at row 2, where (1 + 2 + 3) / 3 = 2.
  // From there the average equals the row index.
  for (uint32_t i = 0; i < 2; ++i) EXPECT_TRUE(error_at(*r, i, 0, CellError::NA));
  for (uint32_t i = 2; i < 5; ++i) EXPECT_EQ(num_at(*r, i, 0), double(i));
  // A standard error needs three forecasts, and these start at row 2, so row 4 is the first to
  // have one. Its differences 3 - 2, 4 - 3 and 5 - 4 are all 1, giving sqrt(3 / 3) = 1.
  for (uint32_t i = 0; i < 4; ++i) EXPECT_TRUE(error_at(*r, i, 1, CellError::NA));
  EXPECT_DOUBLE_EQ(num_at(*r, 4, 1), 1);

  // Long series: the sliding standard error agrees with a fresh sum per row.
  model::Workbook big = book();
  std::vector<double> x = normal_sample(61, 3000, 100, 15);
  put_column(big, "A1", x);
  const size_t k = 37;
  auto long_r = analysis::analysis_moving_average(
      &big, {{"range", "A1:A3000"}, {"interval", "37"}, {"standardErrors", true}});
  ASSERT_TRUE(long_r);
  // Rows without a forecast stay NaN, so a window that reached back too far would spoil its sum
  // visibly instead of adding a plausible number.
  std::vector<double> f(x.size(), std::nan(""));
  for (size_t i = k - 1; i < x.size(); ++i) {
    // The window ends at row i itself. The iterator pair is half open, hence i + 1 as its end.
    f[i] = sheet_fn("AVERAGE", {std::vector<double>(x.begin() + long(i + 1 - k), x.begin() + long(i + 1))});
    expect_close(num_at(*long_r, uint32_t(i), 0), f[i], 1e-10, "forecast");
  }
  // Forecasts start at k - 1 and k of them are needed, so the first standard error is at 2k - 2,
  // row 72 for k = 37.
  for (size_t i = 2 * k - 2; i < x.size(); ++i) {
    double ss = 0;
    for (size_t j = i + 1 - k; j <= i; ++j) ss += (x[j] - f[j]) * (x[j] - f[j]);
    expect_close(num_at(*long_r, uint32_t(i), 1), std::sqrt(ss / double(k)), 1e-12, "standard error");
  }
  EXPECT_TRUE(error_at(*long_r, uint32_t(2 * k - 3), 1, CellError::NA));
}

TEST(AnalysisSmoothing, ExponentialRecurrence) {
  model::Workbook wb = book();
  put_column(wb, "A1", {10, 20, 30});
  auto r = analysis::analysis_exponential_smoothing(&wb, {{"range", "A1:A3"}});
  ASSERT_TRUE(r);
  EXPECT_TRUE(error_at(*r, 0, 0, CellError::NA));
  EXPECT_EQ(num_at(*r, 1, 0), 10);
  // The damping factor defaults to 0.3 and weighs the previous forecast: 0.7 * 20 + 0.3 * 10 = 17.
  EXPECT_DOUBLE_EQ(num_at(*r, 2, 0), 17);

  model::Workbook big = book();
  std::vector<double> x = normal_sample(62, 200, 5, 2);
  put_column(big, "B1", x);
  // The end values are allowed: 0 makes each forecast the previous input, and 1 keeps the first
  // input throughout.
  for (double a : {0.0, 0.45, 1.0}) {
    auto s = analysis::analysis_exponential_smoothing(
        &big, {{"range", "B1:B200"}, {"damping", a}, {"standardErrors", true}});
    ASSERT_TRUE(s);
    std::vector<double> f(x.size());
    // There is no forecast for row 0. Its slot is left at 0 and is not read, since the loops below
    // start at row 1.
    f[1] = x[0];
    for (size_t i = 2; i < x.size(); ++i) f[i] = (1 - a) * x[i - 1] + a * f[i - 1];
    for (size_t i = 1; i < x.size(); ++i) expect_close(num_at(*s, uint32_t(i), 0), f[i], 1e-12, "forecast");
    // The error window is three rows whatever the damping. Row 3 is the first with three forecasts
    // behind it, from rows 1 to 3.
    for (uint32_t i = 0; i < 3; ++i) EXPECT_TRUE(error_at(*s, i, 1, CellError::NA));
    for (size_t i = 3; i < x.size(); ++i) {
      double ss = 0;
      for (size_t j = i - 2; j <= i; ++j) ss += (x[j] - f[j]) * (x[j] - f[j]);
      expect_close(num_at(*s, uint32_t(i), 1), std::sqrt(ss / 3), 1e-12, "standard error");
    }
  }
}

TEST(AnalysisSmoothing, RefusalsInOrder) {
  model::Workbook wb = book();
  put_column(wb, "A1", {1, 2, kBlank, 4});
  put_column(wb, "B1", {1, 2, 3, 4});
  // The first two cases also carry an interval of 0, yet they report the shape and the blank cell.
  // That fixes the order of checks: range shape, then contents, then interval.
  struct Case {
    bool moving;
    json params;
    std::string message;
  } cases[] = {
      {true, {{"range", "A1:B2"}, {"interval", 0}}, "Input range must be a single row or column."},
      {true, {{"range", "A1:A4"}, {"interval", 0}}, "Input range contains non-numeric data."},
      {true,
       {{"range", "B1:B4"}, {"interval", 2.5}},
       "The interval must be a whole number from 1 to the number of data points."},
      {true,
       {{"range", "B1:B4"}, {"interval", 5}},
       "The interval must be a whole number from 1 to the number of data points."},
      {false, {{"range", "B1:B4"}, {"damping", 1.5}}, "The damping factor must be between 0 and 1."},
  };
  for (const Case& c : cases) {
    auto got = c.moving ? analysis::analysis_moving_average(&wb, c.params)
                        : analysis::analysis_exponential_smoothing(&wb, c.params);
    ASSERT_FALSE(got) << c.params;
    EXPECT_EQ(got.error().message, c.message);
  }
  // An interval equal to the number of points is the largest allowed. It yields one forecast, (1 +
  // 2 + 3 + 4) / 4 = 2.5, and so too few for a standard error.
  auto whole =
      analysis::analysis_moving_average(&wb, {{"range", "B1:B4"}, {"interval", 4}, {"standardErrors", true}});
  ASSERT_TRUE(whole);
  EXPECT_EQ(num_at(*whole, 3, 0), 2.5);
  EXPECT_TRUE(error_at(*whole, 3, 1, CellError::NA));
  auto one =
      analysis::analysis_moving_average(&wb, {{"range", "B1:B4"}, {"interval", 1}, {"standardErrors", true}});
  ASSERT_TRUE(one);
  // With an interval of 1 each forecast is the input itself, so the error is 0 and is present from
  // the first row.
  EXPECT_EQ(num_at(*one, 0, 1), 0);
}
