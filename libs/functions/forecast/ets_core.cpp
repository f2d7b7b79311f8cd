/*
 * Prepares time series and fits an additive exponential smoothing model with level, trend and
 * optional season. build_ets_series pairs values with times, sorts them, lets detect_timeline find
 * an even step in numbers or in months, and gathers the values into one slot per step.
 * fit_ets_model then takes the slot values and a season length, estimates a starting state and
 * searches for the smoothing weights with the smallest squared one-step error. prepare_ets_series
 * builds just the timeline. timeline_position and timeline_point convert between serials and
 * steps, and the latter needs last_index to be set first.
 */
#include "functions/forecast/ets_core.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>

#include "core/date_serial.h"
#include "functions/collect.h"
#include "functions/forecast/ets_memo.h"

namespace functions {

using core::CellError;

namespace {

// Serves as the score of a fit that is not finite, so such a fit loses every comparison.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// month must be 1 to 12, as it indexes the table directly.
int64_t month_length(int64_t year, int64_t month, bool date1904) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month != 2) return kDays[month - 1];
  // The 1900 date system counts a February 29, 1900, so that month has to have 29 days here to
  // agree with the serials.
  if (year == 1900 && !date1904) return 29;
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return leap ? 29 : 28;
}

struct YearMonthDay {
  int64_t year;
  int64_t month;
  int64_t day;
};

std::optional<YearMonthDay> civil(double serial, bool date1904) {
  auto parts = core::serial_to_datetime(date1904, serial);
  // Day 0 is the 1900 system's serial 0, which names no calendar day.
  if (!parts || parts->day == 0) return std::nullopt;
  return YearMonthDay{parts->year, parts->month, parts->day};
}

// Least-squares line over (x0 + i, y_i): intercept at x = 0 and slope.
struct Line {
  double intercept = 0;
  double slope = 0;
};
// The x values are centred on their mean first. A single point leaves sxx at 0 and gets a flat
// line through its value. For y = 3, 5, 7 with x0 = 1 the slope is 2 and the intercept 5 - 2 * 2 =
// 1.
Line fit_line(std::span<const double> y, double x0) {
  const size_t n = y.size();
  if (n == 0) return {};
  double mean_x = 0, mean_y = 0;
  for (size_t i = 0; i < n; ++i) mean_x += x0 + double(i), mean_y += y[i];
  mean_x /= double(n), mean_y /= double(n);
  double sxx = 0, sxy = 0;
  for (size_t i = 0; i < n; ++i) {
    double dx = x0 + double(i) - mean_x;
    sxx += dx * dx;
    sxy += dx * (y[i] - mean_y);
  }
  Line line;
  line.slope = sxx > 0 ? sxy / sxx : 0;
  line.intercept = mean_y - line.slope * mean_x;
  return line;
}

}  // namespace

