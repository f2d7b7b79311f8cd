/*
 * Lays out scatter and bubble charts as drawing primitives. The path runs from data points and
 * their ranges to axis scales, from those to the plot box, and only then to pixel places, shapes,
 * labels and trendlines. Point vectors keep one slot per series value and mark gaps with a flag,
 * so one index reaches a value, its pixel place and its bubble size. All series must be scanned
 * before the first pixel is computed, since the shared scales come from the full ranges.
 */
#include "chart/xy_plot.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart/plot_area.h"
#include "chart/plots.h"
#include "chart/series_lines.h"
#include "chart/trend.h"

namespace chart {
namespace {

using K = model::ChartKind;

constexpr size_t kMaxBubbles = 5000;
constexpr size_t kMaxMarkedLineValues = 500;
constexpr size_t kMaxLabelledValues = 200;

// IEEE total order of doubles, larger first.
bool larger_total(double a, double b) {
  // For a negative double the shifts give a mask of every bit but the sign, so its magnitude bits
  // flip: -2 gets a smaller key than -1. Positive values keep their bits.
  auto key = [](double d) {
    int64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits ^ int64_t(uint64_t(bits >> 63) >> 1);
  };
  return key(a) > key(b);
}

}  // namespace

std::vector<XyPoint> collect_xy_points(const SeriesData& series) {
  std::vector<XyPoint> pts(series.values.size());
  for (size_t i = 0; i < series.values.size(); ++i) {
    double y = series.values[i];
    if (std::isnan(y)) continue;
    // Gaps still use up a position: the values 5, NaN, 7 without an x list land at x 1 and 3.
    if (!series.x_values) {
      pts[i] = {true, double(i + 1), y};
    } else if (i < series.x_values->size() && !std::isnan((*series.x_values)[i])) {
      pts[i] = {true, (*series.x_values)[i], y};
    }
  }
  return pts;
}

std::vector<PixelPoint> xy_pixel_points(const std::vector<XyPoint>& points, const AxisScale& x_scale,
                                        const AxisScale& y_scale, const Box& plot) {
  std::vector<PixelPoint> out(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    if (!points[i].valid) continue;
    float fx = axis_fraction(x_scale, points[i].x), fy = axis_fraction(y_scale, points[i].y);
    // Pixel y grows downwards, so the fraction is taken off the bottom edge: y 10, height 100 and
    // fraction 0.25 give 85.
    out[i] = {true, plot.x + fx * plot.w, plot.y + plot.h - fy * plot.h};
  }
  return out;
}

std::vector<Bubble> collect_bubbles(const std::vector<PixelPoint>& points,
                                    const std::optional<std::vector<double>>& sizes, size_t limit) {
  std::vector<Bubble> out;
  bool sized = sizes && !sizes->empty();
  // The limit counts bubbles kept, not points looked at.
  for (size_t i = 0; i < points.size() && out.size() < limit; ++i) {
    if (!points[i].valid) continue;
    if (!sized) {
      out.push_back({{points[i].x, points[i].y}, 1});
      continue;
    }
    if (i >= sizes->size()) continue;
    double s = (*sizes)[i];
    if (!std::isnan(s) && s > 0) out.push_back({{points[i].x, points[i].y}, s});
  }
  return out;
}

void layout_xy_plot(const PlotInput& in) {
  const ChartSeriesData& data = in.data;
  if (data.series.empty()) return;
  std::vector<std::vector<XyPoint>> points;
  points.reserve(data.series.size());
  double x_lo = INFINITY, x_hi = -INFINITY, y_lo = INFINITY, y_hi = -INFINITY;
  for (const SeriesData& s : data.series) {
    points.push_back(collect_xy_points(s));
    double s_lo = INFINITY, s_hi = -INFINITY;
    for (const XyPoint& p : points.back()) {
      if (!p.valid) continue;
      s_lo = std::min(s_lo, p.x), s_hi = std::max(s_hi, p.x);
      y_lo = std::min(y_lo, p.y), y_hi = std::max(y_hi, p.y);
    }
    // Bounds still crossed mean no valid point, so neither the series nor its trend reach widens
    // the x range.
    if (s_lo > s_hi) continue;
    x_lo = std::min(x_lo, s_lo), x_hi = std::max(x_hi, s_hi);
    double fwd = 0, back = 0;
    for (const TrendlineData& t : s.trendlines) {
      if (std::holds_alternative<model::TrendKind::MovingAverage>(t.kind.form)) continue;
      fwd = std::max(fwd, trend_reach(t.forward));
      back = std::max(back, trend_reach(t.backward));
    }
    // Reach counts from this series' own ends: one ending at x 5 with a reach of 2 needs 7, which
    // changes nothing if another series runs to 10.
    if (!s.trendlines.empty()) x_hi = std::max(x_hi, s_hi + fwd), x_lo = std::min(x_lo, s_lo - back);
  }
  if (x_lo > x_hi) return;
  ValueAxis x_axis{normalize_format_code("General", data.date1904), auto_axis_scale(x_lo, x_hi, false)};
  ValueAxis y_axis{normalize_format_code(data.series.front().number_format, data.date1904),
                   auto_axis_scale(y_lo, y_hi, false)};
  Box plot = layout_plot_area(in.out, in.measure, in.region, x_axis, y_axis, std::nullopt, false,
                              in.chart.gridlines);
  if (!usable_plot(plot)) return;

  const K chart_kind = in.chart.kind;
  for (size_t si = 0; si < data.series.size(); ++si) {
    const SeriesData& s = data.series[si];
    std::vector<PixelPoint> px = xy_pixel_points(points[si], x_axis.scale, y_axis.scale, plot);
    if (chart_kind == K::Bubble) {
      double largest = 0;
      bool sized = s.bubble_sizes && !s.bubble_sizes->empty();
      if (sized) {
        for (double b : *s.bubble_sizes)
          if (!std::isnan(b)) largest = std::max(largest, b);
      } else {
        largest = 1;
      }
      // The limit applies before the sort, so it keeps the first points in data order, not the
      // biggest ones. Larger bubbles are then pushed ahead of smaller ones, and equal sizes keep
      // their order.
      std::vector<Bubble> bubbles = collect_bubbles(px, s.bubble_sizes, kMaxBubbles);
      std::stable_sort(bubbles.begin(), bubbles.end(),
                       [](const Bubble& a, const Bubble& b) { return larger_total(a.size, b.size); });
      Rgba fill{s.color.r, s.color.g, s.color.b, 192};
      float full = 0.12f * std::min(plot.w, plot.h);
      // GCC 12 sees the list's regrowth move the other alternatives of the
      // primitive variant and warns they may be uninitialised; they are not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
      for (const Bubble& b : bubbles) {
        // Area follows size, not radius: size 25 beside a largest of 100 gives half the full
        // radius. The division holds because a kept bubble has a size above 0, so `largest` is
        // above 0 too.
        float radius = std::max(float(std::sqrt(b.size / largest)) * full, 1.0f);
        in.out.push_back(CirclePrim{Stroke{kWhite, 0.75f}, b.centre.x, b.centre.y, radius, fill});
      }
#pragma GCC diagnostic pop
    } else {
      // Invalid points stay as empty entries, so the line code can see the gaps.
      std::vector<OptPoint> opt(px.size());
      for (size_t i = 0; i < px.size(); ++i)
        if (px[i].valid) opt[i] = Point{px[i].x, px[i].y};
      if (chart_kind == K::ScatterLines || s.kind == K::ScatterLines) {
        draw_series_line(in.out, opt, s.color, 2, s.smooth ? std::optional<Box>(plot) : std::nullopt);
        if (s.values.size() <= kMaxMarkedLineValues) draw_line_markers(in.out, opt, s.color);
      } else {
        draw_line_markers(in.out, opt, s.color);
      }
    }
    // The count includes gaps, and a series over it gets no labels at all. Labels show the y
    // value, in bubble charts too.
    if (in.chart.data_labels && s.values.size() <= kMaxLabelledValues) {
      for (size_t i = 0; i < px.size(); ++i) {
        if (!px[i].valid || !points[si][i].valid) continue;
        push_chart_text(in.out, px[i].x, px[i].y - 6,
                        format_tick_label(y_axis.format, points[si][i].y, std::nullopt), 9, kLabelGray,
                        HAlign::Center, VAlign::Bottom);
      }
    }
  }

  std::vector<std::string> texts;
  const AxisScale xs = x_axis.scale, ys = y_axis.scale;
  // Unit space is 0 to 1 over the axis range: on an axis from 0 to 50, 20 becomes 0.4.
  DataToUnit to_unit = [xs, ys](double x, double y) {
    return std::pair{(x - xs.min) / (xs.max - xs.min), (y - ys.min) / (ys.max - ys.min)};
  };
  UnitToChart to_chart = [plot](double u, double v) {
    return Point{float(plot.x + u * plot.w), float(plot.y + plot.h - v * plot.h)};
  };
  // A second pass puts trendlines after the shapes of every series; their texts gather in one
  // list, drawn together at the end.
  for (size_t si = 0; si < data.series.size(); ++si) {
    const SeriesData& s = data.series[si];
    if (s.trendlines.empty()) continue;
    std::vector<DataPoint> pts;
    for (const XyPoint& p : points[si])
      if (p.valid) pts.push_back({p.x, p.y});
    layout_trendlines(in.out, s.trendlines, pts, to_unit, to_chart, texts);
  }
  draw_trendline_texts(in.out, plot, texts, in.measure);
}

}  // namespace chart
