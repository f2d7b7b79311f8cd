/*
 * Builds the display list from the outside in. layout_chart adds the background, then the title
 * and the legend each take their space from the free box, and layout_plot hands the remainder to
 * the plot function for the chart's kind. They all append to one list, whose order is kept.
 * finish_primitives runs last, because it is the step that drops non-finite shapes and clips the
 * others to the chart's size.
 */
#include "chart/layout.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "chart/legend.h"
#include "chart/plots.h"
#include "core/text_space.h"
#include "model/theme.h"

namespace chart {
namespace {

constexpr float kMaxSize = 1e7f;
constexpr size_t kMaxCategories = 100'000;
constexpr size_t kMaxPaletteColors = 100'000;
constexpr size_t kMaxFitPrefix = 400;
constexpr float kAxisTitleSize = 10;
constexpr float kAxisTitleBand = 16;
constexpr float kMaxStrokeWidth = 50;
constexpr float kVerticalText = -std::numbers::pi_v<float> / 2;
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

// Bands are subtracted from a box without checks, so its size can turn negative; this test catches
// that before the box is used, along with NaN and infinity.
bool usable_region(const Box& b) { return std::isfinite(b.w) && std::isfinite(b.h) && b.w > 4 && b.h > 4; }

std::string title_text(const model::Chart& chart, const ChartSeriesData& data) {
  // A title that is set but blank gives the empty text and so no title, without falling back to
  // the series' name.
  if (chart.title) return std::string(core::trim_white_space(*chart.title));
  if (data.series.size() == 1) return data.series.front().name;
  return {};
}

// Byte offsets where the first `limit` characters of UTF-8 text end.
std::vector<size_t> char_ends(std::string_view text, size_t limit) {
  std::vector<size_t> ends;
  size_t i = 0;
  while (i < text.size() && ends.size() < limit) {
    // Steps over the lead byte, then over the continuation bytes (10xxxxxx), so a cut never splits
    // a character: "é!" takes the bytes C3 A9 21 and gives the ends 2 and 3.
    ++i;
    while (i < text.size() && (uint8_t(text[i]) & 0xC0) == 0x80) ++i;
    ends.push_back(i);
  }
  return ends;
}

// A title of the chart or of an axis, which a person can select on its own.
void part_text(PrimitiveList& out, ChartTextPart part, float x, float y, std::string text, float size,
               float angle, VAlign v_align) {
  if (text.empty()) return;
  out.push_back(TextPrim{.text = std::move(text),
                         .x = x,
                         .y = y,
                         .size = size,
                         .color = kLabelGray,
                         .angle = angle,
                         .h_align = HAlign::Center,
                         .v_align = v_align,
                         .part = part});
}

// Lays out the axis titles and returns the plot region left for the axes.
Box layout_axis_titles(PrimitiveList& out, const model::Chart& chart, const ChartSeriesData& data, Box r,
                       TextMeasure measure) {
  // The secondary title is shown only when some series uses the secondary axis; otherwise it takes
  // no band.
  bool any_secondary =
      std::any_of(data.series.begin(), data.series.end(), [](auto& s) { return s.secondary; });
  auto trimmed = [](const std::optional<std::string>& t) {
    return t ? core::trim_white_space(*t) : std::string_view();
  };
  // Each title is placed at the edge of the box as it stands, then its band is removed, so the
  // order decides what the next one is centred on. With all three, a box of 200 x 100 at the
  // origin ends as 168 x 84 at x = 16.
  if (std::string_view t = trimmed(chart.y2_title); any_secondary && !t.empty()) {
    part_text(out, ChartTextPart::SecondaryAxisTitle, r.x + r.w, r.y + r.h / 2,
              fit_chart_text(measure, t, kAxisTitleSize, r.h), kAxisTitleSize, kVerticalText, VAlign::Bottom);
    r.w -= kAxisTitleBand;
  }
  if (std::string_view t = trimmed(chart.x_title); !t.empty()) {
    part_text(out, ChartTextPart::CategoryAxisTitle, r.x + r.w / 2, r.y + r.h,
              fit_chart_text(measure, t, kAxisTitleSize, r.w), kAxisTitleSize, 0, VAlign::Bottom);
    r.h -= kAxisTitleBand;
  }
  if (std::string_view t = trimmed(chart.y_title); !t.empty()) {
    // The text is turned by a quarter, so it has to fit the height of the box, not its width.
    part_text(out, ChartTextPart::ValueAxisTitle, r.x, r.y + r.h / 2, fit_chart_text(measure, t, kAxisTitleSize, r.h),
              kAxisTitleSize, kVerticalText, VAlign::Top);
    r.x += kAxisTitleBand;
    r.w -= kAxisTitleBand;
  }
  return r;
}

void layout_plot(const PlotInput& in) {
  using K = model::ChartKind;
  // These kinds have no axes: they get the whole region, and axis titles set on the chart are not
  // drawn.
  switch (in.chart.kind) {
    case K::Pie:
    case K::Doughnut:
    case K::Sunburst:
      return layout_pie_plot(in);
    case K::Radar:
      return layout_radar_plot(in);
    case K::Funnel:
      return layout_funnel_plot(in);
    case K::Treemap:
      return layout_treemap_plot(in);
    default:
      break;
  }
  Box plot = layout_axis_titles(in.out, in.chart, in.data, in.region, in.measure);
  if (!usable_region(plot)) return;
  // Same list and data, but with the region that the axis titles left over.
  PlotInput axis_in{in.out, in.chart, in.data, plot, in.measure};
  switch (in.chart.kind) {
    case K::BarClustered:
    case K::BarStacked:
    case K::BarStacked100:
      return layout_category_plot(axis_in, true);
    case K::Scatter:
    case K::ScatterLines:
    case K::Bubble:
      return layout_xy_plot(axis_in);
    case K::Histogram:
      return layout_histogram_plot(axis_in);
    case K::Waterfall:
      return layout_waterfall_plot(axis_in);
    case K::BoxWhisker:
      return layout_box_whisker_plot(axis_in);
    case K::Stock:
      return layout_stock_plot(axis_in);
    default:
      // Kinds not named above share the category plot with the three bar kinds and differ from
      // them in the flag.
      return layout_category_plot(axis_in, false);
  }
}

// A copy cut to the bounds layout works within, made only when needed.
std::optional<ChartSeriesData> bounded_copy(const ChartSeriesData& data) {
  // Data within all three bounds is used in place, which spares a copy on each layout.
  if (data.categories.size() <= kMaxCategories && data.series.size() <= kMaxSeries &&
      data.palette.size() <= kMaxPaletteColors)
    return std::nullopt;
  // Fields are copied one by one, so a field added to ChartSeriesData must be added here too, or
  // it falls back to its default for oversized data. The values inside a series are not cut.
  ChartSeriesData copy;
  copy.date1904 = data.date1904;
  copy.categories.assign(data.categories.begin(),
                         data.categories.begin() + std::min(data.categories.size(), kMaxCategories));
  copy.series.assign(data.series.begin(), data.series.begin() + std::min(data.series.size(), kMaxSeries));
  copy.palette.assign(data.palette.begin(),
                      data.palette.begin() + std::min(data.palette.size(), kMaxPaletteColors));
  return copy;
}

std::optional<Stroke> checked_stroke(const std::optional<Stroke>& s) {
  // A stroke of zero, negative or non-finite width is removed while its shape stays.
  if (!s || !std::isfinite(s->width) || !(s->width > 0)) return std::nullopt;
  return Stroke{s->color, std::min(s->width, kMaxStrokeWidth)};
}

bool finite_points(const std::vector<Point>& pts) {
  return std::all_of(pts.begin(), pts.end(),
                     [](Point p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

// Visitor for finish_primitives with one overload per kind of primitive: it changes the primitive
// in place and returns false when it should be dropped. A new kind in the variant needs an
// overload here for std::visit to compile.
struct Clipper {
  float W, H;
  float cx(float x) const { return std::clamp(x, 0.0f, W); }
  float cy(float y) const { return std::clamp(y, 0.0f, H); }
  // Negative for a point outside the chart, so callers clamp the centre first.
  float edge_distance(float x, float y) const { return std::min({x, y, W - x, H - y}); }

  bool operator()(RectPrim& p) const {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.w) || !std::isfinite(p.h))
      return false;
    // Taking the smaller and larger edge also turns a negative width or height around. On a chart
    // 100 wide, x = 90 with w = 30 becomes 90 to 100; a rectangle wholly outside collapses to zero
    // size and is dropped.
    float x0 = cx(std::min(p.x, p.x + p.w)), x1 = cx(std::max(p.x, p.x + p.w));
    float y0 = cy(std::min(p.y, p.y + p.h)), y1 = cy(std::max(p.y, p.y + p.h));
    if (!(x1 - x0 > 0) || !(y1 - y0 > 0)) return false;
    p.x = x0, p.y = y0, p.w = x1 - x0, p.h = y1 - y0;
    p.corner_radius = std::isfinite(p.corner_radius)
                          ? std::min(std::max(p.corner_radius, 0.0f), std::min(p.w, p.h) / 2)
                          : 0;
    p.stroke = checked_stroke(p.stroke);
    return true;
  }
  bool operator()(PolylinePrim& p) const {
    if (p.points.size() < 2 || !finite_points(p.points) || !std::isfinite(p.width)) return false;
    // Points are clamped one by one and not cut at the border, so their number stays the same:
    // (120, 50) on a width of 100 becomes (100, 50).
    for (Point& q : p.points) q = {cx(q.x), cy(q.y)};
    p.width = std::clamp(p.width, 0.1f, kMaxStrokeWidth);
    return true;
  }
  bool operator()(PolygonPrim& p) const {
    if (p.points.size() < 3 || !finite_points(p.points)) return false;
    for (Point& q : p.points) q = {cx(q.x), cy(q.y)};
    p.stroke = checked_stroke(p.stroke);
    return true;
  }
  bool operator()(WedgePrim& p) const {
    for (float v : {p.cx, p.cy, p.outer_radius, p.inner_radius, p.start_angle, p.end_angle})
      if (!std::isfinite(v)) return false;
    p.cx = cx(p.cx), p.cy = cy(p.cy);
    // Shrinks the radius until the full circle fits: a centre of (50, 50) on 100 x 80 allows at
    // most 30. The inner radius is limited afterwards, against this reduced value.
    p.outer_radius = std::min(p.outer_radius, edge_distance(p.cx, p.cy));
    if (!(p.outer_radius > 0)) return false;
    p.inner_radius = std::min(std::max(p.inner_radius, 0.0f), p.outer_radius);
    p.stroke = checked_stroke(p.stroke);
    return true;
  }
  bool operator()(CirclePrim& p) const {
    if (!std::isfinite(p.cx) || !std::isfinite(p.cy) || !std::isfinite(p.r)) return false;
    p.cx = cx(p.cx), p.cy = cy(p.cy);
    p.r = std::min(p.r, edge_distance(p.cx, p.cy));
    if (!(p.r > 0)) return false;
    p.stroke = checked_stroke(p.stroke);
    return true;
  }
  bool operator()(TextPrim& p) const {
    if (p.text.empty()) return false;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.size) || !std::isfinite(p.angle))
      return false;
    // Only the anchor point is clamped; how far the text reaches from it is not measured here.
    p.x = cx(p.x), p.y = cy(p.y);
    p.size = std::clamp(p.size, 1.0f, 200.0f);
    return true;
  }
};

}  // namespace