// Expects ascending values without duplicates. An even numeric step is tried first; calendar
// months are considered when that fails, as for the first days of months, whose gaps of 28 to 31
// days are not multiples of one another.
std::optional<EtsTimeline> detect_timeline(std::span<const double> u, bool date1904) {
  if (u.size() < 2) return std::nullopt;
  EtsTimeline timeline;
  timeline.date1904 = date1904;
  double c = kInfinity;
  for (size_t i = 1; i < u.size(); ++i) c = std::min(c, u[i] - u[i - 1]);
  if (std::isfinite(c) && c > 0) {
    bool whole = true;
    for (size_t i = 1; i < u.size() && whole; ++i) {
      double ratio = (u[i] - u[i - 1]) / c;
      // Each gap must be a whole multiple of the smallest one: 1, 3, 7 has gaps 2 and 4 and passes
      // with step 2, while gaps 2 and 3 give the ratio 1.5 and fail.
      whole = std::fabs(ratio - std::round(ratio)) <= 1e-6;
    }
    if (whole) {
      timeline.kind = kEtsNumeric;
      timeline.start = u[0];
      timeline.step = c;
      return timeline;
    }
  }
  std::vector<YearMonthDay> dates;
  dates.reserve(u.size());
  for (double x : u) {
    if (x != std::floor(x)) return std::nullopt;
    auto date = civil(x, date1904);
    if (!date) return std::nullopt;
    dates.push_back(*date);
  }
  bool same_day = true, month_ends = true;
  for (const YearMonthDay& d : dates) {
    same_day = same_day && d.day == dates[0].day;
    month_ends = month_ends && d.day == month_length(d.year, d.month, date1904);
  }
  if (!same_day && !month_ends) return std::nullopt;
  int64_t step = 0;
  for (size_t i = 1; i < dates.size(); ++i) {
    // Months are counted on one running scale, so December to January is a difference of 1. Two
    // dates in the same month give 0 and are refused.
    int64_t diff = (dates[i].year * 12 + dates[i].month - 1) - (dates[i - 1].year * 12 + dates[i - 1].month - 1);
    if (diff <= 0) return std::nullopt;
    // gcd(0, diff) is diff, so the first gap sets the step. Gaps of 2 and 3 months settle on a
    // step of 1 and leave points missing in between.
    step = std::gcd(step, diff);
  }
  // Dates that all fall on the 31st meet both tests and count as same-day; timeline_point shortens
  // the anchor day in shorter months, so they still land on month ends.
  timeline.kind = same_day ? kEtsSameDay : kEtsMonthEnds;
  timeline.anchor_day = uint32_t(dates[0].day);
  timeline.start_month = dates[0].year * 12 + dates[0].month - 1;
  timeline.step_months = step;
  return timeline;
}

// Gives the position of x in steps from the start, with a fraction between points. On a monthly
// timeline anchored on the 15th and starting in January, April 30 is at 3 + (30 - 15) / 30 = 3.5.
std::optional<double> timeline_position(const EtsTimeline& timeline, double x) {
  if (timeline.kind == kEtsNumeric) return (x - timeline.start) / timeline.step;
  double whole = std::floor(x);
  auto date = civil(whole, timeline.date1904);
  if (!date) return std::nullopt;
  double length = double(month_length(date->year, date->month, timeline.date1904));
  // The anchor is cut to the month's length, so a series on the 31st has April 30 exactly on a
  // point.
  double anchor = timeline.kind == kEtsSameDay ? std::min(length, double(timeline.anchor_day)) : length;
  double months = double(date->year * 12 + date->month - 1 - timeline.start_month);
  return (months + (x - whole + double(date->day) - anchor) / length) / double(timeline.step_months);
}

// The serial k steps after the last point of the series; k = 0 gives the last point itself.
std::optional<double> timeline_point(const EtsTimeline& timeline, uint32_t k) {
  int64_t q = 0;
  if (__builtin_add_overflow(timeline.last_index, int64_t(k), &q)) return std::nullopt;
  if (timeline.kind == kEtsNumeric) {
    double x = double(q) * timeline.step + timeline.start;
    if (!std::isfinite(x)) return std::nullopt;
    return x;
  }
  int64_t month_index = 0;
  if (__builtin_mul_overflow(q, timeline.step_months, &month_index) ||
      __builtin_add_overflow(month_index, timeline.start_month, &month_index))
    return std::nullopt;
  // Division that rounds down, also below zero: month index -1 becomes year -1 and month 12.
  int64_t year = month_index >= 0 ? month_index / 12 : -((-month_index + 11) / 12);
  int64_t month = month_index - 12 * year + 1;
  if (year < 1900) return std::nullopt;
  int64_t length = month_length(year, month, timeline.date1904);
  int64_t day = timeline.kind == kEtsMonthEnds ? length : std::min<int64_t>(timeline.anchor_day, length);
  return core::date_to_serial(timeline.date1904, year, month, day);
}

