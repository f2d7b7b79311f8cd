/*
 * Reserves margins around a region for labels, draws those labels with gridlines and axis lines,
 * and returns the rectangle left for the data. layout_plot_area picks one of two layouts: vertical
 * has values going up and categories or a numeric axis below, horizontal has values along the
 * bottom and categories at the left. In both, texts are measured first because the margins depend
 * on them, and usable_plot must pass before the first primitive is appended. Ticks and axis lines
 * are placed with axis_fraction on the scale that produced them, so they stay aligned.
 */
#include "chart/plot_area.h"

#include <algorithm>
#include <cmath>

namespace chart {
namespace {

constexpr float kTickText = 9;
constexpr size_t kMaxMeasuredLabels = 2000;
constexpr Rgba kAxisLine = Rgba::hex(0xBFBFBF);

struct Tick {
  double value;
  std::string label;
};

std::vector<Tick> ticks_of(const ValueAxis& axis) {
  std::vector<Tick> ticks;
  for (double t : axis_tick_values(axis.scale))
    ticks.push_back({t, format_tick_label(axis.format, t, axis.scale.major)});
  return ticks;
}

float widest(TextMeasure measure, const std::vector<Tick>& ticks) {
  float w = 0;
  for (const Tick& t : ticks) w = std::max(w, measure_text(measure, t.label, kTickText));
  return w;
}

// Only the first 2000 labels are measured, which bounds the cost; a wider one further on does not
// influence the result.
float widest_labels(TextMeasure measure, const std::vector<std::string>& labels) {
  float w = 0;
  size_t n = std::min(labels.size(), kMaxMeasuredLabels);
  for (size_t i = 0; i < n; ++i) w = std::max(w, measure_text(measure, labels[i], kTickText));
  return w;
}

void line(PrimitiveList& out, float x0, float y0, float x1, float y1, Rgba color) {
  out.push_back(PolylinePrim{{{x0, y0}, {x1, y1}}, color, 0.75f, false});
}

// The axis line stands at zero when the scale contains it, otherwise at the minimum: 5 to 20 gives
// 5, and -20 to -5 gives -20.
double axis_line_value(const AxisScale& s) { return s.min <= 0 && 0 <= s.max ? 0 : s.min; }

bool scale_usable(const AxisScale& s) {
  double span = s.max - s.min;
  return span > 0 && std::isfinite(span);
}

// How many slots apart labels must be so that they do not collide: 50 needed in slots of 20 gives
// every third. A cap of 0 means no cap.
size_t label_interval(float needed, float slot, size_t cap) {
  double k = std::ceil(double(needed) / std::max(double(slot), 0.001));
  // Written as a negation so that NaN also becomes 1; an interval of 0 would keep the callers'
  // loops from advancing.
  if (!(k >= 1)) k = 1;
  if (cap > 0) k = std::min(k, double(cap));
  // Saturates before the cast could overflow, and half the range leaves the callers room to add
  // the interval to an index without wrapping.
  return k >= 1e18 ? SIZE_MAX / 2 : size_t(k);
}

Box vertical(PrimitiveList& out, TextMeasure measure, Box r, const CategoryAxis& categories,
             const ValueAxis& primary, const std::optional<ValueAxis>& secondary, bool gridlines) {
  std::vector<Tick> primary_ticks = ticks_of(primary);
  // The cap keeps very long tick labels from taking more than 40% of the width.
  float left = std::min(widest(measure, primary_ticks) + 6, 0.4f * r.w);
  std::vector<Tick> secondary_ticks;
  const ValueAxis* numeric = std::get_if<ValueAxis>(&categories);
  float right = 4;
  if (secondary) {
    secondary_ticks = ticks_of(*secondary);
    right = std::min(widest(measure, secondary_ticks) + 6, 0.3f * r.w);
  } else if (numeric) {
    std::string last = format_tick_label(numeric->format, numeric->scale.max, numeric->scale.major);
    // The last label is centred on the right end of the axis, so half of it hangs over.
    right = std::min(measure_text(measure, last, kTickText) / 2, 0.2f * r.w);
  }
  Box plot{r.x + left, r.y + 6.3f, r.w - left - right, r.h - 18.9f - 4};
  if (!usable_plot(plot)) return plot;
  float bottom = plot.y + plot.h;

  for (const Tick& t : primary_ticks) {
    // y grows downward, so the fraction is taken off the bottom edge.
    float Y = bottom - axis_fraction(primary.scale, t.value) * plot.h;
    if (gridlines) line(out, plot.x, Y, plot.x + plot.w, Y, kBorderGray);
    push_chart_text(out, plot.x - 4, Y, t.label, kTickText, kLabelGray, HAlign::Right, VAlign::Middle);
  }
  // This list is empty when there is no secondary axis, so the optional is only dereferenced when
  // set. These ticks get labels but no gridlines, as the primary ticks already supply them.
  for (const Tick& t : secondary_ticks) {
    float Y = bottom - axis_fraction(secondary->scale, t.value) * plot.h;
    push_chart_text(out, plot.x + plot.w + 4, Y, t.label, kTickText, kLabelGray, HAlign::Left,
                    VAlign::Middle);
  }
  // A scale with an empty or non-finite span has no usable zero position, so the line goes to the
  // bottom edge.
  float axis_y = scale_usable(primary.scale)
                     ? bottom - axis_fraction(primary.scale, axis_line_value(primary.scale)) * plot.h
                     : bottom;
  line(out, plot.x, axis_y, plot.x + plot.w, axis_y, kAxisLine);

  if (numeric) {
    std::vector<Tick> ticks = ticks_of(*numeric);
    float m = widest(measure, ticks) + 6;
    float slot = plot.w / float(std::max<size_t>(ticks.size(), 1));
    // Thinning uses the average room per tick, and the first tick is labelled in any case.
    size_t interval = label_interval(m, slot, 0);
    for (size_t i = 0; i < ticks.size(); i += interval) {
      float X = plot.x + axis_fraction(numeric->scale, ticks[i].value) * plot.w;
      push_chart_text(out, X, bottom + 3, ticks[i].label, kTickText, kLabelGray, HAlign::Center, VAlign::Top);
    }
    if (numeric->scale.min <= 0 && 0 <= numeric->scale.max) {
      float X = plot.x + axis_fraction(numeric->scale, 0) * plot.w;
      line(out, X, plot.y, X, bottom, kAxisLine);
    }
    return plot;
  }
  // The variant has just two alternatives and the numeric one returned above, so this get finds
  // the texts.
  const auto& labels = std::get<std::vector<std::string>>(categories);
  size_t n = labels.size();
  float slot = plot.w / float(std::max<size_t>(n, 1));
  float m = widest_labels(measure, labels) + 6;
  size_t interval = label_interval(m, slot, n);
  for (size_t i = 0; i < n; i += interval) {
    // A label may spread over all the slots up to the next one, less 2: an interval of 3 with
    // slots of 20 gives 58. Capping the interval at n keeps this room within the plot width.
    std::string text = fit_chart_text(measure, labels[i], kTickText, float(interval) * slot - 2);
    push_chart_text(out, plot.x + (float(i) + 0.5f) * slot, bottom + 3, text, kTickText, kLabelGray,
                    HAlign::Center, VAlign::Top);
  }
  return plot;
}

Box horizontal(PrimitiveList& out, TextMeasure measure, Box r, const CategoryAxis& categories,
               const ValueAxis& primary, bool gridlines) {
  const auto* labels = std::get_if<std::vector<std::string>>(&categories);
  // The labels' room is kept as measured and the column derived from it:
  // (widest + 6) - 6 rounds in float and drops the widest labels from a column
  // made for them.
  const float label_room = std::min(labels ? widest_labels(measure, *labels) : 0.0f, 0.35f * r.w - 6);
  const float column = label_room + 6;
  std::vector<Tick> ticks = ticks_of(primary);
  float overhang =
      ticks.empty() ? 0 : std::min(measure_text(measure, ticks.back().label, kTickText) / 2, 0.2f * r.w);
  // On the right, half of the last tick label plus 2 is kept free, since that label is centred on
  // its tick.
  Box plot{r.x + column, r.y + 2, r.w - column - (overhang + 2), r.h - 12.6f - 6};
  if (!usable_plot(plot)) return plot;
  float bottom = plot.y + plot.h;

  // Only the labels are thinned; the gridlines below are drawn for every tick.
  size_t k = label_interval(widest(measure, ticks) + 6, plot.w / float(std::max<size_t>(ticks.size(), 1)), 0);
  for (size_t j = 0; j < ticks.size(); ++j) {
    float X = plot.x + axis_fraction(primary.scale, ticks[j].value) * plot.w;
    if (gridlines) line(out, X, plot.y, X, bottom, kBorderGray);
    if (j % k == 0)
      push_chart_text(out, X, bottom + 3, ticks[j].label, kTickText, kLabelGray, HAlign::Center, VAlign::Top);
  }
  float axis_x = plot.x + axis_fraction(primary.scale, axis_line_value(primary.scale)) * plot.w;
  line(out, axis_x, plot.y, axis_x, bottom, kAxisLine);

  if (!labels) return plot;
  size_t n = labels->size();
  float band = plot.h / float(std::max<size_t>(n, 1));
  // A label needs 12.6 of height: bands of 5 give ceil(2.52), so every third category is labelled.
  size_t interval = label_interval(12.6f, band, n);
  for (size_t i = 0; i < n; i += interval) {
    std::string text = fit_chart_text(measure, (*labels)[i], kTickText, label_room);
    // Categories run from the bottom up, so the first one is next to the value axis labels.
    push_chart_text(out, plot.x - 4, bottom - (float(i) + 0.5f) * band, text, kTickText, kLabelGray,
                    HAlign::Right, VAlign::Middle);
  }
  return plot;
}

}  // namespace

Box layout_plot_area(PrimitiveList& out, TextMeasure measure, Box region, const CategoryAxis& categories,
                     const ValueAxis& primary, const std::optional<ValueAxis>& secondary,
                     bool horizontal_layout, bool gridlines) {
  // The horizontal layout has no place for a secondary axis, so that argument is dropped here.
  if (horizontal_layout) return horizontal(out, measure, region, categories, primary, gridlines);
  return vertical(out, measure, region, categories, primary, secondary, gridlines);
}

}  // namespace chart
