#pragma once

// Chart and sparkline records. Layout and drawing belong to the chart code;
// reading and writing chart parts to the file code.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/cell_ref.h"
#include "model/color.h"
#include "model/drawing.h"

namespace model {

enum class ChartKind : uint8_t {
  ColumnClustered,
  ColumnStacked,
  ColumnStacked100,
  BarClustered,
  BarStacked,
  BarStacked100,
  Line,
  LineMarkers,
  LineStacked,
  Pie,
  Doughnut,
  Area,
  AreaStacked,
  Scatter,
  ScatterLines,
  Bubble,
  Radar,
  Histogram,
  Waterfall,
  Funnel,
  Treemap,
  Sunburst,
  BoxWhisker,
  Stock,
  Combo,
};

// The kinds drawn as columns, lines or areas over categories along the bottom. A series of one
// of them keeps its own kind in a chart of another of them: a column chart's bound series drawn
// as lines.
bool is_upright_category_kind(ChartKind kind);

enum class LegendPos : uint8_t { None, Bottom, Top, Left, Right };

// The parts a data label shows besides the value.
struct LabelParts {
  bool percent = false;
  bool category = false;
  bool series = false;
  friend bool operator==(const LabelParts&, const LabelParts&) = default;
};

struct TrendKind {
  struct Linear {
    friend bool operator==(const Linear&, const Linear&) = default;
  };
  struct Exponential {
    friend bool operator==(const Exponential&, const Exponential&) = default;
  };
  struct Logarithmic {
    friend bool operator==(const Logarithmic&, const Logarithmic&) = default;
  };
  struct Polynomial {
    uint8_t order = 2;
    friend bool operator==(const Polynomial&, const Polynomial&) = default;
  };
  struct Power {
    friend bool operator==(const Power&, const Power&) = default;
  };
  struct MovingAverage {
    uint32_t period = 2;
    friend bool operator==(const MovingAverage&, const MovingAverage&) = default;
  };

  std::variant<Linear, Exponential, Logarithmic, Polynomial, Power, MovingAverage> form;
  friend bool operator==(const TrendKind&, const TrendKind&) = default;
};

enum class DashStyle : uint8_t {
  Solid,
  Dot,
  Dash,
  LgDash,
  DashDot,
  LgDashDot,
  LgDashDotDot,
  SysDash,
  SysDot,
  SysDashDot,
  SysDashDotDot,
};

struct Trendline {
  TrendKind kind;
  std::optional<std::string> name;  // legend name
  std::optional<double> forward;    // forecast periods
  std::optional<double> backward;
  std::optional<double> intercept;  // fixed intercept
  bool display_equation = false;
  bool display_r_squared = false;
  std::optional<Color> color;
  float width = 0;  // line width
  std::optional<DashStyle> dash;
  friend bool operator==(const Trendline&, const Trendline&) = default;
};

struct Series {
  std::optional<std::string> name;
  std::optional<std::string> categories;  // reference text of the category labels
  std::string values;                     // reference text of the values
  std::optional<std::string> bubble_sizes;
  std::optional<Color> color;
  bool secondary = false;         // plotted on the secondary value axis
  std::optional<ChartKind> kind;  // per-series kind in a combination chart
  bool smooth = false;
  std::vector<Trendline> trendlines;
  friend bool operator==(const Series&, const Series&) = default;
};

// What sizes the bubbles of a bubble series: its bubble sizes, else its
// values. The chart is drawn and saved by this one rule.
inline const std::string& bubble_size_source(const Series& s) {
  return s.bubble_sizes ? *s.bubble_sizes : s.values;
}

// A series name may be a quoted text, as in a formula: "Sum of ""A""".
// The text such a name stands for, its doubled quotes made single; none when
// the name (trimmed) is not one quoted text.
std::optional<std::string> quoted_series_name_text(std::string_view name);
// The quoted form of a plain text, for a series name.
std::string quoted_series_name(std::string_view text);

struct KeptChartSource;

// The style a new chart takes: the one other programs assume when a chart
// names none, their default colours. Style 1 is their greyscale set, so a
// chart drawn here in colour would open grey elsewhere.
inline constexpr uint32_t kNewChartStyle = 2;

struct Chart {
  uint32_t id = 0;
  ChartKind kind = ChartKind::ColumnClustered;
  Anchor anchor;
  std::optional<std::string> title;
  std::vector<Series> series;
  LegendPos legend = LegendPos::None;
  bool data_labels = false;
  bool gridlines = false;
  uint32_t style = 0;
  std::optional<std::string> x_title;
  std::optional<std::string> y_title;
  std::optional<std::string> source;  // the range the chart was made from
  bool by_rows = false;
  std::optional<std::string> pivot;  // the pivot table a pivot chart follows
  LabelParts label_parts;
  std::optional<std::string> y2_title;

  // Not stored in documents: the chart part a chart was read from, with a
  // copy of the chart as read, so an untouched chart is written back as it
  // was. Copies of the chart share it.
  std::shared_ptr<const KeptChartSource> kept_source;
};

struct KeptChartSource {
  std::string xml;
  Chart chart;
};

// Every field, kept_source included (by its text and, recursively, its copy);
// floats by value, so a NaN equals nothing.
bool chart_eq(const Chart& a, const Chart& b);
inline bool operator==(const Chart& a, const Chart& b) { return chart_eq(a, b); }

// The kept source text when the chart still equals the copy kept with it,
// wherever it was moved; none for a chart made in the program or changed
// since it was read. The view lives as long as the chart's kept_source.
std::optional<std::string_view> chart_source_xml(const Chart& chart);

enum class SparklineKind : uint8_t { Line, Column, WinLoss };

struct Sparkline {
  core::CellRef cell;  // the cell it is drawn in
  std::string source;  // reference text of its data
  SparklineKind kind = SparklineKind::Line;
  Color color;
  bool markers = false;
  friend bool operator==(const Sparkline&, const Sparkline&) = default;
};

}  // namespace model
