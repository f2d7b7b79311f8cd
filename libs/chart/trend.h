#pragma once

// Trendlines: least-squares fits of a series' points (straight, exponential,
// logarithmic, polynomial, power) and moving averages, with the texts of
// their equations and R², and their drawing over a plot.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chart/primitive.h"
#include "chart/series_data.h"
#include "model/chart.h"

namespace chart {

// Whether a chart of this kind draws the trendlines its series carry; the
// others keep them in the file but show none.
bool draws_trendlines(model::ChartKind kind);

struct TrendFit {
  std::optional<double> r_squared;          // in the transformed space
  std::vector<double> coefficients;         // in X, index = power
  std::vector<double> scaled_coefficients;  // in t = (X - centre) / scale
  model::TrendKind kind;
  double centre = 0;
  double scale = 1;
};

struct DataPoint {
  double x = 0;
  double y = 0;
};

// None for a moving average and for anything that cannot be fitted.
std::optional<TrendFit> fit_trendline(const TrendlineData& trend, const std::vector<DataPoint>& points);
// The curve's y at x; none outside its domain or when not finite.
std::optional<double> trend_value_at(const TrendFit& fit, double x);

std::string trendline_equation(const TrendFit& fit);
std::string r_squared_text(const TrendFit& fit);
std::string format_trend_number(double x);
std::string format_trend_terms(const std::vector<std::pair<double, std::string>>& terms);
std::string trim_decimal_zeros(std::string text);

std::vector<DataPoint> moving_average_points(const std::vector<DataPoint>& points, double period);

using DataToUnit = std::function<std::pair<double, double>(double, double)>;
using UnitToChart = std::function<Point(double, double)>;

// 201 samples from start to end, each mapped into the unit square; none
// where the curve has no value.
std::vector<std::optional<std::pair<double, double>>> sample_trendline(const TrendFit& fit, double start,
                                                                       double end, const DataToUnit& to_unit);

// Draws the first 16 trendlines of one series over its points; equation and
// R² texts go to `labels` for draw_trendline_texts.
void layout_trendlines(PrimitiveList& out, const std::vector<TrendlineData>& trendlines,
                       const std::vector<DataPoint>& points, const DataToUnit& to_unit,
                       const UnitToChart& to_chart, std::vector<std::string>& labels);

// How far a forecast distance reaches: min(v, 1e9) when positive and
// finite, else 0.
double trend_reach(const std::optional<double>& v);

// "Linear (Sales)", "3 per. Mov. Avg. (Sales)".
std::string trendline_default_name(const model::TrendKind& kind, const std::string& series_name);

}  // namespace chart
