/*
 * Derives bars from the first series and lays them out as a histogram or a waterfall.
 * histogram_bins and waterfall_steps do the arithmetic without drawing; the two layout functions
 * then build a value axis that covers the result, get the plot box from layout_plot_area and
 * append primitives to in.out. Slots are the plot width divided by the number of bars, so labels
 * and bars must match one to one.
 */
#include "chart/histogram_waterfall.h"

#include <algorithm>
#include <cmath>

#include "chart/plot_area.h"
#include "chart/plots.h"
#include "core/unicode_text.h"

namespace chart {
namespace {

constexpr size_t kMaxBins = 100;
constexpr size_t kMaxWaterfallCategories = 20'000;
constexpr size_t kMaxConnectedBars = 500;
constexpr size_t kMaxLabelledBars = 200;
constexpr Rgba kIncreaseFill = Rgba::hex(0x3E9B5F);
constexpr Rgba kDecreaseFill = Rgba::hex(0xD64F45);
constexpr Rgba kConnector = Rgba::hex(0xBFBFBF);

// Keeps the running total finite: two totals within 1e300 can be subtracted without overflow, and
// a sum that is not finite becomes 0.
double clamp_total(double v) {
  if (!std::isfinite(v)) return 0;
  return std::clamp(v, -1e300, 1e300);
}

}  // namespace

// The first pass finds the finite minimum, maximum and count, the second fills the bins. For 0, 2,
// 3, 4 there are ceil(sqrt(4)) = 2 bins of width 2 with upper edges 2 and 4, and both counts are
// 2.
HistogramBins histogram_bins(const std::vector<double>& values) {
  HistogramBins bins;
  double lo = INFINITY, hi = -INFINITY;
  size_t n = 0;
  for (double v : values) {
    if (!std::isfinite(v)) continue;
    lo = std::min(lo, v), hi = std::max(hi, v);
    ++n;
  }
  if (n == 0) return bins;
  double range = hi - lo;
  bool usable = range > 0 && std::isfinite(range);
  // Equal values have range 0 and share one bin; from 10,000 values on the count stays at 100.
  size_t c = usable ? std::clamp<size_t>(size_t(std::ceil(std::sqrt(double(n)))), 1, kMaxBins) : 1;
  // A range too wide for a double (from -1e308 to 1e308) gets one bin of
  // width 1 like a single value, so no edge or label is computed from infinity.
  double width = usable ? range / double(c) : 1;
  bins.min = lo;
  bins.width = width;
  bins.upper.resize(c);
  for (size_t j = 0; j + 1 < c; ++j) bins.upper[j] = lo + double(j + 1) * width;
  // Taken from the maximum itself, because lo + c * width may round to just below it and leave the
  // largest value past the last edge.
  bins.upper[c - 1] = std::max(hi, lo + double(c - 1) * width);
  bins.counts.assign(c, 0);
  for (double v : values) {
    if (!std::isfinite(v)) continue;
    // Finds the first edge not below v, so a value equal to an edge goes into the bin that ends
    // there.
    size_t idx = size_t(std::lower_bound(bins.upper.begin(), bins.upper.end(), v) - bins.upper.begin());
    ++bins.counts[std::min(idx, c - 1)];
  }
  return bins;
}

// A lower edge uses the same expression as the previous upper edge in histogram_bins, so
// neighbouring labels agree. The first bracket is closed because that bin holds the minimum: edges
// 0, 2 and 4 read [0, 2] and (2, 4].
std::vector<std::string> histogram_bin_labels(size_t count, double min, double width,
                                              const std::vector<double>& upper, const AxisFormat& format) {
  std::vector<std::string> labels;
  labels.reserve(count);
  double step = width / 10;
  for (size_t i = 0; i < count; ++i) {
    std::string t = i == 0 ? "[" : "(";
    t += format_tick_label(format, min + double(i) * width, step);
    t += ", ";
    t += format_tick_label(format, i < upper.size() ? upper[i] : min + double(i + 1) * width, step);
    t += "]";
    labels.push_back(std::move(t));
  }
  return labels;
}

// Values 10 and -3 for A and B give bars from 0 to 10, from 10 to 7, and an appended Total from 0
// to 7.
WaterfallSteps waterfall_steps(const std::vector<std::string>& categories,
                               const std::vector<double>& values) {
  WaterfallSteps steps;
  size_t n = std::min(std::max(categories.size(), values.size()), kMaxWaterfallCategories);
  if (n == 0) return steps;
  steps.labels.reserve(n + 1);
  for (size_t i = 0; i < n; ++i)
    steps.labels.push_back(i < categories.size() ? categories[i] : std::to_string(i + 1));
  auto value = [&](size_t i) { return i < values.size() && !std::isnan(values[i]) ? values[i] : 0.0; };
  bool last_is_total =
      core::LowercaseText(steps.labels.back()).view().find("total") != std::string_view::npos;
  if (!last_is_total) steps.labels.push_back("Total");
  size_t m = steps.labels.size();
  double t = 0;
  for (size_t i = 0; i < m; ++i) {
    if (i == m - 1) {
      // A nonzero value given for the total category replaces the running sum; 0, NaN or a missing
      // value keeps it. An appended Total has no value of its own, so none is looked up.
      if (last_is_total && value(i) != 0) t = value(i);
      steps.bars.push_back({0, t, WaterfallKind::Total});
      continue;
    }
    double v = value(i);
    double end = clamp_total(t + v);
    steps.bars.push_back({t, end, v >= 0 ? WaterfallKind::Increase : WaterfallKind::Decrease});
    t = end;
  }
  return steps;
}

void layout_histogram_plot(const PlotInput& in) {
  if (in.data.series.empty()) return;
  const SeriesData& s = in.data.series.front();
  HistogramBins bins = histogram_bins(s.values);
  if (bins.counts.empty()) return;
  const size_t c = bins.counts.size();
  AxisFormat format = normalize_format_code(s.number_format, in.data.date1904);
  std::vector<std::string> labels = histogram_bin_labels(c, bins.min, bins.width, bins.upper, format);
  uint64_t largest = *std::max_element(bins.counts.begin(), bins.counts.end());
  // This axis counts values, so it starts at 0 in General format; the series' own format is used
  // for the bin edges.
  ValueAxis axis{normalize_format_code("General", in.data.date1904),
                 auto_axis_scale(0, double(largest), true)};
  Box plot =
      layout_plot_area(in.out, in.measure, in.region, labels, axis, std::nullopt, false, in.chart.gridlines);
  if (!usable_plot(plot)) return;
  float slot = plot.w / float(c);
  float bottom = plot.y + plot.h;
  for (size_t i = 0; i < c; ++i) {
    float x = plot.x + float(i) * slot;
    float top = bottom - axis_fraction(axis.scale, double(bins.counts[i])) * plot.h;
    // Bars fill their whole slot, so the white outline is what separates neighbours.
    in.out.push_back(RectPrim{Stroke{kWhite, 0.75f}, x, top, slot, bottom - top, 0, s.color});
    if (in.chart.data_labels)
      push_chart_text(in.out, x + slot / 2, top - 2, std::to_string(bins.counts[i]), 9, kLabelGray,
                      HAlign::Center, VAlign::Bottom);
  }
}

void layout_waterfall_plot(const PlotInput& in) {
  if (in.data.series.empty()) return;
  const SeriesData& s = in.data.series.front();
  WaterfallSteps steps = waterfall_steps(in.data.categories, s.values);
  if (steps.bars.empty()) return;
  double lo = INFINITY, hi = -INFINITY;
  // The first bar starts at 0, so the range includes the zero level.
  for (const WaterfallBar& b : steps.bars)
    lo = std::min({lo, b.start, b.end}), hi = std::max({hi, b.start, b.end});
  ValueAxis axis{normalize_format_code(s.number_format, in.data.date1904), auto_axis_scale(lo, hi, true)};
  Box plot = layout_plot_area(in.out, in.measure, in.region, steps.labels, axis, std::nullopt, false,
                              in.chart.gridlines);
  if (!usable_plot(plot)) return;
  const size_t m = steps.bars.size();
  const float slot = plot.w / float(m), bar = slot / 1.5f;
  auto y_of = [&](double v) { return plot.y + plot.h - axis_fraction(axis.scale, v) * plot.h; };
  for (size_t i = 0; i < m; ++i) {
    const WaterfallBar& b = steps.bars[i];
    // A bar takes two thirds of its slot: a slot of 30 holds a bar of 20 with 5 free on either
    // side.
    float x = plot.x + (float(i) + 0.5f) * slot - bar / 2;
    float y0 = y_of(b.start), y1 = y_of(b.end);
    float top = std::min(y0, y1);
    Rgba fill = b.kind == WaterfallKind::Increase   ? kIncreaseFill
                : b.kind == WaterfallKind::Decrease ? kDecreaseFill
                                                    : s.color;
    // A step of 0 has no height and would be dropped by finish_primitives, so at least half a unit
    // is drawn.
    in.out.push_back(RectPrim{std::nullopt, x, top, bar, std::max(std::fabs(y0 - y1), 0.5f), 0, fill});
    // Runs level at this bar's end value to the left edge of the next bar, which lies one slot on
    // from x.
    if (m <= kMaxConnectedBars && i + 1 < m)
      in.out.push_back(PolylinePrim{{{x + bar, y1}, {x + slot, y1}}, kConnector, 0.75f, true});
    if (m <= kMaxLabelledBars && in.chart.data_labels) {
      // A step shows its signed change and a total its level: from 10 to 7 reads -3.
      double shown = b.kind == WaterfallKind::Total ? b.end : b.end - b.start;
      push_chart_text(in.out, x + bar / 2, top - 2, format_tick_label(axis.format, shown, std::nullopt), 9,
                      kLabelGray, HAlign::Center, VAlign::Bottom);
    }
  }
}

}  // namespace chart
