/*
 * Fits trendlines to a series' points, draws them clipped to the plot, and writes their equations,
 * R² and default names. layout_trendlines sends a line through either moving_average_points or
 * fit_trendline and sample_trendline; both routes end in draw_clipped_curve, which works in unit
 * coordinates. Exponential, logarithmic and power curves are fitted as straight lines in log
 * space, so evaluation and equation texts must undo the same transform. A TrendFit holds two forms
 * of one polynomial: scaled coefficients for computing values and plain ones for the equation.
 */
#include "chart/trend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "chart/series_lines.h"

namespace chart {
namespace {

constexpr size_t kSamples = 200;
constexpr size_t kTrendPointLimit = 2000;
// Also sizes the fixed arrays in fit_trendline. The suffix table in trendline_equation ends at
// power 6 too, so a higher limit needs changes there.
constexpr int kMaxDegree = 6;

// Which axes go through a logarithm before the fit. For example, y = A * e^(b * x) becomes ln y =
// ln A + b * x, a straight line of degree 1.
struct Transform {
  bool log_x = false;
  bool log_y = false;
  int degree = 1;
};

Transform transform_of(const model::TrendKind& kind) {
  using TK = model::TrendKind;
  return std::visit(
      [](const auto& k) -> Transform {
        using T = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<T, TK::Exponential>) return {false, true, 1};
        if constexpr (std::is_same_v<T, TK::Logarithmic>) return {true, false, 1};
        if constexpr (std::is_same_v<T, TK::Power>) return {true, true, 1};
        if constexpr (std::is_same_v<T, TK::Polynomial>)
          return {false, false, std::clamp<int>(k.order, 2, kMaxDegree)};
        return {false, false, 1};
      },
      kind.form);
}

bool is_moving_average(const model::TrendKind& kind) {
  return std::holds_alternative<model::TrendKind::MovingAverage>(kind.form);
}

// Evaluates from the highest power down, with c[k] belonging to t^k. For c = {1, 2, 3} and t = 2,
// h runs 3, 8, 17.
double horner(const std::vector<double>& c, double t) {
  double h = 0;
  for (size_t k = c.size(); k-- > 0;) h = h * t + c[k];
  return h;
}

using UnitPoint = std::pair<double, double>;

// Liang–Barsky against the unit square: the parameter interval of the
// segment inside it, or none.
std::optional<std::pair<double, double>> clip_unit(UnitPoint a, UnitPoint b) {
  double t0 = 0, t1 = 1;
  double dx = b.first - a.first, dy = b.second - a.second;
  // Each edge keeps the part of the segment where p * t <= q. A negative p means the segment
  // enters there and raises t0, a positive p means it leaves and lowers t1, and zero means it runs
  // parallel to the edge. From (-1, 0.5) to (1, 0.5) the left edge has p = -2 and q = -1, so t0
  // becomes 0.5.
  auto edge = [&](double p, double q) {
    if (p == 0) return q >= 0;
    double r = q / p;
    if (p < 0) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
    return true;
  };
  if (!edge(-dx, a.first) || !edge(dx, 1 - a.first) || !edge(-dy, a.second) || !edge(dy, 1 - a.second))
    return std::nullopt;
  return std::pair{t0, t1};
}

void emit_run(PrimitiveList& out, const std::vector<UnitPoint>& run, const UnitToChart& to_chart, Rgba color,
              float width, bool dashed) {
  if (run.size() < 2) return;
  std::vector<Point> pts;
  pts.reserve(run.size());
  for (const UnitPoint& p : run) pts.push_back(to_chart(p.first, p.second));
  pts = reduce_points(pts, kTrendPointLimit);
  // Fewer than two points make no line, so the count is checked again after the reduction.
  if (pts.size() > 1) out.push_back(PolylinePrim{std::move(pts), color, width, dashed});
}

// Draws the curve as runs that stay inside the unit square, with no piece
// along its border where the curve is outside.
void draw_clipped_curve(PrimitiveList& out, const std::vector<std::optional<UnitPoint>>& curve,
                        const UnitToChart& to_chart, Rgba color, float width, bool dashed) {
  // Keeps the differences between neighbouring points finite even when a steep curve reaches huge
  // values.
  auto clamp_point = [](UnitPoint p) {
    return UnitPoint{std::clamp(p.first, -1e9, 1e9), std::clamp(p.second, -1e9, 1e9)};
  };
  auto valid = [](const std::optional<UnitPoint>& p) {
    return p && std::isfinite(p->first) && std::isfinite(p->second);
  };
  std::vector<UnitPoint> run;
  auto end_run = [&] {
    emit_run(out, run, to_chart, color, width, dashed);
    run.clear();
  };
  for (size_t i = 0; i + 1 < curve.size(); ++i) {
    // A sample without a value breaks the line, so the gap is not bridged.
    if (!valid(curve[i]) || !valid(curve[i + 1])) {
      end_run();
      continue;
    }
    UnitPoint a = clamp_point(*curve[i]), b = clamp_point(*curve[i + 1]);
    auto span = clip_unit(a, b);
    if (!span) {
      end_run();
      continue;
    }
    auto at = [&](double t) {
      return UnitPoint{a.first + t * (b.first - a.first), a.second + t * (b.second - a.second)};
    };
    // The segment enters the square partway, so a new run starts at the crossing. Otherwise its
    // start is inside and is already the last point of the run, unless the run is empty.
    if (span->first > 0) {
      end_run();
      run.push_back(at(span->first));
    } else if (run.empty()) {
      run.push_back(a);
    }
    run.push_back(span->second < 1 ? at(span->second) : b);
    // The curve left the square within this segment. Ending the run here keeps the exit from being
    // joined to a later entry.
    if (span->second < 1) end_run();
  }
  end_run();
}

float trend_width(const TrendlineData& t) {
  float w = t.width && std::isfinite(*t.width) ? *t.width : 1.5f;
  return std::clamp(w, 0.25f, 12.0f);
}

}  // namespace

