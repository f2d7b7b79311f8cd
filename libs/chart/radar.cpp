// Radar: one spoke per category, value rings, each series a closed line.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "chart/axis.h"
#include "chart/plots.h"

namespace chart {
namespace {

constexpr size_t kMaxSpokes = 1000;
// Separate from kMaxSpokes: series keep up to 1000 points while only this many spokes and labels
// are drawn.
constexpr size_t kMaxDrawnSpokes = 72;
constexpr double kRadarTurn = 2 * std::numbers::pi;

}  // namespace

void layout_radar_plot(const PlotInput& in) {
  const ChartSeriesData& data = in.data;
  size_t longest = 0;
  for (const SeriesData& s : data.series) longest = std::max(longest, s.values.size());
  // The longer of the categories and the longest series sets the spoke count, so neither is cut
  // short below the cap.
  const size_t n = std::min(std::max(data.categories.size(), longest), kMaxSpokes);
  if (n == 0 || data.series.empty()) return;
  std::vector<std::string> labels(n);
  float lw = 0;
  for (size_t i = 0; i < n; ++i) {
    labels[i] = i < data.categories.size() ? data.categories[i] : std::to_string(i + 1);
    lw = std::max(lw, measure_text(in.measure, labels[i], 9));
  }
  const Box& r = in.region;
  lw = std::min(lw, 0.2f * r.w);
  // Leaves a label and a gap of 8 on both sides. A 300 by 200 region with labels 40 wide gives
  // min(204, 162.8) / 2 = 81.4.
  const float R = std::max(std::min(r.w - 2 * (lw + 8), r.h - 37.2f) * 0.5f, 0.0f);
  if (!(R >= 5)) return;
  const float cx = r.x + r.w / 2, cy = r.y + r.h / 2;

  double lo = INFINITY, hi = -INFINITY;
  for (const SeriesData& s : data.series)
    for (double v : s.values)
      if (!std::isnan(v)) lo = std::min(lo, v), hi = std::max(hi, v);
  // The bounds are still crossed when no series holds a number; the scale is then built around 0.
  if (lo > hi) lo = hi = 0;
  const AxisScale scale = auto_axis_scale(lo, hi, true);
  const std::vector<double> ticks = axis_tick_values(scale);
  const AxisFormat format = normalize_format_code(data.series.front().number_format, data.date1904);

  auto on_spoke = [&](double angle, float dist) {
    return Point{cx + dist * float(std::sin(angle)), cy - dist * float(std::cos(angle))};
  };
  float gap = std::max(R / float(std::max<size_t>(ticks.size(), 2) - 1), 0.001f);
  // Ring labels need 11.7 of spacing: a radius of 60 with 13 ticks gives a gap of 5, so every
  // third ring is labelled.
  size_t k = std::max<size_t>(size_t(std::ceil(11.7f / gap)), 1);
  for (size_t j = 0; j < ticks.size(); ++j) {
    float rho = axis_fraction(scale, ticks[j]) * R;
    if (rho > 0.5f && in.chart.gridlines) {
      std::vector<Point> ring;
      // One or two spokes cannot form a polygon with any area, so the ring becomes a 48-sided
      // circle, whose last step returns to the start to close it.
      if (n >= 3) {
        for (size_t s = 0; s < n; ++s) ring.push_back(on_spoke(kRadarTurn * double(s) / double(n), rho));
        ring.push_back(ring.front());
      } else {
        for (size_t s = 0; s <= 48; ++s) ring.push_back(on_spoke(kRadarTurn * double(s) / 48, rho));
      }
      in.out.push_back(PolylinePrim{std::move(ring), kBorderGray, 0.75f, false});
    }
    if (j % k == 0) {
      in.out.push_back(TextPrim{format_tick_label(format, ticks[j], scale.major), cx - 3, cy - rho, 8.1f,
                                kLabelGray, 0, false, HAlign::Right, VAlign::Middle});
    }
  }

  // Rounds up so that at most 72 spokes are drawn: 100 categories give a step of 2 and 50 spokes.
  size_t step = std::max<size_t>((n + kMaxDrawnSpokes - 1) / kMaxDrawnSpokes, 1);
  for (size_t i = 0; i < n; i += step) {
    double a = kRadarTurn * double(i) / double(n);
    in.out.push_back(PolylinePrim{{{cx, cy}, on_spoke(a, R)}, kBorderGray, 0.75f, false});
    std::string text = fit_chart_text(in.measure, labels[i], 9, std::max(lw, 20.0f));
    double sn = std::sin(a), cs = std::cos(a);
    // The text is anchored on the side facing the centre so it grows outward; within 0.1 of the
    // axis it is centred.
    HAlign h = sn > 0.1 ? HAlign::Left : sn < -0.1 ? HAlign::Right : HAlign::Center;
    VAlign v = cs > 0.1 ? VAlign::Bottom : cs < -0.1 ? VAlign::Top : VAlign::Middle;
    Point at = on_spoke(a, R + 6);
    push_chart_text(in.out, at.x, at.y, text, 9, kLabelGray, h, v);
  }

  const double span = scale.max - scale.min;
  for (const SeriesData& s : data.series) {
    std::vector<Point> line;
    line.reserve(n + 1);
    for (size_t i = 0; i < n; ++i) {
      // Short series are padded with NaN, and a missing or non-finite value lands at the centre,
      // so each outline has n points.
      double v = i < s.values.size() ? s.values[i] : NAN;
      double f = 0;
      if (std::isfinite(v) && span > 0 && std::isfinite(span))
        f = std::clamp((v - scale.min) / span, -0.5, 1.5);
      line.push_back(on_spoke(kRadarTurn * double(i) / double(n), float(f) * R));
    }
    // Repeating the first point closes the outline; n is at least 1 here, so that point exists.
    line.push_back(line.front());
    in.out.push_back(PolylinePrim{std::move(line), s.color, 2, false});
  }
}

}  // namespace chart
