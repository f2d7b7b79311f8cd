/*
 * Compares charts and decides whether a chart can be written back from the text it was read from.
 * One field-by-field comparison serves both equality and that decision, with the kept source
 * handled separately by each. The rest converts series names to and from their quoted form and
 * sorts chart kinds.
 */
#include "model/chart.h"

#include "core/text_space.h"

namespace model {

namespace {

// Lists the fields by hand, leaving out kept_source. A field added to Chart must be added here
// too, or a change to it would go unnoticed and chart_source_xml would return outdated text.
bool stored_fields_eq(const Chart& a, const Chart& b) {
  return a.id == b.id && a.kind == b.kind && a.anchor == b.anchor && a.title == b.title &&
         a.series == b.series && a.legend == b.legend && a.data_labels == b.data_labels &&
         a.gridlines == b.gridlines && a.style == b.style && a.x_title == b.x_title &&
         a.y_title == b.y_title && a.source == b.source && a.by_rows == b.by_rows && a.pivot == b.pivot &&
         a.label_parts == b.label_parts && a.y2_title == b.y2_title;
}

}  // namespace

std::optional<std::string> quoted_series_name_text(std::string_view name) {
  const std::string_view t = core::trim_white_space(name);
  // The size test stops a lone quote from counting as both the opening and the closing one.
  if (t.size() < 2 || t.front() != '"' || t.back() != '"') return std::nullopt;
  const std::string_view body = t.substr(1, t.size() - 2);
  std::string text;
  text.reserve(body.size());
  for (size_t i = 0; i < body.size(); ++i) {
    text += body[i];
    // Skips the second quote of a pair, so a""b inside the outer quotes gives a"b.
    if (body[i] == '"' && i + 1 < body.size() && body[i + 1] == '"') ++i;
  }
  return text;
}

std::string quoted_series_name(std::string_view text) {
  std::string literal = "\"";
  for (char c : text) {
    literal += c;
    if (c == '"') literal += '"';
  }
  literal += '"';
  return literal;
}

bool is_upright_category_kind(ChartKind kind) {
  switch (kind) {
    case ChartKind::ColumnClustered:
    case ChartKind::ColumnStacked:
    case ChartKind::ColumnStacked100:
    case ChartKind::Line:
    case ChartKind::LineMarkers:
    case ChartKind::LineStacked:
    case ChartKind::Area:
    case ChartKind::AreaStacked:
      return true;
    default:
      return false;
  }
}

bool chart_eq(const Chart& a, const Chart& b) {
  if (!stored_fields_eq(a, b)) return false;
  const KeptChartSource* ka = a.kept_source.get();
  const KeptChartSource* kb = b.kept_source.get();
  // Two charts without a source are equal here; one with and one without are not.
  if (!ka || !kb) return ka == kb;
  return ka->xml == kb->xml && chart_eq(ka->chart, kb->chart);
}

std::optional<std::string_view> chart_source_xml(const Chart& chart) {
  const KeptChartSource* kept = chart.kept_source.get();
  if (!kept) return std::nullopt;
  // The chart against the copy as read; where it stands and its id are not
  // part of the chart part, so a moved chart keeps its text.
  if (kept->chart.kept_source) return std::nullopt;
  model::Chart placed = chart;
  placed.id = kept->chart.id;
  placed.anchor = kept->chart.anchor;
  // chart_eq would not do: the copy holds no kept source while `placed` shares the chart's, so
  // they would always differ.
  if (!stored_fields_eq(placed, kept->chart)) return std::nullopt;
  return std::string_view(kept->xml);
}

}  // namespace model
