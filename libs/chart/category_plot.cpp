// Columns, bars, lines and areas over a list of categories, stacked or not,
// with an optional secondary value axis for combination charts.

#include <algorithm>
#include <cmath>
#include <map>

#include "chart/axis.h"
#include "chart/plot_area.h"
#include "chart/plots.h"
#include "chart/series_lines.h"
#include "chart/trend.h"

namespace chart {
namespace {

using K = model::ChartKind;

// Bounds the categories read from the data and also the slots after trendline forecasts are added.
constexpr size_t kMaxCategorySlots = 20'000;
// Above this count the whole chart goes without data labels, rather than labelling only some
// categories.
constexpr size_t kMaxLabelledCategories = 200;
// Applied to the upper and the lower edge of an area separately.
constexpr size_t kAreaEdgeLimit = 4000;

// The way a series is drawn and accumulated; several chart kinds share one mode, so code that must
// tell them apart looks at the plan's kind.
enum class Mode : uint8_t { Clustered, Stacked, Stacked100, Line, StackedLine, Area, StackedArea };

Mode mode_of(K kind) {
  switch (kind) {
    case K::ColumnStacked:
    case K::BarStacked:
      return Mode::Stacked;
    case K::ColumnStacked100:
    case K::BarStacked100:
      return Mode::Stacked100;
    case K::Line:
    case K::LineMarkers:
    case K::Scatter:
    case K::ScatterLines:
    case K::Radar:
    case K::Stock:
      return Mode::Line;
    case K::LineStacked:
      return Mode::StackedLine;
    case K::Area:
      return Mode::Area;
    case K::AreaStacked:
      return Mode::StackedArea;
    // Kinds not listed above, plain columns and bars among them, are drawn as clustered bars.
    default:
      return Mode::Clustered;
  }
}

bool is_bar(Mode m) { return m == Mode::Clustered || m == Mode::Stacked || m == Mode::Stacked100; }
bool is_line(Mode m) { return m == Mode::Line || m == Mode::StackedLine; }
bool is_area(Mode m) { return m == Mode::Area || m == Mode::StackedArea; }
bool is_stacking(Mode m) {
  return m == Mode::Stacked || m == Mode::Stacked100 || m == Mode::StackedLine || m == Mode::StackedArea;
}

// The extent of one series at one category, in axis values. When `present` is false there is
// nothing to draw and base and top mean nothing.
struct Segment {
  bool present = false;
  double base = 0;
  double top = 0;
};

// How one series is drawn; plans run parallel to data.series, so the same index serves both.
// `group` is assigned for bar modes only.
struct SeriesPlan {
  K kind;
  Mode mode;
  bool secondary;
  size_t group = 0;
  std::vector<Segment> segments;
};

// Series may be shorter than the category list; a position past the end reads as NaN, just like a
// blank.
double value_at(const SeriesData& s, size_t c) { return c < s.values.size() ? s.values[c] : std::nan(""); }

// The result is finite whatever comes in, so one overflowing sum cannot spoil the segments stacked
// on it.
double clamp_sum(double v) {
  if (!std::isfinite(v)) return 0;
  return std::clamp(v, -1e300, 1e300);
}

// Running sums per category. Bars pile negative values separately below zero; stacked lines and
// areas use `positive` alone for both signs.
struct Stack {
  std::vector<double> positive;
  std::vector<double> negative;
};

}  // namespace

void layout_category_plot(const PlotInput& in, bool horizontal) {
  const ChartSeriesData& data = in.data;
  if (data.series.empty()) return;
  size_t longest = 0;
  for (const SeriesData& s : data.series) longest = std::max(longest, s.values.size());
  const size_t drawn = std::min(std::max(data.categories.size(), longest), kMaxCategorySlots);
  if (drawn == 0) return;
  const bool labels_on = in.chart.data_labels && drawn <= kMaxLabelledCategories;

  // Modes and axes.
  bool any_primary =
      std::any_of(data.series.begin(), data.series.end(), [](auto& s) { return !s.secondary; });
  std::vector<SeriesPlan> plans;
  plans.reserve(data.series.size());
  for (const SeriesData& s : data.series) {
    K kind = in.chart.kind;
    // In a combination chart each series brings its own kind, and one that is itself marked as a
    // combination becomes a line. Elsewhere a series' own kind counts only if both it and the
    // chart's kind are upright category kinds.
    if (kind == K::Combo)
      kind = s.kind == K::Combo ? K::Line : s.kind;
    else if (s.own_kind && model::is_upright_category_kind(kind) && model::is_upright_category_kind(s.kind))
      kind = s.kind;
    // The secondary flag is dropped on horizontal charts and when no series is on the primary
    // axis, so the primary axis is never left without a series.
    plans.push_back({kind, mode_of(kind), s.secondary && any_primary && !horizontal, 0, {}});
  }

  // Totals of the 100% series per axis and category.
  std::vector<double> totals[2];
  for (size_t i = 0; i < plans.size(); ++i) {
    if (plans[i].mode != Mode::Stacked100) continue;
    auto& tot = totals[plans[i].secondary];
    if (tot.empty()) tot.assign(drawn, 0);
    for (size_t c = 0; c < drawn; ++c) {
      double v = value_at(data.series[i], c);
      // Magnitudes are summed, so values of opposite sign do not cancel: 30, -10 and 60 total 100
      // and become shares of 0.3, -0.1 and 0.6.
      if (!std::isnan(v)) tot[c] += std::fabs(v);
    }
  }

  // Segments, stacks keyed by (axis, mode).
  std::map<std::pair<bool, Mode>, Stack> stacks;
  for (size_t i = 0; i < plans.size(); ++i) {
    SeriesPlan& p = plans[i];
    const SeriesData& s = data.series[i];
    p.segments.resize(drawn);
    Stack* stack = nullptr;
    if (is_stacking(p.mode)) {
      // Map elements stay where they are when others are inserted, so the pointer holds. Having
      // the mode in the key keeps, say, stacked columns and stacked areas on one axis from piling
      // on each other.
      stack = &stacks[{p.secondary, p.mode}];
      if (stack->positive.empty()) stack->positive.assign(drawn, 0), stack->negative.assign(drawn, 0);
    }
    for (size_t c = 0; c < drawn; ++c) {
      double v = value_at(s, c);
      Segment& seg = p.segments[c];
      if (p.mode == Mode::StackedLine || p.mode == Mode::StackedArea) {
        // A blank adds nothing but the segment stays present, so a stacked line or area runs on at
        // the height of the sum below it.
        double add = std::isnan(v) ? 0 : v;
        seg = {true, stack->positive[c], clamp_sum(stack->positive[c] + add)};
        stack->positive[c] = seg.top;
      } else if (p.mode == Mode::Stacked || p.mode == Mode::Stacked100) {
        if (std::isnan(v)) continue;
        if (p.mode == Mode::Stacked100) {
          double total = totals[p.secondary][c];
          // A category whose values are all zero has no total to divide by and gets a share of
          // zero.
          v = total > 0 ? v / total : 0;
        }
        // With 3, -2 and 4 in one category the bars span 0 to 3, 0 to -2 and 3 to 7.
        double& sum = v >= 0 ? stack->positive[c] : stack->negative[c];
        seg = {true, sum, clamp_sum(sum + v)};
        sum = seg.top;
      } else if (!std::isnan(v)) {
        seg = {true, 0, v};
      }
    }
  }

  // Value axes.
  auto build_axis = [&](bool secondary) -> std::optional<ValueAxis> {
    bool any = false, include_zero = false, all100 = true;
    double lo = INFINITY, hi = -INFINITY;
    const SeriesData* first = nullptr;
    for (size_t i = 0; i < plans.size(); ++i) {
      const SeriesPlan& p = plans[i];
      if (p.secondary != secondary) continue;
      if (!first) first = &data.series[i];
      any = true;
      if (!is_line(p.mode)) include_zero = true;
      if (p.mode != Mode::Stacked100) all100 = false;
      for (const Segment& seg : p.segments) {
        if (!seg.present) continue;
        auto take = [&](double v) {
          if (std::isnan(v)) return;
          lo = std::min(lo, v);
          hi = std::max(hi, v);
        };
        take(seg.top);
        // The base matters for filled shapes only; taking it for stacked lines would stretch their
        // axis down to the sums beneath them.
        if (!is_line(p.mode)) take(seg.base);
      }
    }
    if (!any) return std::nullopt;
    // Nothing present on this axis leaves the bounds inverted, and the scale needs an ordered
    // pair.
    if (lo > hi) lo = hi = 0;
    ValueAxis axis;
    if (all100) {
      // Gives -1 to 1 for mixed signs, 0 to 1 without negative shares and -1 to 0 with negative
      // ones alone. The small tolerance keeps rounding noise from opening the other half.
      axis.scale.min = lo < -1e-9 ? -1 : 0;
      axis.scale.max = (lo >= -1e-9 || hi > 1e-9) ? 1 : 0;
      axis.scale.major = 0.2;
      axis.format = normalize_format_code("0%", data.date1904);
    } else {
      axis.scale = auto_axis_scale(lo, hi, include_zero);
      axis.format = normalize_format_code(first ? first->number_format : "General", data.date1904);
    }
    return axis;
  };
  std::optional<ValueAxis> primary = build_axis(false);
  std::optional<ValueAxis> secondary = build_axis(true);
  if (!primary) return;

  // Forecast room for trendlines.
  double forecast = 0;
  for (size_t i = 0; i < plans.size(); ++i) {
    if (!draws_trendlines(plans[i].kind)) continue;
    for (const TrendlineData& t : data.series[i].trendlines) {
      // A moving average does not ask for room beyond the data.
      if (std::holds_alternative<model::TrendKind::MovingAverage>(t.kind.form)) continue;
      forecast = std::max(forecast, trend_reach(t.forward));
    }
  }
  // Twelve categories and a reach of 2.5 make 15 slots. The minimum is taken in double, before the
  // cast, so a huge forecast cannot overflow the integer; `drawn` is within the same cap, so slots
  // is never below it.
  const size_t slots =
      size_t(std::min<double>(double(kMaxCategorySlots), double(drawn) + std::ceil(forecast)));

  // Slots added for a forecast keep an empty label.
  std::vector<std::string> slot_labels(slots);
  for (size_t i = 0; i < drawn; ++i)
    slot_labels[i] = i < data.categories.size() ? data.categories[i] : std::to_string(i + 1);

  Box plot = layout_plot_area(in.out, in.measure, in.region, slot_labels, *primary, secondary, horizontal,
                              in.chart.gridlines);
  if (!usable_plot(plot)) return;
  const float slot = (horizontal ? plot.h : plot.w) / float(slots);

  auto centre = [&](size_t i) {
    // Horizontal charts count categories upwards from the bottom edge, upright ones from the left.
    return horizontal ? plot.y + plot.h - (float(i) + 0.5f) * slot : plot.x + (float(i) + 0.5f) * slot;
  };
  auto axis_for = [&](const SeriesPlan& p) -> const ValueAxis& {
    return p.secondary && secondary ? *secondary : *primary;
  };
  auto coord = [&](const SeriesPlan& p, double v) {
    float f = axis_fraction(axis_for(p).scale, v);
    return horizontal ? plot.x + f * plot.w : plot.y + plot.h - f * plot.h;
  };

  // Bar groups.
  struct GroupKey {
    bool secondary;
    Mode mode;
    size_t series;
    auto operator<=>(const GroupKey&) const = default;
  };
  std::map<GroupKey, size_t> groups;
  for (size_t i = 0; i < plans.size(); ++i) {
    SeriesPlan& p = plans[i];
    if (!is_bar(p.mode)) continue;
    GroupKey key{p.secondary, p.mode, p.mode == Mode::Clustered ? i : SIZE_MAX};
    // The size is read before the insertion, so groups are numbered 0, 1, 2 in order of first
    // appearance, whatever the map's own order.
    auto [it, added] = groups.try_emplace(key, groups.size());
    p.group = it->second;
  }
  const float G = float(std::max<size_t>(groups.size(), 1));
  // One and a half bar widths stay free per slot: with a slot of 90 and three groups a bar is 20
  // wide, the groups fill 60 and 30 remain between neighbouring categories.
  const float bar = slot / (G + 1.5f);
  const float half = G * bar / 2;

  std::vector<AxisFormat> formats;
  formats.reserve(data.series.size());
  for (const SeriesData& s : data.series)
    formats.push_back(normalize_format_code(s.number_format, data.date1904));
  // Shows the series' own value, not the stacked sum. It indexes without a bounds check, so
  // callers test own_value_present first.
  auto label_text = [&](size_t i, size_t c) {
    return format_tick_label(formats[i], data.series[i].values[c], std::nullopt);
  };
  // Differs from Segment::present, which is true for blanks in stacked lines and areas; this keeps
  // those blanks unlabelled.
  auto own_value_present = [&](size_t i, size_t c) { return !std::isnan(value_at(data.series[i], c)); };

  // Pass 1: areas.
  std::vector<TextPrim> area_labels;
  for (size_t i = 0; i < plans.size(); ++i) {
    const SeriesPlan& p = plans[i];
    if (!is_area(p.mode)) continue;
    std::vector<Point> upper, lower;
    upper.reserve(drawn), lower.reserve(drawn);
    for (size_t c = 0; c < drawn; ++c) {
      const Segment& seg = p.segments[c];
      float a = centre(c);
      // A gap in an unstacked area drops to zero instead of splitting the polygon.
      float u = coord(p, seg.present ? seg.top : 0), l = coord(p, seg.present ? seg.base : 0);
      auto pt = [&](float along, float across) {
        return horizontal ? Point{across, along} : Point{along, across};
      };
      // A single category would give an area no width, so it is spread over 0.6 of the slot.
      if (drawn == 1) {
        upper.push_back(pt(a - 0.3f * slot, u)), upper.push_back(pt(a + 0.3f * slot, u));
        lower.push_back(pt(a - 0.3f * slot, l)), lower.push_back(pt(a + 0.3f * slot, l));
      } else {
        upper.push_back(pt(a, u)), lower.push_back(pt(a, l));
      }
      if (labels_on && seg.present && own_value_present(i, c)) {
        Point up = pt(a, u);
        area_labels.push_back(TextPrim{label_text(i, c), up.x, up.y - 5, 9, kLabelGray, 0, false,
                                       HAlign::Center, VAlign::Bottom});
      }
    }
    upper = reduce_points(upper, kAreaEdgeLimit);
    lower = reduce_points(lower, kAreaEdgeLimit);
    std::vector<Point> outline = std::move(upper);
    // The lower edge is appended backwards so the outline runs round the shape without crossing
    // itself.
    outline.insert(outline.end(), lower.rbegin(), lower.rend());
    if (outline.size() > 2)
      in.out.push_back(PolygonPrim{std::move(outline), std::nullopt, data.series[i].color});
  }
  for (TextPrim& t : area_labels) in.out.push_back(std::move(t));

  // Pass 2: bars.
  for (size_t i = 0; i < plans.size(); ++i) {
    const SeriesPlan& p = plans[i];
    if (!is_bar(p.mode)) continue;
    Rgba color = data.series[i].color;
    float g = float(p.group);
    for (size_t c = 0; c < drawn; ++c) {
      const Segment& seg = p.segments[c];
      if (!seg.present) continue;
      float a1 = coord(p, seg.base), a2 = coord(p, seg.top);
      float ctr = centre(c);
      if (horizontal)
        in.out.push_back(RectPrim{std::nullopt, std::min(a1, a2), ctr + half - (g + 1) * bar,
                                  std::fabs(a1 - a2), bar, 0, color});
      else
        in.out.push_back(RectPrim{std::nullopt, ctr - half + g * bar, std::min(a1, a2), bar,
                                  std::fabs(a1 - a2), 0, color});
      if (!labels_on || !own_value_present(i, c)) continue;
      double own = data.series[i].values[c];
      float across = horizontal ? ctr + half - (g + 0.5f) * bar : ctr - half + (g + 0.5f) * bar;
      TextPrim t{label_text(i, c), 0, 0, 9, kLabelGray, 0, false, HAlign::Center, VAlign::Middle};
      // Stacked bars have neighbours at both ends, so their label sits inside in a contrasting
      // colour; clustered ones get it beyond the end the value points to.
      if (p.mode != Mode::Clustered) {
        float along = (a1 + a2) / 2;
        t.color = contrast_text_color(color);
        t.x = horizontal ? along : across;
        t.y = horizontal ? across : along;
      } else if (!horizontal) {
        t.x = across;
        if (own >= 0)
          t.y = std::min(a1, a2) - 2, t.v_align = VAlign::Bottom;
        else
          t.y = std::max(a1, a2) + 2, t.v_align = VAlign::Top;
      } else {
        t.y = across;
        if (own >= 0)
          t.x = std::max(a1, a2) + 3, t.h_align = HAlign::Left;
        else
          t.x = std::min(a1, a2) - 3, t.h_align = HAlign::Right;
      }
      in.out.push_back(std::move(t));
    }
  }

  // Pass 3: lines.
  for (size_t i = 0; i < plans.size(); ++i) {
    const SeriesPlan& p = plans[i];
    if (!is_line(p.mode)) continue;
    const SeriesData& s = data.series[i];
    // Points left empty mark the gaps in the line.
    std::vector<OptPoint> pts(drawn);
    for (size_t c = 0; c < drawn; ++c) {
      const Segment& seg = p.segments[c];
      if (!seg.present) continue;
      float a = centre(c), v = coord(p, seg.top);
      pts[c] = horizontal ? Point{v, a} : Point{a, v};
    }
    draw_series_line(in.out, pts, s.color, 2.25f, s.smooth ? std::optional<Box>(plot) : std::nullopt);
    // Below three units per slot the markers are left out.
    if (p.kind == K::LineMarkers && slot >= 3) draw_line_markers(in.out, pts, s.color);
    if (!labels_on) continue;
    for (size_t c = 0; c < drawn; ++c) {
      if (!pts[c] || !own_value_present(i, c)) continue;
      push_chart_text(in.out, pts[c]->x, pts[c]->y - 5, label_text(i, c), 9, kLabelGray, HAlign::Center,
                      VAlign::Bottom);
    }
  }

  // Trendlines.
  std::vector<std::string> texts;
  for (size_t i = 0; i < plans.size(); ++i) {
    const SeriesData& s = data.series[i];
    if (s.trendlines.empty() || !draws_trendlines(plans[i].kind)) continue;
    std::vector<DataPoint> points;
    size_t n = std::min(drawn, s.values.size());
    for (size_t c = 0; c < n; ++c)
      if (!std::isnan(s.values[c])) points.push_back({double(c + 1), s.values[c]});
    const AxisScale sc = axis_for(plans[i]).scale;
    DataToUnit to_unit = [&, sc](double x, double y) {
      // Subtracting one half puts x on the slot centre, as `centre` does: the fourth of ten slots
      // has x = 4 and gives 0.35. Forecast values of x above `drawn` fall in the added slots.
      return std::pair{(x - 0.5) / double(slots), (y - sc.min) / (sc.max - sc.min)};
    };
    UnitToChart to_chart = [&](double u, double v) {
      // The unit pair is (category, value); horizontal charts swap the two so the category runs up
      // the plot.
      double pu = horizontal ? v : u, qv = horizontal ? u : v;
      return Point{float(plot.x + pu * plot.w), float(plot.y + plot.h - qv * plot.h)};
    };
    layout_trendlines(in.out, s.trendlines, points, to_unit, to_chart, texts);
  }
  // Texts are collected over all series and drawn last, in one call that sees them together.
  draw_trendline_texts(in.out, plot, texts, in.measure);
}

}  // namespace chart
