/*
 * Lays out box-and-whisker and stock price plots as primitives appended to `in.out`. Both layouts
 * take the value range of the series, scale one axis to it, have layout_plot_area return the plot
 * box, and map values into that box with a local `y`. For box plots, box_stats leaves the finite
 * values in `scratch`, and the layout reads them again to find outliers, so that has to happen
 * before the next series reuses the buffer. Input without series, or with nothing but NaN, adds no
 * primitives.
 */
#include "chart/box_stock.h"

#include <algorithm>
#include <cmath>

#include "chart/plot_area.h"
#include "chart/plots.h"

namespace chart {
namespace {

constexpr size_t kMaxOutliers = 5000;
constexpr size_t kMaxStockCategories = 20'000;
constexpr Rgba kStockInk = Rgba::hex(0x404040);

// The q-quantile of the first n values by selection; the values are
// reordered.
double quantile(std::vector<double>& v, double q) {
  // The vector must not be empty, because `n - 1` is unsigned and would wrap round; box_stats
  // returns before calling when nothing finite is left.
  size_t n = v.size();
  // The rank is fractional: for 1, 2, 3, 4 and q = 0.25 it is 0.75, so i = 0, lo = 1, hi = 2 and
  // the result is 1.75.
  double p = double(n - 1) * q;
  size_t i = size_t(std::floor(p));
  std::nth_element(v.begin(), v.begin() + ptrdiff_t(i), v.end());
  double lo = v[i];
  // After nth_element nothing behind position i is smaller than v[i], so the next value in order
  // is the minimum of that tail. At the last position there is no tail.
  double hi = i + 1 < n ? *std::min_element(v.begin() + ptrdiff_t(i) + 1, v.end()) : lo;
  return lo + (hi - lo) * (p - double(i));
}

void segment(PrimitiveList& out, float x0, float y0, float x1, float y1, Rgba color, float width) {
  out.push_back(PolylinePrim{{{x0, y0}, {x1, y1}}, color, width, false});
}

std::pair<double, double> value_range(const std::vector<SeriesData>& series) {
  // Starts inverted, so series without any number come back as lo > hi, which both layouts test
  // before building an axis.
  double lo = INFINITY, hi = -INFINITY;
  for (const SeriesData& s : series)
    for (double v : s.values)
      if (!std::isnan(v)) lo = std::min(lo, v), hi = std::max(hi, v);
  return {lo, hi};
}

}  // namespace

std::optional<BoxStats> box_stats(const std::vector<double>& values, std::vector<double>& scratch) {
  scratch.clear();
  double sum = 0;
  for (double v : values)
    if (std::isfinite(v)) scratch.push_back(v), sum += v;
  if (scratch.empty()) return std::nullopt;
  BoxStats st;
  st.mean = sum / double(scratch.size());
  if (!std::isfinite(st.mean)) {
    // The sum ran past the double range: add the values already divided.
    double scaled = 0;
    for (double v : scratch) scaled += v / double(scratch.size());
    st.mean = scaled;
  }
  // Selections in increasing rank keep each one within the part not yet fixed.
  st.q1 = quantile(scratch, 0.25);
  st.median = quantile(scratch, 0.5);
  st.q3 = quantile(scratch, 0.75);
  // For 1, 2, 3, 4 the quartiles are 1.75 and 3.25, the range is 1.5 and the fences are -0.5 and
  // 5.5.
  double iqr = st.q3 - st.q1;
  st.lower_fence = st.q1 - 1.5 * iqr;
  st.upper_fence = st.q3 + 1.5 * iqr;
  double low = INFINITY, high = -INFINITY;
  for (double v : scratch) {
    if (v >= st.lower_fence) low = std::min(low, v);
    if (v <= st.upper_fence) high = std::max(high, v);
  }
  // If no value passed the fence test, the whisker ends at the box edge.
  st.low = std::isfinite(low) ? low : st.q1;
  st.high = std::isfinite(high) ? high : st.q3;
  return st;
}

void layout_box_whisker_plot(const PlotInput& in) {
  const std::vector<SeriesData>& series = in.data.series;
  if (series.empty()) return;
  auto [lo, hi] = value_range(series);
  if (lo > hi) return;
  std::vector<std::string> names;
  names.reserve(series.size());
  for (const SeriesData& s : series) names.push_back(s.name);
  ValueAxis axis{normalize_format_code(series.front().number_format, in.data.date1904),
                 auto_axis_scale(lo, hi, false)};
  Box plot =
      layout_plot_area(in.out, in.measure, in.region, names, axis, std::nullopt, false, in.chart.gridlines);
  if (!usable_plot(plot)) return;
  const float slot = plot.w / float(series.size());
  const float b = std::min(0.4f * slot, 80.0f);
  // The axis fraction grows upwards while y grows downwards, hence the subtraction from the bottom
  // edge.
  auto y = [&](double v) { return plot.y + plot.h - axis_fraction(axis.scale, v) * plot.h; };
  std::vector<double> scratch;
  std::vector<double> outliers;
  for (size_t i = 0; i < series.size(); ++i) {
    const SeriesData& s = series[i];
    std::optional<BoxStats> st = box_stats(s.values, scratch);
    if (!st) continue;
    float cx = plot.x + (float(i) + 0.5f) * slot;
    segment(in.out, cx, y(st->high), cx, y(st->q3), s.color, 1.25f);
    segment(in.out, cx, y(st->q1), cx, y(st->low), s.color, 1.25f);
    segment(in.out, cx - b / 4, y(st->high), cx + b / 4, y(st->high), s.color, 1.25f);
    segment(in.out, cx - b / 4, y(st->low), cx + b / 4, y(st->low), s.color, 1.25f);
    // Equal quartiles would give a box of no height, so it is at least 0.5 high.
    in.out.push_back(
        RectPrim{std::nullopt, cx - b / 2, y(st->q3), b, std::max(y(st->q1) - y(st->q3), 0.5f), 0, s.color});
    segment(in.out, cx - b / 2, y(st->median), cx + b / 2, y(st->median), kWhite, 1.5f);
    float ym = y(st->mean);
    segment(in.out, cx - 3, ym - 3, cx + 3, ym + 3, kWhite, 1.25f);
    segment(in.out, cx - 3, ym + 3, cx + 3, ym - 3, kWhite, 1.25f);
    outliers.clear();
    for (double v : scratch)
      if (v < st->lower_fence || v > st->upper_fence) outliers.push_back(v);
    size_t shown = std::min(outliers.size(), kMaxOutliers);
    // Only the part that will be drawn is sorted; past the cap the smallest outliers are kept.
    std::partial_sort(outliers.begin(), outliers.begin() + ptrdiff_t(shown), outliers.end());
    for (size_t k = 0; k < shown; ++k)
      in.out.push_back(CirclePrim{Stroke{s.color, 1.0f}, cx, y(outliers[k]), 2.5f, std::nullopt});
  }
}

void layout_stock_plot(const PlotInput& in) {
  const std::vector<SeriesData>& series = in.data.series;
  if (series.empty()) return;
  size_t longest = 0;
  for (const SeriesData& s : series) longest = std::max(longest, s.values.size());
  const size_t m = std::min(std::max(in.data.categories.size(), longest), kMaxStockCategories);
  if (m == 0) return;
  auto [lo, hi] = value_range(series);
  if (lo > hi) return;
  std::vector<std::string> labels(m);
  for (size_t i = 0; i < m; ++i)
    labels[i] = i < in.data.categories.size() ? in.data.categories[i] : std::to_string(i + 1);
  ValueAxis axis{normalize_format_code(series.front().number_format, in.data.date1904),
                 auto_axis_scale(lo, hi, false)};
  Box plot =
      layout_plot_area(in.out, in.measure, in.region, labels, axis, std::nullopt, false, in.chart.gridlines);
  if (!usable_plot(plot)) return;

  const SeriesData* open = nullptr;
  const SeriesData* high = nullptr;
  const SeriesData* low = nullptr;
  const SeriesData* close = nullptr;
  // The number of series decides their roles, in the order open, high, low, close. Series past the
  // fourth get no role, though they still count towards the range and the number of categories.
  switch (std::min<size_t>(series.size(), 4)) {
    case 1:
      close = &series[0];
      break;
    case 2:
      high = &series[0], low = &series[1];
      break;
    case 3:
      high = &series[0], low = &series[1], close = &series[2];
      break;
    default:
      open = &series[0], high = &series[1], low = &series[2], close = &series[3];
      break;
  }
  auto at = [](const SeriesData* s, size_t k) -> std::optional<double> {
    if (!s || k >= s->values.size() || std::isnan(s->values[k])) return std::nullopt;
    return s->values[k];
  };
  const float slot = plot.w / float(m);
  const float body = std::max(0.5f * slot, 1.0f), tick = std::max(0.25f * slot, 1.0f);
  auto y = [&](double v) { return plot.y + plot.h - axis_fraction(axis.scale, v) * plot.h; };
  for (size_t k = 0; k < m; ++k) {
    float x = plot.x + (float(k) + 0.5f) * slot;
    auto h = at(high, k), l = at(low, k), c = at(close, k), o = at(open, k);
    // The range line needs both ends, and it is drawn even where the close is missing.
    if (h && l) segment(in.out, x, y(*h), x, y(*l), kStockInk, 1.25f);
    if (!c) continue;
    if (o) {
      float yo = y(*o), yc = y(*c);
      // The body is white when the close is at or above the open and dark when it fell; equal
      // prices still leave a sliver 0.75 high.
      in.out.push_back(RectPrim{Stroke{kStockInk, 1.0f}, x - body / 2, std::min(yo, yc), body,
                                std::max(std::fabs(yo - yc), 0.75f), 0, *o <= *c ? kWhite : kStockInk});
    } else if (high) {
      segment(in.out, x, y(*c), x + tick, y(*c), kStockInk, 1.25f);
    } else {
      // With a lone close series there is no range line to attach a tick to, so each price becomes
      // a dot.
      in.out.push_back(CirclePrim{std::nullopt, x, y(*c), 2.5f, kStockInk});
    }
  }
}

}  // namespace chart