double trend_reach(const std::optional<double>& v) {
  if (!v || !std::isfinite(*v) || !(*v > 0)) return 0;
  return std::min(*v, 1e9);
}

// Least squares by the normal equations, solved by Gaussian elimination in t = (X - centre) /
// scale, where X is x or ln x. Scaling keeps t within -1 to 1, so high powers stay comparable in
// size. The result is then expanded into powers of X for the equation.
std::optional<TrendFit> fit_trendline(const TrendlineData& trend, const std::vector<DataPoint>& points) {
  if (is_moving_average(trend.kind)) return std::nullopt;
  Transform tf = transform_of(trend.kind);
  std::vector<DataPoint> used;
  used.reserve(points.size());
  // Points that are not finite or have no logarithm are left out; the fit goes on with the others.
  for (const DataPoint& p : points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    if (tf.log_x && !(p.x > 0)) continue;
    if (tf.log_y && !(p.y > 0)) continue;
    used.push_back({tf.log_x ? std::log(p.x) : p.x, tf.log_y ? std::log(p.y) : p.y});
  }
  const int d = tf.degree;
  // Degree d has d + 1 coefficients and needs at least as many points: a cubic needs 4.
  if (used.size() < 2 || used.size() <= size_t(d)) return std::nullopt;

  bool fixed = false;
  double g = 0;
  bool exponential = std::holds_alternative<model::TrendKind::Exponential>(trend.kind.form);
  bool linear_like = std::holds_alternative<model::TrendKind::Linear>(trend.kind.form) ||
                     std::holds_alternative<model::TrendKind::Polynomial>(trend.kind.form);
  // A fixed intercept is the curve's y at x = 0, so an exponential stores its logarithm.
  // Logarithmic and power fits ignore it, as does an exponential when the intercept is not above
  // 0.
  if (trend.intercept) {
    if (linear_like && std::isfinite(*trend.intercept)) {
      fixed = true;
      g = *trend.intercept;
    } else if (exponential && *trend.intercept > 0) {
      g = std::log(*trend.intercept);
      if (!std::isfinite(g)) return std::nullopt;
      fixed = true;
    }
  }
  double centre = 0;
  // With a fixed intercept the centre must stay 0, because the constant term is the value at t = 0
  // and that has to mean X = 0.
  if (!fixed) {
    for (const DataPoint& p : used) centre += p.x;
    centre /= double(used.size());
  }
  double scale = 0;
  for (const DataPoint& p : used) scale = std::max(scale, std::fabs(p.x - centre));
  // Scale is 0 when all x are equal, or all 0 with a fixed intercept; no curve is determined then.
  if (!(scale > 0) || !std::isfinite(scale)) return std::nullopt;

  // A fixed intercept is no unknown: the powers start at t^1, m drops by one, and g is taken off
  // each y below.
  const int first = fixed ? 1 : 0;
  const int m = d + 1 - first;
  double A[kMaxDegree + 1][kMaxDegree + 1] = {};
  double rhs[kMaxDegree + 1] = {};
  double phi[kMaxDegree + 1];
  for (const DataPoint& p : used) {
    double t = (p.x - centre) / scale;
    double pw = 1;
    for (int k = 0; k < first; ++k) pw *= t;
    for (int i = 0; i < m; ++i) {
      phi[i] = pw;
      pw *= t;
    }
    for (int i = 0; i < m; ++i) {
      for (int j = 0; j < m; ++j) A[i][j] += phi[i] * phi[j];
      rhs[i] += phi[i] * (p.y - g);
    }
  }
  // The largest matrix entry is the yardstick for the pivots. One at or below 1e-13 of it counts
  // as zero, as for a parabola through points with just two distinct x.
  double E = 0;
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j) E = std::max(E, std::fabs(A[i][j]));
  if (!(E > 0) || !std::isfinite(E)) return std::nullopt;
  for (int col = 0; col < m; ++col) {
    // Partial pivoting: the row with the largest entry in this column moves up, which limits
    // rounding errors.
    int pivot = col;
    double best = -1;
    for (int r = col; r < m; ++r) {
      if (std::fabs(A[r][col]) >= best) {
        best = std::fabs(A[r][col]);
        pivot = r;
      }
    }
    std::swap(A[pivot], A[col]);
    std::swap(rhs[pivot], rhs[col]);
    double pv = A[col][col];
    if (!std::isfinite(pv) || std::fabs(pv) <= E * 1e-13) return std::nullopt;
    for (int r = col + 1; r < m; ++r) {
      double f = A[r][col] / pv;
      for (int c = col; c < m; ++c) A[r][c] -= f * A[col][c];
      rhs[r] -= f * rhs[col];
    }
  }
  double sol[kMaxDegree + 1];
  // Back substitution runs from the last unknown up, since each row needs the solutions after it.
  for (int r = m - 1; r >= 0; --r) {
    double s = rhs[r];
    for (int c = r + 1; c < m; ++c) s -= A[r][c] * sol[c];
    sol[r] = s / A[r][r];
    if (!std::isfinite(sol[r])) return std::nullopt;
  }

  TrendFit fit;
  fit.kind = trend.kind;
  fit.centre = centre;
  fit.scale = scale;
  fit.scaled_coefficients.assign(size_t(d) + 1, 0);
  if (fixed) fit.scaled_coefficients[0] = g;
  for (int i = 0; i < m; ++i) fit.scaled_coefficients[size_t(i + first)] = sol[i];

  fit.coefficients.assign(size_t(d) + 1, 0);
  // Expands the powers of (X - centre) / scale by the binomial theorem; q is the power of X being
  // collected. With scaled coefficients {5, 2}, centre 3 and scale 2, the constant is 5 - 3 = 2
  // and the slope 2 / 2 = 1.
  for (int q = 0; q <= d; ++q) {
    double sum = 0;
    for (int k = q; k <= d; ++k) {
      // C(k, q) built up from C(k, 0) = 1.
      double binom = 1;
      for (int j = 0; j < q; ++j) binom = binom * double(k - j) / double(j + 1);
      sum += fit.scaled_coefficients[size_t(k)] / std::pow(scale, k) * binom * std::pow(-centre, k - q);
    }
    if (!std::isfinite(sum)) return std::nullopt;
    fit.coefficients[size_t(q)] = sum;
  }

  double sse = 0, sst = 0, mean_y = 0;
  for (const DataPoint& p : used) mean_y += p.y;
  mean_y /= double(used.size());
  for (const DataPoint& p : used) {
    double yhat = horner(fit.scaled_coefficients, (p.x - centre) / scale);
    sse += (p.y - yhat) * (p.y - yhat);
    // With a fixed intercept the spread is measured from g, not from the mean, so R² values of the
    // two cases are not directly comparable.
    double ref = fixed ? g : mean_y;
    sst += (p.y - ref) * (p.y - ref);
  }
  // R² stays unset when the y values have no spread around the reference, and the text then shows
  // #N/A.
  if (std::isfinite(sse) && std::isfinite(sst) && sst > 0) fit.r_squared = 1 - sse / sst;
  return fit;
}