// Builds a timeline from the time values alone, in whatever order and with duplicates. Values that
// are not finite are refused first, because a NaN would break the ordering the sort relies on.
std::optional<EtsTimeline> prepare_ets_series(std::span<const double> values, bool date1904) {
  for (double x : values)
    if (!std::isfinite(x)) return std::nullopt;
  std::vector<double> distinct(values.begin(), values.end());
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  auto timeline = detect_timeline(distinct, date1904);
  if (!timeline) return std::nullopt;
  auto last = timeline_position(*timeline, distinct.back());
  if (!last) return std::nullopt;
  double d = std::round(*last);
  if (!(d >= 0 && d < double(kEtsMaxPoints))) return std::nullopt;
  double missing = d + 1 - double(distinct.size());
  // d + 1 points are expected, and up to 30 percent may be missing: with 10 expected, 7 distinct
  // values pass and 6 do not.
  if (missing > 0.3 * (d + 1)) return std::nullopt;
  timeline->last_index = int64_t(d);
  return timeline;
}

namespace {

// has_value is false for a time whose value cell is empty. Such a pair still occupies its slot but
// adds no number to it.
struct TimedValue {
  double t;
  double v;
  bool has_value;
};

// The value of one timeline point from the values that share it; none when
// the point stays missing.
std::optional<double> aggregate_slot(std::vector<double>& collected, size_t pairs, uint8_t code) {
  // The counting codes come before the empty test, so a slot holding just blank values becomes 0
  // and counts as present, where the other codes leave it missing.
  if (code == 1 || code == 2) return double(collected.size());
  (void)pairs;
  if (collected.empty()) return std::nullopt;
  switch (code) {
    case 3:
      return *std::max_element(collected.begin(), collected.end());
    case 4: {
      // Sorting in place is fine because the caller clears the list afterwards. 1, 4, 10, 20 has
      // the median (4 + 10) / 2 = 7.
      std::sort(collected.begin(), collected.end());
      size_t n = collected.size();
      return n % 2 == 1 ? collected[n / 2] : (collected[n / 2 - 1] + collected[n / 2]) / 2;
    }
    case 5:
      return *std::min_element(collected.begin(), collected.end());
    case 6: {
      double sum = 0;
      for (double x : collected) sum += x;
      return sum;
    }
    default: {
      double sum = 0;
      for (double x : collected) sum += x;
      return sum / double(collected.size());
    }
  }
}

// Fills the gaps with zeros or by straight lines between present neighbours. Interpolation needs
// at least one present point, or the two searches below would run past the ends; build_ets_series
// refuses a series without one beforehand.
void fill_missing_points(std::vector<double>& values, const std::vector<bool>& present, bool interpolate) {
  const size_t n = values.size();
  if (!interpolate) {
    for (size_t i = 0; i < n; ++i)
      if (!present[i]) values[i] = 0;
    return;
  }
  size_t first = 0;
  while (!present[first]) ++first;
  size_t last = n - 1;
  while (!present[last]) --last;
  // Points outside the first and last present ones have a neighbour on one side only and copy it.
  for (size_t i = 0; i < first; ++i) values[i] = values[first];
  for (size_t i = last + 1; i < n; ++i) values[i] = values[last];
  size_t left = first;
  for (size_t i = first + 1; i <= last; ++i) {
    if (!present[i]) continue;
    // A gap in 10, ?, ?, 16 is filled with 12 and 14.
    for (size_t j = left + 1; j < i; ++j)
      values[j] = values[left] + double(j - left) * (values[i] - values[left]) / double(i - left);
    left = i;
  }
}

}  // namespace

