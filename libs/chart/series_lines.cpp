/*
 * Turns a series' points into drawing primitives whose number stays bounded however long the
 * series is. A line is cut into runs at its absent points; each run is thinned column by column
 * and, when a clamp box is given, resampled as a spline inside it. Markers and trendline texts are
 * separate passes that append to the same list, so the order of the calls decides the order of the
 * primitives.
 */
#include "chart/series_lines.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <unordered_set>

namespace chart {
namespace {

constexpr size_t kLinePointLimit = 2000;
constexpr size_t kSmoothBudget = 4000;
constexpr size_t kMaxSubdivisions = 100;
constexpr size_t kMaxMarkerCells = 5000;
constexpr float kMarkerRadius = 3.5f;
constexpr float kTrendTextPitch = 11.7f;

// Truncation goes toward zero, so 7.9 gives cell 3 while everything strictly between -2 and 2
// shares cell 0. The range checks come first because casting an out-of-range float to int32_t is
// undefined.
int32_t cell_coordinate(float v) {
  if (std::isnan(v)) return 0;
  float t = std::trunc(v / 2);
  if (t >= 2147483647.0f) return INT32_MAX;
  if (t <= -2147483648.0f) return INT32_MIN;
  return int32_t(t);
}

double column_of(float x) { return std::floor(double(x)); }

void push_run(PrimitiveList& out, const std::vector<Point>& run, Rgba color, float width,
              const std::optional<Box>& clamp) {
  std::vector<Point> pts = reduce_points(run, kLinePointLimit);
  size_t t = pts.size();
  if (!clamp || t <= 2) {
    if (t >= 2) out.push_back(PolylinePrim{std::move(pts), color, width, false});
    return;
  }
  // Shorter runs get more steps: 100 points give k = 40, while 20 points would give 200 and stop
  // at 100. Thinning can still leave more than 4,000 points, and then k = 1 adds none between
  // them.
  size_t k = t <= kSmoothBudget ? std::min(kSmoothBudget / t, kMaxSubdivisions) : 1;
  k = std::max<size_t>(k, 1);
  auto clamped = [&](Point p) {
    return Point{std::clamp(p.x, clamp->x, clamp->x + clamp->w),
                 std::clamp(p.y, clamp->y, clamp->y + clamp->h)};
  };
  std::vector<Point> curve;
  curve.reserve((t - 1) * k + 1);
  for (size_t j = 0; j + 1 < t; ++j) {
    Point p0 = pts[j == 0 ? 0 : j - 1], p1 = pts[j], p2 = pts[j + 1], p3 = pts[std::min(j + 2, t - 1)];
    for (size_t i = 0; i < k; ++i) {
      float s = float(i) / float(k), s2 = s * s, s3 = s2 * s;
      auto spline = [&](float a, float b, float c, float d) {
        return 0.5f *
               (2 * b + (c - a) * s + (2 * a - 5 * b + 4 * c - d) * s2 + (-a + 3 * b - 3 * c + d) * s3);
      };
      curve.push_back(clamped({spline(p0.x, p1.x, p2.x, p3.x), spline(p0.y, p1.y, p2.y, p3.y)}));
    }
  }
  // s stops short of 1 in every segment, so the end point is added here.
  curve.push_back(clamped(pts.back()));
  out.push_back(PolylinePrim{std::move(curve), color, width, false});
}

}  // namespace

std::vector<Point> reduce_points(const std::vector<Point>& points, size_t max) {
  if (points.size() <= max) return points;
  std::vector<Point> out;
  out.reserve(std::min(points.size(), 4 * max + 4));
  size_t i = 0;
  const size_t n = points.size();
  while (i < n) {
    double col = column_of(points[i].x);
    size_t first = i, lowest = i, highest = i, last = i;
    for (++i; i < n && column_of(points[i].x) == col; ++i) {
      if (points[i].y < points[lowest].y) lowest = i;
      if (points[i].y > points[highest].y) highest = i;
      last = i;
    }
    // Sorting the indices restores input order and puts equal picks side by side to be dropped: a
    // one-point column yields one point, not four.
    size_t picks[4] = {first, lowest, highest, last};
    std::sort(picks, picks + 4);
    for (size_t k = 0; k < 4; ++k)
      if (k == 0 || picks[k] != picks[k - 1]) out.push_back(points[picks[k]]);
  }
  if (out.size() > 4 * max) {
    // With max = 2000 and 10,000 picks the stride is 3, which keeps 3,334 points. The end point is
    // put back when the stride misses it, so the line keeps its full length.
    size_t stride = out.size() / (2 * max) + 1;
    Point last = out.back();
    size_t kept = 0;
    for (size_t j = 0; j < out.size(); j += stride) out[kept++] = out[j];
    out.resize(kept);
    if (out.back().x != last.x || out.back().y != last.y) out.push_back(last);
  }
  return out;
}

void draw_series_line(PrimitiveList& out, const std::vector<OptPoint>& points, Rgba color, float width,
                      std::optional<Box> smooth_clamp) {
  std::vector<Point> run;
  for (const OptPoint& p : points) {
    if (p) {
      run.push_back(*p);
      continue;
    }
    if (run.size() >= 2) push_run(out, run, color, width, smooth_clamp);
    run.clear();
  }
  if (run.size() >= 2) push_run(out, run, color, width, smooth_clamp);
}

void draw_line_markers(PrimitiveList& out, const std::vector<OptPoint>& points, Rgba color) {
  std::unordered_set<uint64_t> used;
  for (const OptPoint& p : points) {
    if (!p) continue;
    // The uint32_t casts keep a negative y from spreading its sign bits over the x half of the
    // key.
    uint64_t key = (uint64_t(uint32_t(cell_coordinate(p->x))) << 32) | uint32_t(cell_coordinate(p->y));
    if (used.count(key)) continue;
    if (used.size() >= kMaxMarkerCells) break;
    used.insert(key);
    out.push_back(CirclePrim{Stroke{kWhite, 0.75f}, p->x, p->y, kMarkerRadius, color});
  }
}

void draw_trendline_texts(PrimitiveList& out, const Box& plot, const std::vector<std::string>& texts,
                          TextMeasure measure) {
  for (size_t i = 0; i < texts.size(); ++i) {
    float y = plot.y + 4 + float(i) * kTrendTextPitch;
    // A plot 30 high takes two texts, at 4 and 15.7 from its top; a third would reach 39.1.
    if (y + kTrendTextPitch > plot.y + plot.h) break;
    std::string fitted = fit_chart_text(measure, texts[i], 9, plot.w - 8);
    push_chart_text(out, plot.x + plot.w - 4, y, fitted, 9, kLabelGray, HAlign::Right, VAlign::Top);
  }
}

}  // namespace chart
