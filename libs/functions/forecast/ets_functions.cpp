/*
 * Turns worksheet arguments into a forecast, its confidence half-width, a season length or a fit
 * statistic. Scalar arguments are checked first, then build_ets_series produces the regular
 * series, and its values and season length go to remembered_fit for the model. The first error on
 * that path ends the call, so bad arguments never reach the fit. Season length and step size come
 * straight from the series and need no model.
 */
#include "functions/forecast/ets_functions.h"

#include <cmath>

#include "functions/forecast/ets_memo.h"
#include "functions/results.h"
#include "functions/statistics/special_functions.h"

namespace functions {

using core::CellError;
using core::Value;

// Fractions are cut toward zero before the range checks, so a seasonality of 1.9 means 1
// (automatic). Infinite or NaN input gives #NUM!, and an argument that isn't given leaves the
// EtsOptions default in place.
core::CellResult<EtsOptions> read_ets_options(Args args, bool has_seasonality, size_t seasonality_pos,
                                              size_t completion_pos, size_t aggregation_pos) {
  EtsOptions options;
  if (has_seasonality && arg_given(args, seasonality_pos)) {
    auto x = arg_number(args, seasonality_pos);
    if (!x) return x.error();
    if (!std::isfinite(*x)) return CellError::Num;
    double s = std::trunc(*x);
    if (s == 1) {
      options.seasonality = EtsSeasonality::Auto;
    } else if (s == 0) {
      options.seasonality = EtsSeasonality::NoSeason;
    } else if (s >= 2 && s <= 8760) {
      options.seasonality = EtsSeasonality::Fixed;
      options.season_length = uint32_t(s);
    } else {
      return CellError::Num;
    }
  }
  if (arg_given(args, completion_pos)) {
    auto x = arg_number(args, completion_pos);
    if (!x) return x.error();
    if (!std::isfinite(*x)) return CellError::Num;
    double c = std::trunc(*x);
    if (c != 0 && c != 1) return CellError::Num;
    options.fill_missing = c == 1;
  }
  if (arg_given(args, aggregation_pos)) {
    auto x = arg_number(args, aggregation_pos);
    if (!x) return x.error();
    if (!std::isfinite(*x)) return CellError::Num;
    double t = std::trunc(*x);
    if (t < 0 || t > 7) return CellError::Num;
    // Maps the worksheet's numbering to the codes in EtsOptions: 0 and 1 both mean average, 4
    // becomes 3 (maximum) and 7 becomes 6 (sum). The range check above keeps the index inside the
    // table.
    static constexpr uint8_t kCodes[] = {0, 0, 1, 2, 3, 4, 5, 6};
    options.aggregation = kCodes[int(t)];
  }
  return options;
}

namespace {

// Steps beyond the last point of the series; #NUM! before it.
core::CellResult<double> steps_ahead(const EtsSeries& series, double target) {
  auto position = timeline_position(series.timeline, target);
  if (!position) return CellError::Num;
  // The last point sits at position size - 1, so with 10 values a target at position 11.5 is 2.5
  // steps ahead. The small tolerance accepts a target on the last point despite rounding; callers
  // clamp the slightly negative result to 0.
  double h = *position - double(series.values.size() - 1);
  if (!std::isfinite(h) || h < -1e-9) return CellError::Num;
  return h;
}

// Value j whole steps after the last of n points: level plus j trends plus the seasonal term.
// Seasonal terms are indexed by position modulo the season length, so n = 10, m = 4, j = 1 reads
// entry 10 mod 4 = 2. The index is truncated, which is why fractional horizons are interpolated by
// the caller.
double forecast_at(const EtsModel& model, uint64_t n, double j) {
  double season = 0;
  if (model.season_length > 0) {
    double m = double(model.season_length);
    double index = std::fmod(double(n - 1) + j, m);
    if (index < 0) index += m;
    season = model.seasonal[size_t(index)];
  }
  return model.level + j * model.trend + season;
}

struct Prepared {
  EtsSeries series;
  double h = 0;
};

core::CellResult<Prepared> prepare(Args args, FunctionContext& context, double target, const EtsOptions& options) {
  // Positions 1 and 2 hold values and timeline because the target date takes position 0 in both
  // functions that use this helper.
  auto series = build_ets_series(args, context, 1, 2, options);
  if (!series) return series.error();
  auto h = steps_ahead(*series, target);
  if (!h) return h.error();
  return Prepared{*series, *h};
}

}  // namespace

Value function_forecast_ets(Args args, FunctionContext& context) {
  auto target = arg_number(args, 0);
  if (!target) return finish_result(target.error());
  auto options = read_ets_options(args, true, 3, 4, 5);
  if (!options) return finish_result(options.error());
  auto prepared = prepare(args, context, *target, *options);
  if (!prepared) return finish_result(prepared.error());
  const EtsSeries& series = prepared.value().series;
  // Holding the shared pointer keeps the model alive for this call even if the memo later replaces
  // its entry.
  const std::shared_ptr<const EtsModel> fitted = remembered_fit(series.values, series.season_length);
  const EtsModel& model = *fitted;
  const uint64_t n = series.values.size();
  double h = std::max(prepared.value().h, 0.0);
  double v = std::floor(h);
  double result = forecast_at(model, n, v);
  // Between two points the forecast is linear: h = 2.25 takes the value at step 2 plus a quarter
  // of the change to step 3.
  if (h != v) result += (h - v) * (forecast_at(model, n, v + 1) - result);
  if (!std::isfinite(result)) return Value::error(CellError::Num);
  return finish_result(Value::number(result));
}

Value function_forecast_ets_confint(Args args, FunctionContext& context) {
  auto target = arg_number(args, 0);
  if (!target) return finish_result(target.error());
  double level = 0.95;
  if (arg_given(args, 3)) {
    auto x = arg_number(args, 3);
    if (!x) return finish_result(x.error());
    level = *x;
  }
  // Written as a negated range test so that a NaN level also fails; 0 and 1 themselves are
  // refused.
  if (!(level > 0 && level < 1)) return Value::error(CellError::Num);
  auto options = read_ets_options(args, true, 4, 5, 6);
  if (!options) return finish_result(options.error());
  auto prepared = prepare(args, context, *target, *options);
  if (!prepared) return finish_result(prepared.error());
  const EtsSeries& series = prepared.value().series;
  // The interval is two-sided, so a level of 0.95 asks for the 0.975 quantile, about 1.96.
  const double z = normal_inverse((1 + level) / 2);
  const std::shared_ptr<const EtsModel> fitted = remembered_fit(series.values, series.season_length);
  const EtsModel& model = *fitted;
  // The horizon is rounded up to whole steps, at least one, and k counts the steps before it: h =
  // 2.25 gives 3 steps and k = 2, while h = 0 gives k = 0 and no added variance.
  const double k = std::max(std::ceil(std::max(prepared.value().h, 0.0)), 1.0) - 1;
  const double a = model.alpha, ab = model.alpha * model.beta, g = model.gamma;
  // Closed form of the sum of (a + ab * i) squared for i = 1 to k, so a distant target needs no
  // loop. With a = 0.5, ab = 0.1, k = 2 it is 0.36 + 0.49 = 0.85.
  double variance = k * a * a + a * ab * k * (k + 1) + ab * ab * k * (k + 1) * (2 * k + 1) / 6;
  if (model.season_length > 0) {
    const double m = double(model.season_length);
    const double j = std::floor(k / m);
    // At each i that is a multiple of m the summed term also contains g. This adds the g squared
    // and cross terms for those j multiples.
    variance += g * g * j + 2 * g * (a * j + ab * m * j * (j + 1) / 2);
  }
  const double sigma2 = model.sse / double(std::max<uint64_t>(model.count, 1));
  double result = z * std::sqrt(std::max(sigma2 * (1 + variance), 0.0));
  if (!std::isfinite(result)) return Value::error(CellError::Num);
  return finish_result(Value::number(result));
}

Value function_forecast_ets_seasonality(Args args, FunctionContext& context) {
  // This function has no seasonality argument, so position 0 is ignored and the mode stays Auto.
  auto options = read_ets_options(args, false, 0, 2, 3);
  if (!options) return finish_result(options.error());
  auto series = build_ets_series(args, context, 0, 1, *options);
  if (!series) return finish_result(series.error());
  return Value::number(double(series.value().season_length));
}

Value function_forecast_ets_stat(Args args, FunctionContext& context) {
  auto type_arg = arg_number(args, 2);
  if (!type_arg) return finish_result(type_arg.error());
  if (!std::isfinite(*type_arg)) return Value::error(CellError::Num);
  const double type = std::trunc(*type_arg);
  if (type < 1 || type > 8) return Value::error(CellError::Num);
  auto options = read_ets_options(args, true, 3, 4, 5);
  if (!options) return finish_result(options.error());
  auto built = build_ets_series(args, context, 0, 1, *options);
  if (!built) return finish_result(built.error());
  const EtsSeries& series = built.value();
  // Answered before the fit, which the step size doesn't depend on.
  if (type == 8) return finish_result(Value::number(series.step_size));

  const std::shared_ptr<const EtsModel> fitted = remembered_fit(series.values, series.season_length);
  const EtsModel& model = *fitted;
  const std::vector<double>& y = series.values;
  const std::vector<double>& e = model.residuals;
  const double n = double(std::max<size_t>(y.size(), 1));
  double result = 0;
  switch (int(type)) {
    case 1:
      result = model.alpha;
      break;
    case 2:
      result = model.beta;
      break;
    case 3:
      result = model.gamma;
      break;
    case 4:
    case 6: {
      double abs_sum = 0;
      for (double r : e) abs_sum += std::fabs(r);
      result = abs_sum / n;
      // Type 4 scales the mean absolute error by the mean absolute change between neighbours: 1,
      // 3, 2 gives (2 + 1) / 2 = 1.5. A constant or single-point series has no such scale and
      // returns #DIV/0!.
      if (type == 4) {
        double steps = 0;
        for (size_t t = 0; t + 1 < y.size(); ++t) steps += std::fabs(y[t + 1] - y[t]);
        double mean_step = y.size() > 1 ? steps / double(y.size() - 1) : 0;
        if (mean_step == 0) return Value::error(CellError::Div0);
        result /= mean_step;
      }
      break;
    }
    case 5: {
      double total = 0;
      size_t used = 0;
      for (size_t t = 0; t < y.size(); ++t) {
        // y - e is the fitted value, so y = 10 and e = 2 give 2 / 9. Points where both actual and
        // fitted are zero are left out of the average, avoiding 0 / 0.
        double denominator = (std::fabs(y[t] - e[t]) + std::fabs(y[t])) / 2;
        if (denominator > 0) {
          total += std::fabs(e[t]) / denominator;
          ++used;
        }
      }
      result = used ? total / double(used) : 0;
      break;
    }
    case 7: {
      double squares = 0;
      for (double r : e) squares += r * r;
      result = std::sqrt(squares / n);
      break;
    }
  }
  return finish_result(Value::number(result));
}

}  // namespace functions