// Removes the straight-line trend, computes the autocorrelation of what remains and returns the
// lag of its highest peak, or 0 when no lag from 2 upwards stands out.
uint32_t detect_seasonality(std::span<const double> y) {
  const size_t n = y.size();
  if (n < 4) return 0;
  Line line = fit_line(y, 0);
  std::vector<double> e(n);
  double se = 0, sy = 0;
  for (size_t t = 0; t < n; ++t) {
    e[t] = y[t] - (line.intercept + line.slope * double(t));
    se += e[t] * e[t];
    sy += y[t] * y[t];
  }
  // Values lying practically on a line leave nothing but rounding noise, which could show false
  // peaks. The negated test also catches a NaN.
  if (!std::isfinite(se) || !(se > 1e-20 * std::max(sy, 2.2250738585072014e-308))) return 0;
  const size_t maxlag = std::min<size_t>(n / 2, 8760);
  // One lag beyond maxlag is computed so that a peak at maxlag can be compared with its right
  // neighbour: 12 values give maxlag 6 and top 7.
  const size_t top = std::min(n - 1, maxlag + 1);
  std::vector<double> r(top + 1, 0);
  for (size_t k = 0; k <= top; ++k) {
    double sum = 0;
    for (size_t t = 0; t + k < n; ++t) sum += e[t] * e[t + k];
    r[k] = sum / se;
  }
  // A correlation has to exceed this to count; for 100 values the limit is 0.2.
  double threshold = 2 / std::sqrt(double(n));
  uint32_t best = 0;
  for (size_t lag = 2; lag <= maxlag; ++lag) {
    double next = lag + 1 <= top ? r[lag + 1] : -kInfinity;
    if (r[lag] > threshold && r[lag] > r[lag - 1] && r[lag] >= next) {
      best = uint32_t(lag);
      // Raising the bar to the peak just found means a longer lag wins only if it is strictly
      // higher, so a tie goes to the shorter season.
      threshold = r[lag];
    }
  }
  return best;
}

// Builds the evenly spaced series the model needs. Unequal lengths give #N/A, an unusable cell
// gives #VALUE! or its own error, and a timeline that has no step, too few points or too many gaps
// gives #NUM!.
core::CellResult<EtsSeries> build_ets_series(Args args, FunctionContext& context, size_t values_pos,
                                             size_t timeline_pos, const EtsOptions& options) {
  if (values_pos >= args.size() || timeline_pos >= args.size()) return CellError::Value;
  const bool date1904 = context.date1904();
  ArgArray value_view(args[values_pos].value), time_view(args[timeline_pos].value);
  std::span<const core::Value> values = value_view.values(), times = time_view.values();
  if (values.size() != times.size()) return CellError::NA;
  if (values.size() > kEtsMaxPoints) return CellError::Num;

  std::vector<TimedValue> pairs;
  pairs.reserve(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    const core::Value& t = times[i];
    const core::Value& v = values[i];
    // Cells are checked pair by pair, so the first bad pair decides the error, and within a pair
    // an error in the time wins over one in the value.
    if (t.is_error()) return t.as_error();
    if (v.is_empty()) {
      // A pair with both cells empty is dropped; a time with an empty value is kept as a point to
      // be filled.
      if (t.is_empty()) continue;
      if (!t.is_number()) return CellError::Value;
      if (!std::isfinite(t.as_number())) return CellError::Value;
      pairs.push_back({t.as_number(), 0, false});
      continue;
    }
    if (v.is_number()) {
      if (!t.is_number()) return CellError::Value;
      if (!std::isfinite(t.as_number())) return CellError::Value;
      pairs.push_back({t.as_number(), v.as_number(), true});
      continue;
    }
    if (v.is_error()) return v.as_error();
    return CellError::Value;
  }
  if (pairs.empty()) return CellError::Num;
  // Sorting brings equal times together, which both the duplicate test and the slot loop below
  // depend on.
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const TimedValue& a, const TimedValue& b) { return a.t < b.t; });

  std::vector<double> distinct;
  for (const TimedValue& p : pairs)
    if (distinct.empty() || distinct.back() != p.t) distinct.push_back(p.t);
  if (distinct.size() < 2) return CellError::Num;
  auto timeline = detect_timeline(distinct, date1904);
  if (!timeline) return CellError::Num;
  auto last = timeline_position(*timeline, distinct.back());
  if (!last) return CellError::Num;
  double d = std::round(*last);
  if (!(d >= 1 && d < double(kEtsMaxPoints))) return CellError::Num;
  timeline->last_index = int64_t(d);
  const size_t n = size_t(d) + 1;

  EtsSeries series;
  series.values.assign(n, 0);
  std::vector<bool> present(n, false);
  std::vector<double> collected;
  // -1 means that no slot has been opened yet.
  int64_t current = -1;
  size_t current_pairs = 0;
  auto close_slot = [&] {
    if (current < 0) return;
    auto value = aggregate_slot(collected, current_pairs, options.aggregation);
    if (value) {
      series.values[size_t(current)] = *value;
      present[size_t(current)] = true;
    }
    collected.clear();
    current_pairs = 0;
  };
  for (const TimedValue& p : pairs) {
    auto position = timeline_position(*timeline, p.t);
    if (!position) return CellError::Num;
    double slot = std::round(*position);
    if (!(slot >= 0 && slot <= double(n - 1))) return CellError::Num;
    // The pairs are in time order, so the values of a slot arrive in one run and a slot can be
    // closed as soon as the next one begins.
    if (int64_t(slot) != current) {
      close_slot();
      current = int64_t(slot);
    }
    ++current_pairs;
    if (p.has_value) collected.push_back(p.v);
  }
  // The loop closes a slot when a later one starts, so the final slot has to be closed here.
  close_slot();
  size_t missing = size_t(std::count(present.begin(), present.end(), false));
  // This has to precede the filling, which looks for a present point. The next test then applies
  // the 30 percent limit.
  if (missing == n) return CellError::Num;
  if (double(missing) > 0.3 * double(n)) return CellError::Num;
  fill_missing_points(series.values, present, options.fill_missing);

  series.timeline = *timeline;
  // A month timeline has no constant step in days and reports the average: January 1 to April 1,
  // 2023 is 90 days over 3 steps, so 30.
  series.step_size = timeline->kind == kEtsNumeric ? timeline->step : (distinct.back() - distinct.front()) / d;
  switch (options.seasonality) {
    case EtsSeasonality::NoSeason:
      series.season_length = 0;
      break;
    case EtsSeasonality::Fixed:
      series.season_length = options.season_length;
      break;
    case EtsSeasonality::Auto:
      series.season_length = remembered_seasonality(series.values);
      break;
  }
  return series;
}

