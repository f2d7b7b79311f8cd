#pragma once

// The numbers and texts a chart draws, read afresh from its workbook for
// every paint: categories, one record per series and the point palette.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chart/primitive.h"
#include "core/cell_ref.h"
#include "core/value.h"
#include "model/chart.h"
#include "model/workbook.h"

namespace chart {

inline constexpr size_t kMaxSeries = 255;
inline constexpr size_t kMaxRefValues = 100'000;
inline constexpr size_t kMaxTrendlines = 16;
inline constexpr size_t kMaxPalette = 36;

struct TrendlineData {
  model::TrendKind kind;
  std::optional<std::string> name;
  std::optional<double> forward;
  std::optional<double> backward;
  std::optional<double> intercept;
  bool display_equation = false;
  bool display_r_squared = false;
  std::optional<float> width;
  model::DashStyle dash = model::DashStyle::Solid;
  std::optional<model::Color> raw_color;
  Rgba color;  // resolved: its own colour, else the series'
};

// A missing value (a cell that held no finite number) is NaN.
struct SeriesData {
  std::string name;
  std::vector<double> values;
  std::vector<TrendlineData> trendlines;
  std::string number_format = "General";
  std::optional<std::vector<double>> x_values;
  std::optional<std::vector<double>> bubble_sizes;
  Rgba color;
  bool secondary = false;
  bool smooth = false;
  model::ChartKind kind = model::ChartKind::ColumnClustered;
  bool own_kind = false;  // the series names its kind itself, rather than taking the chart's
};

struct ChartSeriesData {
  std::vector<std::string> categories;
  std::vector<SeriesData> series;
  std::vector<Rgba> palette;
  bool date1904 = false;  // the workbook's date system, for date-formatted labels
};

ChartSeriesData collect_series_data(const model::Workbook& wb, size_t sheet, const model::Chart& chart);

// The label text of a cell value: General number text, the text, TRUE/FALSE,
// the error's text, an array's first element, or empty.
std::string value_label_text(const core::Value& value);

// The values of a reference or formula text, row by row, at most 100,000.
// A parenthesised union reads each of its pieces in turn (nested up to 4 deep).
std::vector<core::Value> evaluate_series_ref(const model::Workbook& wb, size_t sheet, std::string_view text,
                                             int depth = 0);
// The same as numbers: NaN wherever the value is not a finite number. At
// most `limit` values are read.
std::vector<double> series_ref_numbers(const model::Workbook& wb, size_t sheet, std::string_view text,
                                       size_t limit = kMaxRefValues);

// The sheet and range a plain reference text names, the sheet by name when
// it has one (ASCII case ignored), else the current one.
std::optional<std::pair<size_t, core::RangeRef>> resolve_series_ref(std::span<const model::SheetSlot> sheets,
                                                                    size_t sheet, std::string_view text);

// The theme accent of series or point i: accent (i mod 6) + 1, tinted by
// the (i div 6)-th step of the tint cycle.
Rgba accent_cycle_color(const model::Theme& theme, size_t i);

}  // namespace chart