std::optional<double> trend_value_at(const TrendFit& fit, double x) {
  Transform tf = transform_of(fit.kind);
  double X = x;
  if (tf.log_x) {
    if (!(x > 0)) return std::nullopt;
    X = std::log(x);
  }
  // Uses the scaled form because plain coefficients can lose digits when large terms cancel far
  // from X = 0.
  double h = horner(fit.scaled_coefficients, (X - fit.centre) / fit.scale);
  double y = tf.log_y ? std::exp(h) : h;
  if (!std::isfinite(y)) return std::nullopt;
  return y;
}

std::string trim_decimal_zeros(std::string text) {
  // Without a decimal point the zeros are significant: "100" must not become "1".
  if (text.find('.') == std::string::npos) return text;
  while (!text.empty() && text.back() == '0') text.pop_back();
  while (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

// Up to four decimals in the middle range, scientific notation outside it. 1234.5 stays "1234.5",
// while 0.00001234 becomes "1.234E-05".
std::string format_trend_number(double x) {
  if (!std::isfinite(x)) return "#NUM!";
  if (x == 0) return "0";
  char buf[64];
  double ax = std::fabs(x);
  if (ax >= 1e-4 && ax < 1e11) {
    std::snprintf(buf, sizeof buf, "%.4f", x);
    std::string t = trim_decimal_zeros(buf);
    return t == "-0" ? "0" : t;
  }
  std::snprintf(buf, sizeof buf, "%.4E", x);
  std::string s(buf);
  size_t e = s.find('E');
  std::string mantissa = trim_decimal_zeros(s.substr(0, e));
  long exponent = e == std::string::npos ? 0 : std::strtol(s.c_str() + e + 1, nullptr, 10);
  // The exponent is written anew with a sign and at least two digits. s is a copy, so buf can be
  // reused.
  std::snprintf(buf, sizeof buf, "%s%02ld", exponent >= 0 ? "+" : "-", std::labs(exponent));
  return mantissa + "E" + buf;
}

// Joins the terms in the given order, moving each sign into the separator. Terms 2 with "x²", -1
// with "x" and 3 with no suffix give "y = 2x² - x + 3".
std::string format_trend_terms(const std::vector<std::pair<double, std::string>>& terms) {
  std::string text = "y = ";
  bool written = false;
  for (const auto& [coefficient, suffix] : terms) {
    std::string number = format_trend_number(std::fabs(coefficient));
    if (number == "0") continue;
    bool negative = coefficient < 0;
    if (!written) {
      if (negative) text += "-";
    } else {
      text += negative ? " - " : " + ";
    }
    // A factor that prints as 1 is dropped before a suffix, but a constant 1 must still be shown.
    if (!(number == "1" && !suffix.empty())) text += number;
    text += suffix;
    written = true;
  }
  return written ? text : "y = 0";
}

std::string trendline_equation(const TrendFit& fit) {
  using TK = model::TrendKind;
  // For exponential and power fits a is the logarithm of the leading factor, hence the exp below.
  // With a = ln 2 and b = 0.5 an exponential reads "y = 2e^(0.5x)".
  double a = fit.coefficients.size() > 0 ? fit.coefficients[0] : 0;
  double b = fit.coefficients.size() > 1 ? fit.coefficients[1] : 0;
  if (std::holds_alternative<TK::Exponential>(fit.kind.form))
    return "y = " + format_trend_number(std::exp(a)) + "e^(" + format_trend_number(b) + "x)";
  if (std::holds_alternative<TK::Power>(fit.kind.form))
    return "y = " + format_trend_number(std::exp(a)) + "x^" + format_trend_number(b);
  if (std::holds_alternative<TK::Logarithmic>(fit.kind.form))
    return format_trend_terms({{b, "ln(x)"}, {a, ""}});
  static const char* const kSuffix[] = {
      "", "x", "x\xC2\xB2", "x\xC2\xB3", "x\xE2\x81\xB4", "x\xE2\x81\xB5", "x\xE2\x81\xB6"};
  std::vector<std::pair<double, std::string>> terms;
  // Highest power first; the index k is both the power and the place in the suffix table.
  for (size_t k = fit.coefficients.size(); k-- > 0;)
    terms.push_back({fit.coefficients[k], kSuffix[std::min<size_t>(k, 6)]});
  return format_trend_terms(terms);
}

std::string r_squared_text(const TrendFit& fit) {
  return std::string("R\xC2\xB2 = ") + (fit.r_squared ? format_trend_number(*fit.r_squared) : "#N/A");
}

// Averages each point with the p - 1 finite points before it and places the result at the last x.
// Period 3 over y = 1, 2, 6, 4 gives 3 and 4, at the third and fourth points. Points that are not
// finite are removed first, so a window spans the gap they leave.
std::vector<DataPoint> moving_average_points(const std::vector<DataPoint>& points, double period) {
  size_t p = std::isfinite(period) ? size_t(std::clamp(period, 2.0, 255.0)) : 2;
  std::vector<DataPoint> finite;
  for (const DataPoint& q : points)
    if (std::isfinite(q.x) && std::isfinite(q.y)) finite.push_back(q);
  std::vector<DataPoint> out;
  if (finite.size() < p) return out;
  double window = 0;
  for (size_t i = 0; i < finite.size(); ++i) {
    window += finite[i].y;
    // Drops the value that has just left the window, so the sum covers p points.
    if (i >= p) window -= finite[i - p].y;
    if (i + 1 < p) continue;
    // Recomputed sums keep the running total from drifting over long series.
    double sum = 0;
    if (i % 1024 == 0) {
      for (size_t j = i + 1 - p; j <= i; ++j) sum += finite[j].y;
      window = sum;
    }
    out.push_back({finite[i].x, window / double(p)});
  }
  return out;
}

std::vector<std::optional<std::pair<double, double>>> sample_trendline(const TrendFit& fit, double start,
                                                                       double end,
                                                                       const DataToUnit& to_unit) {
  std::vector<std::optional<std::pair<double, double>>> samples;
  samples.reserve(kSamples + 1);
  // The bound is inclusive so that both start and end are sampled.
  for (size_t i = 0; i <= kSamples; ++i) {
    double x = start + double(i) * (end - start) / double(kSamples);
    std::optional<double> y = trend_value_at(fit, x);
    if (y)
      samples.push_back(to_unit(x, *y));
    else
      samples.push_back(std::nullopt);
  }
  return samples;
}

void layout_trendlines(PrimitiveList& out, const std::vector<TrendlineData>& trendlines,
                       const std::vector<DataPoint>& points, const DataToUnit& to_unit,
                       const UnitToChart& to_chart, std::vector<std::string>& labels) {
  if (points.empty()) return;
  // Forecasts extend from the lowest and highest x, so the points need not be sorted.
  double lo = points.front().x, hi = points.front().x;
  for (const DataPoint& p : points) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
  size_t count = std::min(trendlines.size(), kMaxTrendlines);
  for (size_t i = 0; i < count; ++i) {
    const TrendlineData& t = trendlines[i];
    bool dashed = t.dash != model::DashStyle::Solid;
    std::vector<std::optional<UnitPoint>> curve;
    // A moving average has no equation, R² or forecast; it is drawn through its own points.
    if (auto* ma = std::get_if<model::TrendKind::MovingAverage>(&t.kind.form)) {
      for (const DataPoint& p : moving_average_points(points, double(ma->period)))
        curve.push_back(to_unit(p.x, p.y));
    } else {
      std::optional<TrendFit> fit = fit_trendline(t, points);
      // A line that cannot be fitted adds neither a curve nor labels, and the next one still gets
      // its turn.
      if (!fit) continue;
      if (t.display_equation) labels.push_back(trendline_equation(*fit));
      if (t.display_r_squared) labels.push_back(r_squared_text(*fit));
      curve = sample_trendline(*fit, lo - trend_reach(t.backward), hi + trend_reach(t.forward), to_unit);
    }
    draw_clipped_curve(out, curve, to_chart, t.color, trend_width(t), dashed);
  }
}

std::string trendline_default_name(const model::TrendKind& kind, const std::string& series_name) {
  using TK = model::TrendKind;
  // The period has the same limits as in moving_average_points, so the name matches the drawn
  // line: a period of 1 reads "2 per. Mov. Avg.".
  std::string label = std::visit(
      [](const auto& k) -> std::string {
        using T = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<T, TK::Linear>) return "Linear";
        if constexpr (std::is_same_v<T, TK::Exponential>) return "Expon.";
        if constexpr (std::is_same_v<T, TK::Logarithmic>) return "Log.";
        if constexpr (std::is_same_v<T, TK::Polynomial>) return "Poly.";
        if constexpr (std::is_same_v<T, TK::Power>) return "Power";
        if constexpr (std::is_same_v<T, TK::MovingAverage>)
          return std::to_string(std::clamp<uint32_t>(k.period, 2, 255)) + " per. Mov. Avg.";
        return "";
      },
      kind.form);
  return label + " (" + series_name + ")";
}

bool draws_trendlines(model::ChartKind kind) {
  using K = model::ChartKind;
  switch (kind) {
    case K::ColumnClustered:
    case K::BarClustered:
    case K::Line:
    case K::LineMarkers:
    case K::Area:
    case K::Scatter:
    case K::ScatterLines:
    case K::Bubble:
      return true;
    // A new chart kind draws no trendlines until it is listed above.
    default:
      return false;
  }
}

}  // namespace chart