namespace {

struct EtsState {
  double level = 0;
  double trend = 0;
  std::vector<double> seasonal;  // empty without season
};

struct Params {
  std::array<double, 3> p{};  // alpha, beta, gamma
  double sse = kInfinity;
};

// One pass of the model over the values from `state`, which it updates;
// residuals are written when asked for.
double run_model(std::span<const double> y, EtsState& state, const std::array<double, 3>& p,
                 std::vector<double>* residuals) {
  // The trend is corrected by alpha * beta times the error, so a zero alpha freezes the trend as
  // well.
  const double alpha = p[0], ab = p[0] * p[1], gamma = p[2];
  const size_t m = state.seasonal.size();
  double level = state.level, trend = state.trend, sse = 0;
  size_t j = 0;
  for (size_t t = 0; t < y.size(); ++t) {
    double season = m ? state.seasonal[j] : 0;
    // The error against the forecast made before seeing y[t]. With level 10, trend 1, no season
    // and y = 13 it is 2; alpha 0.5 and beta 0.2 then give level 12 and trend 1.2.
    double e = y[t] - (level + trend + season);
    if (m) {
      state.seasonal[j] = season + gamma * e;
      if (++j == m) j = 0;
    }
    // The level has to be updated first, since it uses the trend from before this step.
    level = level + trend + alpha * e;
    trend = trend + ab * e;
    sse += e * e;
    if (residuals) residuals->push_back(e);
  }
  state.level = level;
  state.trend = trend;
  return sse;
}

// The sum of squared one-step errors from the initial state, +inf when not
// finite; the initial state is left as it is.
double ets_sse(std::span<const double> y, const EtsState& initial, const std::array<double, 3>& p,
               EtsState& scratch) {
  // Refilling the caller's scratch state keeps its buffer, so the many evaluations of a search do
  // not allocate a new one each time.
  scratch.level = initial.level;
  scratch.trend = initial.trend;
  scratch.seasonal.assign(initial.seasonal.begin(), initial.seasonal.end());
  double sse = run_model(y, scratch, p, nullptr);
  return std::isfinite(sse) ? sse : kInfinity;
}

// Estimates the seasonal offsets first, then the level and trend from the values with those
// offsets taken out.
EtsState initial_state(std::span<const double> y, size_t m) {
  const size_t n = y.size();
  EtsState state;
  if (m >= 2) {
    std::vector<double> sums(m, 0);
    std::vector<size_t> counts(m, 0);
    // With fewer than two full seasons a moving average has too little to work on, so the offsets
    // are the mean distances from a fitted line. A phase without a value gets 0.
    if (n < 2 * m) {
      Line line = fit_line(y, 0);
      for (size_t t = 0; t < n; ++t) {
        sums[t % m] += y[t] - (line.intercept + line.slope * double(t));
        ++counts[t % m];
      }
    } else {
      // At most the first four seasons are used, each value being compared with the average of the
      // season-long window centred on it.
      const size_t f = std::min(n, 4 * m), h = m / 2;
      for (size_t t = h; t + h < f; ++t) {
        double average = 0;
        if (m % 2 == 1) {
          for (size_t i = t - h; i <= t + h; ++i) average += y[i];
          average /= double(m);
        } else {
          // An even season has no middle value, so the window spans m + 1 values with the two ends
          // at half weight. For m = 4 the weights 0.5, 1, 1, 1, 0.5 still add up to 4.
          average = y[t - h] / 2 + y[t + h] / 2;
          for (size_t i = t - h + 1; i < t + h; ++i) average += y[i];
          average /= double(m);
        }
        sums[t % m] += y[t] - average;
        ++counts[t % m];
      }
    }
    state.seasonal.assign(m, 0);
    double mean = 0;
    for (size_t k = 0; k < m; ++k) {
      state.seasonal[k] = counts[k] ? sums[k] / double(counts[k]) : 0;
      mean += state.seasonal[k];
    }
    mean /= double(m);
    // The offsets are shifted to sum to zero, which leaves the overall height to the level alone.
    for (double& s : state.seasonal) s -= mean;
  }
  const size_t k = std::min<size_t>(n, 10);
  std::vector<double> z(k);
  for (size_t x = 0; x < k; ++x) z[x] = y[x] - (state.seasonal.empty() ? 0 : state.seasonal[x % m]);
  // Numbering the values from 1 puts the intercept one step before the first value, so level +
  // trend is the line's value at the first point, as run_model expects.
  Line line = fit_line(z, 1);
  state.level = line.intercept;
  state.trend = line.slope;
  return state;
}

double clamp01(double x) { return std::clamp(x, 0.0, 1.0); }

}  // namespace

