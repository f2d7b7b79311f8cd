/*
 * Reads a sparkline's numbers the way chart series are read and lays them out as primitives inside
 * one cell. The geometry first finds the finite range, then insets the cell by a small padding and
 * takes one of two paths: a line scaled from lowest to highest value, or columns standing on a
 * zero base. Both paths skip missing values but keep their slots, so later points don't shift.
 */
#include "chart/sparkline.h"

#include <algorithm>
#include <cmath>

#include "chart/layout.h"
#include "chart/series_data.h"

namespace chart {
namespace {

constexpr size_t kMaxSparkValues = 100'000;
constexpr size_t kThinAbove = 4000;
constexpr float kMaxSparkSize = 1e6f;
constexpr Rgba kNegativeFill = Rgba::hex(0xD64F45);

}  // namespace

std::vector<double> sparkline_values(const model::Workbook& wb, size_t sheet, std::string_view source,
                                     size_t cap) {
  return series_ref_numbers(wb, sheet, source, cap);
}

PrimitiveList sparkline_geometry(model::SparklineKind kind, const std::vector<double>& all_values, Rgba color,
                                 bool markers, float width, float height) {
  PrimitiveList out;
  if (!std::isfinite(width) || !std::isfinite(height) || width < 1 || height < 1 || width > kMaxSparkSize ||
      height > kMaxSparkSize)
    return out;
  const size_t n = std::min(all_values.size(), kMaxSparkValues);
  double lo = INFINITY, hi = -INFINITY;
  // Clamping to 1e300 keeps hi - lo finite; two values near the limits of double would otherwise
  // overflow the span.
  auto value = [&](size_t i) {
    double v = all_values[i];
    return std::isfinite(v) ? std::clamp(v, -1e300, 1e300) : NAN;
  };
  for (size_t i = 0; i < n; ++i) {
    double v = value(i);
    if (!std::isnan(v)) lo = std::min(lo, v), hi = std::max(hi, v);
  }
  // lo and hi start crossed, so they are still crossed when no value was finite.
  if (n == 0 || lo > hi) return out;

  const float p = std::clamp(0.1f * height, 0.5f, 2.0f);
  const float W = std::max(width - 2 * p, 0.5f), H = std::max(height - 2 * p, 0.5f);
  const float B = p + H;
  const float s = W / float(n);
  const float c = 0.8f * s;
  const float r = std::clamp(0.08f * height, 1.0f, 3.0f);

  if (kind == model::SparklineKind::Line) {
    const double span = hi - lo;
    auto point = [&](size_t i) {
      float x = n == 1 ? p + W / 2 : p + float(double(i) / double(n - 1)) * W;
      // A flat series has no span to divide by and runs along the middle.
      float f = span > 0 ? float((value(i) - lo) / span) : 0.5f;
      return Point{x, B - f * H};
    };
    std::vector<Point> run;
    auto flush = [&] {
      if (run.size() >= 2) {
        if (run.size() > kThinAbove) {
          // A run of 5,000 points gives k = 3 and keeps 1,667 of them.
          size_t k = run.size() / 2000 + 1;
          size_t kept = 0;
          for (size_t j = 0; j < run.size(); j += k) run[kept++] = run[j];
          run.resize(kept);
        }
        out.push_back(PolylinePrim{std::move(run), color, 1.25f, false});
      }
      run.clear();
    };
    for (size_t i = 0; i < n; ++i) {
      if (std::isnan(value(i))) {
        flush();
        continue;
      }
      run.push_back(point(i));
    }
    flush();
    // A single value makes no polyline, so it gets its dot even without markers.
    if (markers || n == 1) {
      size_t k2 = std::max<size_t>(n / 500, 1);
      for (size_t i = 0; i < n; i = i == 0 ? k2 : i + k2) {
        if (std::isnan(value(i))) continue;
        Point q = point(i);
        out.push_back(CirclePrim{std::nullopt, q.x, q.y, r, color});
      }
    }
  } else {
    const bool win_loss = kind == model::SparklineKind::WinLoss;
    // The range is widened to include zero. Values 4 and -1 span 5, which puts the base a fifth of
    // H above the bottom; win/loss has it halfway up.
    double lo2 = win_loss ? -1 : std::min(lo, 0.0), hi2 = win_loss ? 1 : std::max(hi, 0.0);
    const double span = hi2 - lo2;
    auto y_of = [&](double v) { return span > 0 ? B - float((v - lo2) / span) * H : B; };
    const float base = y_of(0);
    const float cw = std::max(c, 0.25f);
    for (size_t i = 0; i < n; ++i) {
      double v = value(i);
      if (std::isnan(v)) continue;
      if (win_loss) {
        if (v == 0) continue;
        v = v > 0 ? 1 : -1;
      }
      float yv = y_of(v);
      // The minimum height of 0.5 leaves a visible sliver for a zero or tiny value.
      out.push_back(RectPrim{std::nullopt, p + float(i) * s + (s - cw) / 2, std::min(yv, base), cw,
                             std::max(std::fabs(yv - base), 0.5f), 0, v < 0 ? kNegativeFill : color});
    }
  }
  finish_primitives(out, width, height);
  return out;
}

}  // namespace chart