float measure_text(TextMeasure measure, std::string_view text, float size) {
  float w = measure(text, size, false);
  return std::isfinite(w) && w >= 0 ? w : 0;
}

std::string fit_chart_text(TextMeasure measure, std::string_view text, float size, float max_width) {
  if (measure_text(measure, text, size) <= max_width) return std::string(text);
  // Only the first 400 characters are considered, which bounds the number of measurements for a
  // very long text.
  std::vector<size_t> ends = char_ends(text, kMaxFitPrefix);
  std::string candidate;
  // Starts one character short of the collected ends, since the whole text was already too wide:
  // five characters are tried as 4, 3, 2 and 1 plus the ellipsis. A single character that does not
  // fit gives the empty text.
  for (size_t k = ends.size(); k-- > 1;) {
    candidate.assign(text.substr(0, ends[k - 1]));
    candidate += kEllipsis;
    if (measure_text(measure, candidate, size) <= max_width) return candidate;
  }
  return {};
}

void push_chart_text(PrimitiveList& out, float x, float y, std::string_view text, float size, Rgba color,
                     HAlign h_align, VAlign v_align) {
  if (text.empty()) return;
  out.push_back(TextPrim{std::string(text), x, y, size, color, 0, false, h_align, v_align});
}

Rgba series_color(size_t n) {
  // Built on the first call and kept, as the default theme serves every later call.
  static const model::Theme theme = model::theme_default();
  return accent_cycle_color(theme, n);
}

