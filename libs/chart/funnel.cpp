// Funnel: the first series as centred horizontal bars, top to bottom.

#include <algorithm>
#include <cmath>

#include "chart/axis.h"
#include "chart/plots.h"

namespace chart {
namespace {

constexpr size_t kMaxFunnelBands = 20'000;
constexpr size_t kMaxMeasuredFunnelLabels = 2000;

}  // namespace

// A bar's width is its value's magnitude over the largest magnitude: 100 and -50 in a width of 200
// give bars of 200 and 100, the second inset by 50 on both sides.
void layout_funnel_plot(const PlotInput& in) {
  const ChartSeriesData& data = in.data;
  if (data.series.empty()) return;
  const SeriesData& s = data.series.front();
  const size_t n = std::min(std::max(data.categories.size(), s.values.size()), kMaxFunnelBands);
  if (n == 0) return;
  // A missing or NaN value reads as 0: it keeps its row but gets no bar.
  auto own = [&](size_t i) { return i < s.values.size() && !std::isnan(s.values[i]) ? s.values[i] : 0.0; };
  double vmax = 0;
  for (size_t i = 0; i < n; ++i) vmax = std::max(vmax, std::fabs(own(i)));
  // With nothing but zeros the division by vmax below would give NaN.
  if (!(vmax > 0)) return;
  auto label = [&](size_t i) {
    return i < data.categories.size() ? data.categories[i] : std::to_string(i + 1);
  };
  const Box& r = in.region;
  float widest = 0;
  // Measuring stops after 2000 labels to bound the work; a wider label further down is shortened
  // by fit_chart_text.
  for (size_t i = 0; i < std::min(n, kMaxMeasuredFunnelLabels); ++i)
    widest = std::max(widest, measure_text(in.measure, label(i), 9));
  // As measured, not (widest + 8) - 8, which rounds below the widest label.
  const float label_room = std::min(widest, 0.35f * r.w - 8);
  const float lw = label_room + 8;
  const float left = r.x + lw, w = r.w - lw;
  if (!std::isfinite(w) || w <= 4) return;
  const float band = r.h / float(n), bar_h = 0.85f * band;
  const AxisFormat format = normalize_format_code(s.number_format, data.date1904);
  for (size_t i = 0; i < n; ++i) {
    float bw = float(std::fabs(own(i)) / vmax) * w;
    float top = r.y + float(i) * band + (band - bar_h) / 2;
    float cy = top + bar_h / 2;
    if (bw > 0) in.out.push_back(RectPrim{std::nullopt, left + (w - bw) / 2, top, bw, bar_h, 0, s.color});
    // Rows lower than 8.1 units keep their bar but get neither value nor category text.
    if (!(band >= 8.1f)) continue;
    if (in.chart.data_labels) {
      std::string text = format_tick_label(format, own(i), std::nullopt);
      float m = measure_text(in.measure, text, 9) + 4;
      // Text wider than its bar runs out over the background, so it takes the label gray instead
      // of a colour picked against the fill.
      Rgba color = bw >= m ? contrast_text_color(s.color) : kLabelGray;
      push_chart_text(in.out, left + w / 2, cy, text, 9, color, HAlign::Center, VAlign::Middle);
    }
    push_chart_text(in.out, left - 6, cy, fit_chart_text(in.measure, label(i), 9, label_room), 9, kLabelGray,
                    HAlign::Right, VAlign::Middle);
  }
}

}  // namespace chart