// Fits in three stages: a coarse grid over the weights, a simplex search from the best grid point,
// and a last pass that records residuals and the final state. A season length of 0 or 1 means no
// season, which leaves two weights to search instead of three.
EtsModel fit_ets_model(std::span<const double> y, uint32_t season_length) {
  const size_t m = season_length >= 2 ? season_length : 0;
  const size_t p = m ? 3 : 2;
  const EtsState initial = initial_state(y, m);
  EtsState scratch;

  auto score = [&](Params& point) {
    // Clamping inside the scoring keeps each trial point within 0 to 1, wherever the simplex moves
    // push it.
    for (size_t i = 0; i < 3; ++i) point.p[i] = clamp01(point.p[i]);
    if (!m) point.p[2] = 0;
    point.sse = ets_sse(y, initial, point.p, scratch);
  };

  static constexpr double kGrid[] = {0.05, 0.25, 0.5, 0.75, 0.95};
  Params best;
  best.p = {0.5, 0.1, m ? 0.1 : 0.0};
  best.sse = kInfinity;
  for (double a : kGrid)
    for (double b : kGrid)
      for (size_t gi = 0; gi < (m ? 5u : 1u); ++gi) {
        Params candidate;
        candidate.p = {a, b, m ? kGrid[gi] : 0.0};
        candidate.sse = ets_sse(y, initial, candidate.p, scratch);
        // The strict comparison keeps the earlier candidate on a tie. If no candidate has a finite
        // score, the preset weights above stay.
        if (candidate.sse < best.sse) best = candidate;
      }

  std::vector<Params> simplex;
  simplex.push_back(best);
  for (size_t j = 0; j < p; ++j) {
    Params point = best;
    // The offset points into the interval: 0.95 becomes 0.85 and 0.05 becomes 0.15.
    point.p[j] += point.p[j] > 0.5 ? -0.1 : 0.1;
    score(point);
    simplex.push_back(point);
  }
  auto by_sse = [](const Params& a, const Params& b) { return a.sse < b.sse; };
  for (int iteration = 0; iteration < 400; ++iteration) {
    std::stable_sort(simplex.begin(), simplex.end(), by_sse);
    const Params& lowest = simplex.front();
    const Params& worst = simplex.back();
    // The tiny absolute term lets the search stop when the errors are exactly zero.
    if (std::fabs(worst.sse - lowest.sse) <= 1e-12 * std::fabs(lowest.sse) + 1e-300) break;
    bool spread = false;
    for (const Params& point : simplex)
      for (size_t i = 0; i < p; ++i) spread = spread || std::fabs(point.p[i] - lowest.p[i]) >= 1e-7;
    if (!spread) break;
    // The centre of the p best points; the worst, last after the sort, is left out.
    std::array<double, 3> c{};
    for (size_t k = 0; k < p; ++k) {
      for (size_t i = 0; i < p; ++i) c[i] += simplex[k].p[i];
    }
    for (size_t i = 0; i < p; ++i) c[i] /= double(p);
    // Moves along the line from the worst point through the centre: 1 reflects it, 2 goes twice as
    // far and -0.5 stops halfway back towards it. worst refers to the simplex's last element, so
    // that element may be replaced only after these calls.
    auto along = [&](double factor) {
      Params point;
      for (size_t i = 0; i < p; ++i) point.p[i] = c[i] + factor * (c[i] - worst.p[i]);
      score(point);
      return point;
    };
    Params reflected = along(1);
    if (reflected.sse < lowest.sse) {
      Params expanded = along(2);
      simplex.back() = expanded.sse < reflected.sse ? expanded : reflected;
    } else if (reflected.sse < simplex[p - 1].sse) {
      simplex.back() = reflected;
    } else {
      Params contracted = along(-0.5);
      if (contracted.sse < worst.sse) {
        simplex.back() = contracted;
      } else {
        // When no move helps, the other points are drawn halfway towards the best one and scored
        // again.
        for (size_t k = 1; k <= p; ++k) {
          for (size_t i = 0; i < p; ++i)
            simplex[k].p[i] = simplex[0].p[i] + 0.5 * (simplex[k].p[i] - simplex[0].p[i]);
          score(simplex[k]);
        }
      }
    }
  }
  // The last iteration may have replaced a point, so the order has to be restored before taking
  // the front.
  std::stable_sort(simplex.begin(), simplex.end(), by_sse);
  std::array<double, 3> chosen = simplex.front().p;
  for (double& x : chosen) x = clamp01(x);
  if (!m) chosen[2] = 0;

  EtsModel model;
  EtsState state = initial;
  model.residuals.reserve(y.size());
  // Runs once more from a copy of the initial state, this time keeping the errors. The seasonal
  // offsets stay indexed by position modulo m, so the value after the series uses entry count % m.
  model.sse = run_model(y, state, chosen, &model.residuals);
  model.level = state.level;
  model.trend = state.trend;
  model.seasonal = std::move(state.seasonal);
  model.alpha = chosen[0];
  model.beta = chosen[1];
  model.gamma = chosen[2];
  model.season_length = uint32_t(m);
  model.count = y.size();
  return model;
}

}  // namespace functions