Rgba point_color(const ChartSeriesData& data, size_t i) {
  // The first point takes the series' own colour; later points cycle through the palette by their
  // index, so with three colours point 4 gets palette[1].
  if (i == 0 && !data.series.empty()) return data.series.front().color;
  if (!data.palette.empty()) return data.palette[i % data.palette.size()];
  return series_color(i);
}

Rgba contrast_text_color(Rgba fill) {
  // Weighted brightness from 0 to 255: 0x595959 gives 89 and white text, 0xD9D9D9 gives 217 and
  // dark text.
  double luma = 0.299 * fill.r + 0.587 * fill.g + 0.114 * fill.b;
  return luma < 150 ? kWhite : kDarkText;
}

// Width and height must not be negative or NaN, as std::clamp needs an upper bound no lower than
// 0. Kept primitives are moved forward over dropped ones in a single pass, and the leftover tail
// is erased.
void finish_primitives(PrimitiveList& list, float width, float height) {
  Clipper clip{width, height};
  auto keep = list.begin();
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (!std::visit(clip, *it)) continue;
    // Skips moving an element onto itself while nothing has been dropped yet.
    if (keep != it) *keep = std::move(*it);
    ++keep;
  }
  list.erase(keep, list.end());
}

PrimitiveList layout_chart(const model::Chart& chart, const ChartSeriesData& full_data, float W, float H,
                           TextMeasure measure) {
  PrimitiveList out;
  if (!std::isfinite(W) || !std::isfinite(H) || W < 1 || H < 1 || W > kMaxSize || H > kMaxSize) return out;
  std::optional<ChartSeriesData> bounded = bounded_copy(full_data);
  // May refer into `bounded`, which therefore has to live until the layout is done.
  const ChartSeriesData& data = bounded ? *bounded : full_data;

  out.push_back(RectPrim{Stroke{kBorderGray, 1}, 0, 0, W, H, 0, kWhite});
  // Four percent of the shorter side, held between 2 and 10: 100 x 100 gets 4, 400 x 300 gets 10.
  float pad = std::clamp(std::min(W, H) * 0.04f, 2.0f, 10.0f);
  Box free{pad, pad, W - 2 * pad, H - 2 * pad};

  if (std::string title = title_text(chart, data); !title.empty()) {
    float size = std::clamp(H * 0.12f, 4.0f, 14.0f);
    std::string fitted = fit_chart_text(measure, title, size, free.w);
    part_text(out, ChartTextPart::Title, W / 2, pad, std::move(fitted), size, 0, VAlign::Top);
    // A height of 300 gives the largest size, 14, and a band of 14 * 1.3 + 4 = 22.2.
    float band = size * 1.3f + 4;
    free.y += band;
    free.h -= band;
  }

  std::vector<LegendEntry> entries = legend_entries(chart, data);
  if (!entries.empty() && chart.legend != model::LegendPos::None && usable_region(free))
    free = layout_legend(out, entries, chart.legend, free, measure);

  // Checked again because the legend may have used up the space; the background, title and legend
  // then stand without a plot.
  if (usable_region(free) && !data.series.empty()) layout_plot(PlotInput{out, chart, data, free, measure});

  finish_primitives(out, W, H);
  return out;
}

}  // namespace chart
