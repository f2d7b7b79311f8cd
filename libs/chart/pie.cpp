// Pie, doughnut and sunburst: the first series as a ring of wedges.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "chart/axis.h"
#include "chart/plots.h"

namespace chart {
namespace {

// Equal to the legend's cap on point entries, so slices and entries stop at the same point.
constexpr size_t kMaxSlices = 20'000;
constexpr size_t kMaxLabelledSlices = 200;
constexpr float kFullTurn = 2 * std::numbers::pi_v<float>;

struct PendingLabel {
  std::string text;
  float x, y;
  Rgba color;
};

std::string category_label(const ChartSeriesData& data, size_t i) {
  return i < data.categories.size() ? data.categories[i] : std::to_string(i + 1);
}

}  // namespace

void layout_pie_plot(const PlotInput& in) {
  using K = model::ChartKind;
  const ChartSeriesData& data = in.data;
  if (data.series.empty()) return;
  const SeriesData& s = data.series.front();
  const size_t n = std::min(s.values.size(), kMaxSlices);
  double total = 0;
  // Negative values count by magnitude and NaN adds nothing: 3 and -1 total 4 and take 75% and 25%
  // of the turn.
  for (size_t i = 0; i < n; ++i)
    if (!std::isnan(s.values[i])) total += std::fabs(s.values[i]);
  // Rejects an empty, all-zero or overflowing total before it is used as a divisor.
  if (!std::isfinite(total) || !(total > 0)) return;

  const K kind = in.chart.kind;
  const float hole = kind == K::Doughnut ? 0.5f : kind == K::Sunburst ? 0.2f : 0.0f;
  const Box& r = in.region;
  const float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
  const float R = std::min(r.w, r.h) * 0.5f * 0.92f;
  if (!(R >= 2)) return;
  const float inner = hole * R;
  // Labels sit midway across the ring, or at 65% of the radius when there is no hole.
  const float rho = inner > 0 ? (R + inner) / 2 : 0.65f * R;
  const float thickness = R - inner;
  const AxisFormat format = normalize_format_code(s.number_format, data.date1904);
  const AxisFormat percent = normalize_format_code("0%", data.date1904);
  const model::LabelParts& parts = in.chart.label_parts;
  const bool asked = in.chart.data_labels || parts.percent || parts.category || parts.series;
  const bool labels = n <= kMaxLabelledSlices && (kind == K::Sunburst || asked);

  // Labels wait until all wedges are in the list; painting follows list order, so a later wedge
  // would otherwise cover an earlier label.
  std::vector<PendingLabel> pending;
  float a = 0;
  for (size_t i = 0; i < n; ++i) {
    double v = std::isnan(s.values[i]) ? 0 : std::fabs(s.values[i]);
    float span = float(v / total) * kFullTurn;
    // A sliver is not drawn, but its angle still counts so that the following wedges keep their
    // places.
    if (span <= 0.0001f) {
      a += span;
      continue;
    }
    Rgba fill = point_color(data, i);
    in.out.push_back(
        WedgePrim{Stroke{kWhite, 1.5f}, cx, cy, R, inner, a, std::min(a + span, kFullTurn), fill});
    if (labels) {
      std::string text;
      if (kind == K::Sunburst) {
        text = category_label(data, i);
      } else {
        auto add = [&](const std::string& part) {
          if (!text.empty()) text += ", ";
          text += part;
        };
        if (parts.series && !s.name.empty()) add(s.name);
        if (parts.category) add(category_label(data, i));
        // The value keeps its sign here, while the percentage below comes from the magnitude.
        if (in.chart.data_labels)
          add(format_tick_label(format, std::isnan(s.values[i]) ? 0 : s.values[i], std::nullopt));
        if (parts.percent) add(format_tick_label(percent, v / total, std::nullopt));
      }
      float w = measure_text(in.measure, text, 9);
      float arc = span * rho;
      // A label needs an arc of at least its text size, 9, and must fit along the arc or across
      // the ring. With an arc of 25 and a thickness of 40, texts up to 40 wide are kept.
      if (!(arc < 9) && !(std::max(arc, thickness) < w)) {
        float m = a + span / 2;
        // Angles run clockwise from 12 o'clock and y grows downward, so x takes the sine and y
        // subtracts the cosine.
        pending.push_back(
            {std::move(text), cx + rho * std::sin(m), cy - rho * std::cos(m), contrast_text_color(fill)});
      }
    }
    a += span;
  }
  for (PendingLabel& l : pending)
    push_chart_text(in.out, l.x, l.y, l.text, 9, l.color, HAlign::Center, VAlign::Middle);
}

}  // namespace chart
