/*
 * Changes a chart record in place, with no state kept between calls. Switching a single element
 * and applying a quick layout go through the same helpers for axis titles and label parts, so both
 * leave the record in the same shape. Recolouring asks palette_series_color for a tint by
 * position, which in turn reads the theme slot from the palette name.
 */
#include "chart/chart_edits.h"

#include <algorithm>
#include <charconv>

#include "chart/chart_title.h"

namespace chart {

namespace {

using model::ChartKind;

constexpr std::string_view kDefaultChartTitle = "Chart Title";

// Combination charts answer false here, so series_carries_trendline has to deal with them before
// asking.
bool kind_carries_trendline(ChartKind kind) {
  switch (kind) {
    case ChartKind::ColumnClustered:
    case ChartKind::BarClustered:
    case ChartKind::Line:
    case ChartKind::LineMarkers:
    case ChartKind::Area:
    case ChartKind::Scatter:
    case ChartKind::ScatterLines:
    case ChartKind::Bubble:
      return true;
    default:
      return false;
  }
}

// Run whenever labels go off, so that turning them on later starts from the default parts.
void clear_label_parts(model::Chart& chart) { chart.label_parts = model::LabelParts{}; }

// The limits also make the narrowing to 16 bits lossless.
int16_t clamped_tint(int64_t tint) { return int16_t(std::clamp<int64_t>(tint, -800, 800)); }

}  // namespace

std::optional<ChartElement> chart_element_from_name(std::string_view name) {
  if (name == "title") return ChartElement::Title;
  if (name == "legend") return ChartElement::Legend;
  if (name == "dataLabels") return ChartElement::DataLabels;
  if (name == "gridlines") return ChartElement::Gridlines;
  if (name == "axisTitles") return ChartElement::AxisTitles;
  if (name == "smooth") return ChartElement::Smooth;
  if (name == "trendline") return ChartElement::Trendline;
  return std::nullopt;
}

model::LegendPos legend_from_position_word(std::string_view word) {
  if (word == "right") return model::LegendPos::Right;
  if (word == "left") return model::LegendPos::Left;
  if (word == "top") return model::LegendPos::Top;
  return model::LegendPos::Bottom;
}

void show_axis_titles(model::Chart& chart) {
  // Fetched once for both axes. The secondary value axis gets no default title, though removal
  // clears it too.
  const std::string text = axis_title_default_text();
  if (!chart.x_title) chart.x_title = std::string(text);
  if (!chart.y_title) chart.y_title = std::string(text);
}

void remove_axis_titles(model::Chart& chart) {
  chart.x_title.reset();
  chart.y_title.reset();
  chart.y2_title.reset();
}

void set_chart_element(model::Chart& chart, ChartElement element, bool on, model::LegendPos legend) {
  switch (element) {
    case ChartElement::Title:
      if (!on) {
        chart.title = std::string();
      } else if (!chart.title || chart.title->empty()) {
        chart.title = std::string(kDefaultChartTitle);
      }
      return;
    case ChartElement::Legend:
      chart.legend = on ? legend : model::LegendPos::None;
      return;
    case ChartElement::DataLabels:
      chart.data_labels = on;
      if (!on) clear_label_parts(chart);
      return;
    case ChartElement::Gridlines:
      chart.gridlines = on;
      return;
    case ChartElement::AxisTitles:
      if (on) {
        show_axis_titles(chart);
      } else {
        remove_axis_titles(chart);
      }
      return;
    case ChartElement::Smooth:
      // Smoothing is stored per series, so series added afterwards are not covered by this switch.
      for (model::Series& s : chart.series) s.smooth = on;
      return;
    case ChartElement::Trendline:
      return;  // takes parameters; the caller builds it
  }
}

bool series_carries_trendline(const model::Chart& chart, const model::Series& series) {
  if (chart.kind == ChartKind::Combo) {
    // A series without a definite kind of its own counts as able to carry one.
    if (!series.kind || *series.kind == ChartKind::Combo) return true;
    return kind_carries_trendline(*series.kind);
  }
  return kind_carries_trendline(chart.kind);
}

void apply_quick_layout(model::Chart& chart, uint32_t layout) {
  struct Row {
    model::LegendPos legend;
    bool data_labels;
    bool gridlines;
    bool axis_titles;
  };
  using model::LegendPos;
  static constexpr Row kRows[] = {
      {LegendPos::Right, false, true, false},  {LegendPos::Top, true, false, false},
      {LegendPos::Bottom, false, true, false}, {LegendPos::Bottom, true, false, false},
      {LegendPos::None, false, true, true},    {LegendPos::Right, false, true, true},
  };
  // Numbers are one-based and rows zero-based: layout 5 reads row 4, without a legend but with
  // axis titles, while 0 and 7 both fall back to row 0.
  const Row& row = kRows[layout >= 2 && layout <= 6 ? layout - 1 : 0];
  chart.legend = row.legend;
  chart.data_labels = row.data_labels;
  // With labels on, the parts they show stay as the user chose them.
  if (!row.data_labels) clear_label_parts(chart);
  chart.gridlines = row.gridlines;
  if (row.axis_titles) {
    show_axis_titles(chart);
  } else {
    remove_axis_titles(chart);
  }
}

uint8_t accent_palette_slot(std::string_view palette) {
  constexpr std::string_view kWord = "accent";
  while (palette.starts_with(kWord)) palette.remove_prefix(kWord.size());
  // from_chars does not accept a leading plus, so one is taken off first: "accent+3" gives slot 6.
  if (palette.starts_with('+')) palette.remove_prefix(1);
  unsigned number = 0;
  const char* end = palette.data() + palette.size();
  auto [ptr, ec] = std::from_chars(palette.data(), end, number);
  // The whole rest must be digits; "accent2x" stops early at the x and counts as 1, giving slot 4.
  if (palette.empty() || ec != std::errc() || ptr != end || number > 255 || number == 0) number = 1;
  return uint8_t(std::min(number, 6u) + 3);
}

std::optional<model::Color> palette_series_color(std::string_view palette, size_t position) {
  // Positions far past the last tint step all get the lightest tint.
  const int64_t i = int64_t(std::min<size_t>(position, 64));
  // Starts at -400 and rises by 200, so the third series has the plain theme colour and the
  // seventh reaches the limit of 800.
  if (palette == "monochrome") return model::Color::from_theme(4, clamped_tint(200 * i - 400));
  if (palette.starts_with("accent"))
    return model::Color::from_theme(accent_palette_slot(palette), clamped_tint(250 * i - 500));
  return std::nullopt;
}

void recolor_series(model::Chart& chart, std::span<const model::Color> colors, std::string_view palette) {
  for (size_t i = 0; i < chart.series.size(); ++i) {
    // The remainder is taken only when there are colours to divide by. An unknown palette yields
    // none, which clears a colour set earlier.
    chart.series[i].color =
        colors.empty() ? palette_series_color(palette, i) : std::optional(colors[i % colors.size()]);
  }
}

void remove_series_at(model::Chart& chart, std::span<const uint32_t> positions) {
  // Going from the highest position down keeps the lower ones valid after each erase: {0, 2} of
  // three series leaves the middle one.
  for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
    // Asked to remove all of three series, it stops here with the first still in place.
    if (chart.series.size() <= 1) return;
    if (*it >= chart.series.size()) continue;
    chart.series.erase(chart.series.begin() + *it);
  }
}

}  // namespace chart
