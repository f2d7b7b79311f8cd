#include "chart/axis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/ascii.h"
#include "core/text_space.h"
#include "core/value.h"
#include "numfmt/format_cache.h"
#include "numfmt/format_value.h"

namespace chart {
namespace {

constexpr double kTolerance = 1e-9;
constexpr size_t kMaxTickIntervals = 50;
constexpr size_t kMaxRenderedTick = 40;

// Round half away from zero into an integer, saturating; NaN gives 0.
int64_t round_saturating(double x) {
  if (std::isnan(x)) return 0;
  double r = std::round(x);
  if (r >= 9.2e18) return INT64_MAX;
  if (r <= -9.2e18) return INT64_MIN;
  return int64_t(r);
}

}  // namespace

double clamp_axis_value(double x) {
  if (!std::isfinite(x)) return 0;
  return std::clamp(x, -1e300, 1e300);
}

AxisScale auto_axis_scale(double a, double b, bool include_zero) {
  a = clamp_axis_value(a);
  b = clamp_axis_value(b);
  double lo = std::min(a, b);
  double hi = std::max(a, b);
  if (include_zero) {
    lo = std::min(lo, 0.0);
    hi = std::max(hi, 0.0);
  } else if (lo > 0 && (a == b || lo < 5 * hi / 6)) {
    lo = 0;
  } else if (hi < 0 && (lo == hi || hi > 5 * lo / 6)) {
    hi = 0;
  }
  if (lo == hi) return {0, 1, 0.2};
  double margin = (hi - lo) * 0.05;
  double top = hi > 0 ? hi + margin : hi;
  double bottom = lo < 0 ? lo - margin : lo;
  double span = top - bottom;
  if (!(span > 0) || !std::isfinite(span)) return {0, 1, 0.2};

  double p = std::floor(std::log10(0.125 * span));
  double candidates[12];
  int n = 0;
  // Counted by integer: a span near the smallest doubles gives p = -inf.
  for (int k = -1; k <= 2; ++k) {
    double base = std::pow(10.0, p + k);
    candidates[n++] = base;
    candidates[n++] = base + base;
    candidates[n++] = base * 5;
  }
  double unit = span;
  for (double s : candidates) {
    if (!(s > 0) || !std::isfinite(s)) continue;
    double intervals = std::ceil(top / s - kTolerance) - std::floor(bottom / s + kTolerance);
    if (intervals <= 8) {
      unit = s;
      break;
    }
  }
  double min_t = std::floor(bottom / unit + kTolerance) * unit;
  double max_t = std::ceil(top / unit - kTolerance) * unit;
  if (std::fabs(min_t) < kTolerance * unit) min_t = 0;
  if (std::fabs(max_t) < kTolerance * unit) max_t = 0;
  if (std::isfinite(min_t) && std::isfinite(max_t) && min_t < max_t) return {min_t, max_t, unit};
  return {bottom, top, span};
}

std::vector<double> axis_tick_values(const AxisScale& scale) {
  double span = scale.max - scale.min;
  if (!std::isfinite(span) || !(span > 0) || !(scale.major > 0) || !std::isfinite(scale.major))
    return {scale.min};
  int64_t n = round_saturating(span / scale.major);
  if (n < 2) n = 1;
  n = std::min<int64_t>(n, kMaxTickIntervals);
  std::vector<double> ticks;
  ticks.reserve(size_t(n) + 1);
  for (int64_t i = 0; i <= n; ++i) {
    double t = double(round_saturating((double(i) * scale.major + scale.min) / scale.major)) * scale.major;
    if (std::fabs(t) < scale.major * kTolerance) t = 0;
    ticks.push_back(t);
  }
  return ticks;
}

float axis_fraction(const AxisScale& scale, double x) {
  double span = scale.max - scale.min;
  if (!(span > 0) || !std::isfinite(span) || !std::isfinite(x)) return 0;
  return float(std::clamp((x - scale.min) / span, -0.5, 1.5));
}

AxisFormat normalize_format_code(std::string_view code, bool date1904) {
  code = core::trim_white_space(code);
  AxisFormat f;
  f.date1904 = date1904;
  if (code.empty() || (code.size() == 7 && core::ascii_iequals(code, "general"))) {
    f.is_general = true;
    f.format = numfmt::cached_format("General");
  } else {
    f.is_general = false;
    f.format = numfmt::cached_format(code);
  }
  return f;
}

std::string format_tick_label(const AxisFormat& format, double value, std::optional<double> major) {
  double v = clamp_axis_value(value);
  if (major && *major > 0 && std::fabs(v / *major) < kTolerance) v = 0;
  if (!format.is_general) {
    std::string text = numfmt::format_value(core::Value::number(v), format.format, format.date1904).text;
    if (text.size() > kMaxRenderedTick) {
      // Cut at a character boundary so the text stays valid UTF-8.
      size_t cut = 0, chars = 0;
      while (cut < text.size() && chars < kMaxRenderedTick) {
        ++cut;
        while (cut < text.size() && (uint8_t(text[cut]) & 0xC0) == 0x80) ++cut;
        ++chars;
      }
      text.resize(cut);
    }
    return text;
  }
  if (v == 0) return "0";
  if (major && *major > 0 && std::isfinite(*major) && std::fabs(v) >= 1e-9 && std::fabs(v) < 1e11) {
    int decimals = int(std::clamp(-std::floor(std::log10(*major)), 0.0, 10.0));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string_view digits(buf);
    while (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
    bool zero = std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0' || c == '.'; });
    return zero ? "0" : std::string(buf);
  }
  return core::number_to_text(v);
}

}  // namespace chart
