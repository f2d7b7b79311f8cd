// The remembered season length and fit must be exactly what a fresh
// computation gives, and a changed input must never get the old answer.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "functions/forecast/ets_core.h"
#include "functions/forecast/ets_memo.h"

namespace functions::testing {
namespace forecast_memo_test {

std::vector<double> long_series(double bump_at = -1) {
  std::vector<double> ys;
  for (int t = 0; t < 1000; ++t) {
    double y = 50 + 0.02 * t + 4 * std::sin(t * 2 * M_PI / 12) + ((t * 7919) % 13) / 13.0;
    if (t == bump_at) y += 1e-9;
    ys.push_back(y);
  }
  return ys;
}

void expect_same_model(const EtsModel& a, const EtsModel& b) {
  EXPECT_EQ(a.alpha, b.alpha);
  EXPECT_EQ(a.beta, b.beta);
  EXPECT_EQ(a.gamma, b.gamma);
  EXPECT_EQ(a.level, b.level);
  EXPECT_EQ(a.trend, b.trend);
  EXPECT_EQ(a.sse, b.sse);
  EXPECT_EQ(a.seasonal, b.seasonal);
  EXPECT_EQ(a.residuals, b.residuals);
  EXPECT_EQ(a.season_length, b.season_length);
}

TEST(EtsMemo, RepeatedQuestionsGetTheFreshAnswer) {
  const std::vector<double> ys = long_series();
  const uint32_t season = detect_seasonality(ys);
  EXPECT_EQ(season, 12u);
  EXPECT_EQ(remembered_seasonality(ys), season);
  EXPECT_EQ(remembered_seasonality(ys), season);
  const EtsModel fresh = fit_ets_model(ys, season);
  auto first = remembered_fit(ys, season);
  auto second = remembered_fit(ys, season);
  EXPECT_EQ(first.get(), second.get());
  expect_same_model(*first, fresh);
}

TEST(EtsMemo, ChangedInputIsRecomputed) {
  const std::vector<double> ys = long_series();
  const std::vector<double> bumped = long_series(999);
  auto a = remembered_fit(ys, 12);
  auto b = remembered_fit(bumped, 12);
  EXPECT_NE(a.get(), b.get());
  expect_same_model(*b, fit_ets_model(bumped, 12));
  auto c = remembered_fit(bumped, 6);  // same values, other season length
  EXPECT_EQ(c->season_length, 6u);
  expect_same_model(*c, fit_ets_model(bumped, 6));
  // A kept model stays valid for its holder after the memo moves on.
  expect_same_model(*a, fit_ets_model(ys, 12));

  // Season detection on a flattened copy is not taken from the memo.
  std::vector<double> flat(ys.size(), 3.0);
  EXPECT_EQ(remembered_seasonality(ys), 12u);
  EXPECT_EQ(remembered_seasonality(flat), detect_seasonality(flat));
}

}  // namespace forecast_memo_test
}  // namespace functions::testing
