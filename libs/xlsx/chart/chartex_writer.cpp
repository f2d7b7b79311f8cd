/*
 * Writes a model chart as an extended chart part, and the fixed style and colour parts that go
 * with it. write_chartex builds one string in document order: data blocks, title, series, axes,
 * legend. Each formula goes through ChartexWriter, which adds the reference text to the caller's
 * list and puts a numbered hidden name in the part, so the order of these calls fixes the
 * numbering. A series and its data block are tied by the series index, written once as the block's
 * id and once as the dataId. resolve_chart_reference tells cell references from other text.
 */
#include "xlsx/chart/chartex_writer.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/ascii.h"
#include "core/text_space.h"
#include "formula/parser.h"
#include "model/chart.h"
#include "model/workbook.h"
#include "package/xml/xml_write.h"
#include "xlsx/chart/chart_series.h"
#include "xlsx/drawing_writer.h"
#include "xlsx/drawingml_writer.h"
#include "xlsx/package_names.h"
#include "xlsx/part_xml.h"

namespace xlsx {
namespace {

using model::ChartKind;

constexpr std::string_view kChartStyleNs = "http://schemas.microsoft.com/office/drawing/2012/chartStyle";
constexpr std::string_view kGrey =
    "<a:schemeClr val=\"tx1\"><a:lumMod val=\"25000\"/><a:lumOff val=\"75000\"/></a:schemeClr>";

// The fixed facts that set one chart kind apart in the part. value_axis counts only when gap_width
// is not empty, since the value axis is written inside the branch for the category axis.
struct KindLayout {
  std::string_view layout_id;
  std::string_view value_type;
  std::string_view gap_width;  // empty: no axes
  bool value_axis;
};

// The names here mirror layout_kind in the chartex reader, so a kind added to one needs adding to
// the other. Box and whisker has no case of its own: it takes the final return, as would any kind
// not listed.
KindLayout layout_of(ChartKind kind) {
  switch (kind) {
    case ChartKind::Histogram:
      return {"clusteredColumn", "val", "0", true};
    case ChartKind::Waterfall:
      return {"waterfall", "val", "0.5", true};
    case ChartKind::Funnel:
      return {"funnel", "val", "0.06", false};
    case ChartKind::Treemap:
      return {"treemap", "size", "", false};
    case ChartKind::Sunburst:
      return {"sunburst", "size", "", false};
    default:
      break;
  }
  return {"boxWhisker", "val", "1", true};
}

// Holds references to the workbook and to the caller's list, so it must not outlive either.
// formula() is the one method that changes the list; asking for values or resolving a text
// registers nothing.
class ChartexWriter {
 public:
  ChartexWriter(const model::Workbook& workbook, size_t sheet_index, std::vector<std::string>& references)
      : workbook_(workbook), sheet_index_(sheet_index), references_(references) {}

  // <cx:f>_xlchart.v1.N</cx:f>, marked as a row when the reference is one row of several columns.
  std::string formula(std::string_view text) {
    // The index is taken before the append, so it is the position of the new entry: with two
    // entries in the list the next name is _xlchart.v1.2. Equal texts are not merged, and a text
    // that does not resolve is still listed, just without the row mark.
    const size_t n = references_.size();
    references_.emplace_back(text);
    auto ref = resolve_chart_reference(workbook_, sheet_index_, text);
    // A1:D1 is one row of four columns and gets dir="row"; B2:B9 and the single cell A1 do not.
    const bool row = ref && ref->area.rows() == 1 && ref->area.cols() > 1;
    return fmt::format("<cx:f{}>_xlchart.v1.{}</cx:f>", row ? " dir=\"row\"" : "", n);
  }

  std::optional<std::vector<core::Value>> values(std::string_view text) const {
    return series_cache_values(workbook_, sheet_index_, text);
  }

  bool resolves(std::string_view text) const {
    return resolve_chart_reference(workbook_, sheet_index_, text).has_value();
  }

 private:
  const model::Workbook& workbook_;
  size_t sheet_index_;
  std::vector<std::string>& references_;
};

void append_text_body(std::string& out, std::string_view text) {
  out += "<cx:tx><cx:txData><cx:v>";
  append_xml_escaped_text(out, text);
  out += "</cx:v></cx:txData></cx:tx>";
}

// A name that is a reference is written as a formula with its current text beside it; other names
// become literal text. For an area of several cells the first value is the text, and when no
// values can be had the "v" element stays empty.
void append_series_name(std::string& out, ChartexWriter& writer, std::string_view name) {
  if (writer.resolves(name)) {
    out += "<cx:tx><cx:txData>";
    out += writer.formula(name);
    out += "<cx:v>";
    if (auto values = writer.values(name); values && !values->empty())
      append_xml_escaped_text(out, series_cache_text(values->front()));
    out += "</cx:v></cx:txData></cx:tx>";
    return;
  }
  const std::optional<std::string> quoted = model::quoted_series_name_text(name);
  append_text_body(out, quoted ? *quoted : name);
}

// Cycles through the six theme accents: 0 gives accent1, 5 gives accent6 and 6 gives accent1
// again.
std::string accent(size_t n) { return fmt::format("<a:schemeClr val=\"accent{}\"/>", n % 6 + 1); }

// `colour` is a finished colour element and goes in unescaped, so it must be markup such as
// accent() returns.
void append_point_fill(std::string& out, size_t point, std::string_view colour) {
  out += fmt::format("<cx:dataPt idx=\"{}\"><cx:spPr><a:solidFill>", point);
  out += colour;
  out += "</a:solidFill></cx:spPr></cx:dataPt>";
}

// The children of a series have a fixed sequence in the chartex schema: name, shape properties,
// points, labels, data id, layout properties. New pieces have to go in at their place in it.
void append_series(std::string& out, ChartexWriter& writer, const model::Workbook& workbook,
                   const model::Chart& chart, size_t i, const KindLayout& layout) {
  const model::Series& series = chart.series[i];
  // The id is built from chart and series, so it is the same on each save: chart 18, series 2 ends
  // in 000000120002. The mask keeps the series part to four hex digits, which the fixed length of
  // the last group needs.
  out += fmt::format("<cx:series layoutId=\"{}\" uniqueId=\"{{00000000-0000-0000-0000-{:08X}{:04X}}}\">",
                     layout.layout_id, chart.id, i & 0xFFFF);
  if (series.name) append_series_name(out, writer, *series.name);

  std::string colour;
  // No colour, an automatic one, or one that yields no element all end in the accent of the
  // series' place, which read_chartex takes for no colour of its own.
  if (series.color && !series.color->is_auto())
    colour = drawingml_color_element(*series.color, workbook.theme->colors);
  if (colour.empty()) colour = accent(i);
  out += "<cx:spPr><a:solidFill>" + colour + "</a:solidFill>";
  if (chart.kind == ChartKind::BoxWhisker)
    out += "<a:ln w=\"9525\"><a:solidFill>" + colour + "</a:solidFill></a:ln>";
  out += "</cx:spPr>";

  // A waterfall gives negative points the accent after the series' default, so series 0 uses
  // accent2 for them. Treemap and sunburst colour point by point, since one fill would make their
  // tiles look alike, but a colour set on the series switches that off.
  if (chart.kind == ChartKind::Waterfall ||
      ((chart.kind == ChartKind::Treemap || chart.kind == ChartKind::Sunburst) && !series.color)) {
    if (auto values = writer.values(series.values)) {
      // The limit is on points looked at, not on fills written: in a waterfall a negative value
      // past the first 10,000 keeps the series colour.
      const size_t count = std::min(values->size(), kMaxChartexDataPoints);
      const std::string negative = accent(i + 1);
      for (size_t p = 0; p < count; ++p) {
        if (chart.kind != ChartKind::Waterfall) {
          append_point_fill(out, p, accent(p));
        } else if ((*values)[p].is_number() && (*values)[p].as_number() < 0) {
          append_point_fill(out, p, negative);
        }
      }
    }
  }
  if (chart.data_labels)
    out += "<cx:dataLabels><cx:visibility seriesName=\"0\" categoryName=\"0\" value=\"1\"/></cx:dataLabels>";
  // Must equal the id write_chartex gave this series' data block; both are the index in
  // chart.series.
  out += fmt::format("<cx:dataId val=\"{}\"/>", i);
  switch (chart.kind) {
    case ChartKind::Histogram:
      // No bin size or count is written, which leaves the binning to the application that opens
      // the chart.
      out += "<cx:layoutPr><cx:binning intervalClosed=\"r\"/></cx:layoutPr>";
      break;
    case ChartKind::Treemap:
      out += "<cx:layoutPr><cx:parentLabelLayout val=\"overlapping\"/></cx:layoutPr>";
      break;
    case ChartKind::BoxWhisker:
      out +=
          "<cx:layoutPr><cx:visibility meanLine=\"0\" meanMarker=\"1\" nonoutliers=\"0\" outliers=\"1\"/>"
          "<cx:statistics quartileMethod=\"exclusive\"/></cx:layoutPr>";
      break;
    default:
      break;
  }
  out += "</cx:series>";
}

// An absent title and an empty one are treated alike: no title element is written.
void append_axis_title(std::string& out, const std::optional<std::string>& title) {
  if (!title || title->empty()) return;
  out += "<cx:title>";
  append_text_body(out, *title);
  out += "</cx:title>";
}

}  // namespace

std::optional<ChartReference> resolve_chart_reference(const model::Workbook& workbook, size_t sheet_index,
                                                      std::string_view text) {
  // Only a text whose whole parse is one reference gets through. A1+B1 parses, but its root is not
  // a reference node, so it gives none.
  auto parsed = formula::parse_formula(text, U'.', false);
  if (!parsed.ok()) return std::nullopt;
  const auto* node = parsed.value().get_if<formula::RefNode>();
  if (!node) return std::nullopt;
  const formula::Reference& ref = node->ref;
  ChartReference out;
  switch (ref.sheet.kind) {
    case formula::SheetSpec::Kind::None:
      if (sheet_index >= workbook.sheets.size()) return std::nullopt;
      out.sheet = sheet_index;
      break;
    case formula::SheetSpec::Kind::Sheet: {
      // The sheet count stands for "not found", and the loop stops once `found` differs from it.
      // Names are compared without regard to ASCII case.
      size_t found = workbook.sheets.size();
      for (size_t s = 0; s < workbook.sheets.size() && found == workbook.sheets.size(); ++s)
        if (core::ascii_iequals(workbook.sheets[s]->name, ref.sheet.first.view())) found = s;
      if (found == workbook.sheets.size()) return std::nullopt;
      out.sheet = found;
      break;
    }
    // Any other way of naming sheets gives none, as the result has room for one sheet index only.
    default:
      return std::nullopt;
  }
  const formula::Area& a = ref.area;
  switch (a.kind) {
    case formula::Area::Kind::Cell:
      out.area = {{a.start.row, a.start.col}, {a.start.row, a.start.col}};
      break;
    case formula::Area::Kind::Range:
      // The corners may be written in any order: D5:B2 becomes B2:D5. Without the sorting the row
      // and column counts that formula() relies on would be wrong.
      out.area = {{std::min(a.start.row, a.end.row), std::min(a.start.col, a.end.col)},
                  {std::max(a.start.row, a.end.row), std::max(a.start.col, a.end.col)}};
      break;
    case formula::Area::Kind::Rows:
      // Rows and columns count from 0, so whole rows run from column 0 to the last one. The text
      // 3:3 is therefore one row of many columns, and formula() marks it as a row.
      out.area = {{std::min(a.start.row, a.end.row), 0}, {std::max(a.start.row, a.end.row), core::kLastCol}};
      break;
    case formula::Area::Kind::Cols:
      out.area = {{0, std::min(a.start.col, a.end.col)}, {core::kLastRow, std::max(a.start.col, a.end.col)}};
      break;
  }
  return out;
}

// Numbering goes on from what the list already holds, so several charts can share one list: with
// five entries in it, this chart's first formula is _xlchart.v1.5. Data references come first,
// categories before values for each series, and references used as series names follow. The list
// must keep its order afterwards, as the names in the part point to positions in it.
std::string write_chartex(const model::Workbook& workbook, size_t sheet_index, const model::Chart& chart,
                          std::vector<std::string>& references) {
  ChartexWriter writer(workbook, sheet_index, references);
  const KindLayout layout = layout_of(chart.kind);
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  out += fmt::format("<cx:chartSpace xmlns:a=\"{}\" xmlns:r=\"{}\" xmlns:cx=\"{}\"><cx:chartData>",
                     kDrawingMainNs, kRelationshipsNs, kChartexNs);
  for (size_t i = 0; i < chart.series.size(); ++i) {
    const model::Series& series = chart.series[i];
    out += fmt::format("<cx:data id=\"{}\">", i);
    // A histogram forms its bins from the values, so its categories are left out and take up no
    // number in the list.
    if (chart.kind != ChartKind::Histogram && series.categories)
      out += "<cx:strDim type=\"cat\">" + writer.formula(*series.categories) + "</cx:strDim>";
    out += fmt::format("<cx:numDim type=\"{}\">", layout.value_type) + writer.formula(series.values) +
           "</cx:numDim></cx:data>";
  }
  out += "</cx:chartData><cx:chart>";
  if (chart.title && !chart.title->empty()) {
    out += "<cx:title pos=\"t\" align=\"ctr\" overlay=\"0\">";
    append_text_body(out, *chart.title);
    out += "</cx:title>";
  }
  out += "<cx:plotArea><cx:plotAreaRegion>";
  // Runs after all data blocks are written, so names that are references are numbered behind the
  // data references.
  for (size_t i = 0; i < chart.series.size(); ++i) append_series(out, writer, workbook, chart, i, layout);
  out += "</cx:plotAreaRegion>";
  // The ids 0 and 1 are the ones read_chartex looks for when it reads the axis titles back. A
  // funnel has a gap width but no value axis, so its y title and gridlines are not written;
  // treemap and sunburst get neither axis.
  if (!layout.gap_width.empty()) {
    out += "<cx:axis id=\"0\"><cx:catScaling gapWidth=\"";
    append_xml_escaped_attr(out, layout.gap_width);
    out += "\"/>";
    append_axis_title(out, chart.x_title);
    out += "<cx:tickLabels/></cx:axis>";
    if (layout.value_axis) {
      out += "<cx:axis id=\"1\"><cx:valScaling/>";
      append_axis_title(out, chart.y_title);
      if (chart.gridlines)
        out += std::string("<cx:majorGridlines><cx:spPr><a:ln w=\"9525\"><a:solidFill>") +
               std::string(kGrey) + "</a:solidFill></a:ln></cx:spPr></cx:majorGridlines>";
      out += "<cx:tickLabels/></cx:axis>";
    }
  }
  out += "</cx:plotArea>";
  switch (chart.legend) {
    case model::LegendPos::None:
      break;
    case model::LegendPos::Bottom:
      out += "<cx:legend pos=\"b\" align=\"ctr\" overlay=\"0\"/>";
      break;
    case model::LegendPos::Top:
      out += "<cx:legend pos=\"t\" align=\"ctr\" overlay=\"0\"/>";
      break;
    case model::LegendPos::Left:
      out += "<cx:legend pos=\"l\" align=\"ctr\" overlay=\"0\"/>";
      break;
    case model::LegendPos::Right:
      out += "<cx:legend pos=\"r\" align=\"ctr\" overlay=\"0\"/>";
      break;
  }
  // The chart area is the same for all kinds: background colour 1 with a grey border of 9525 EMU,
  // which is 0.75 pt.
  out +=
      "</cx:chart><cx:spPr><a:solidFill><a:schemeClr val=\"bg1\"/></a:solidFill><a:ln "
      "w=\"9525\"><a:solidFill>";
  out += kGrey;
  out += "</a:solidFill></a:ln></cx:spPr></cx:chartSpace>";
  return out;
}

// The same text for every chart. Elements come out in the order of kEntries, so a new entry
// belongs at its place in the schema's sequence.
std::string write_chart_style() {
  static constexpr std::string_view kEntries[] = {"axisTitle",
                                                  "categoryAxis",
                                                  "chartArea",
                                                  "dataLabel",
                                                  "dataLabelCallout",
                                                  "dataPoint",
                                                  "dataPoint3D",
                                                  "dataPointLine",
                                                  "dataPointMarker",
                                                  "dataPointMarkerLayout",
                                                  "dataPointWireframe",
                                                  "dataTable",
                                                  "downBar",
                                                  "dropLine",
                                                  "errorBar",
                                                  "floor",
                                                  "gridlineMajor",
                                                  "gridlineMinor",
                                                  "hiLoLine",
                                                  "leaderLine",
                                                  "legend",
                                                  "plotArea",
                                                  "plotArea3D",
                                                  "seriesAxis",
                                                  "seriesLine",
                                                  "title",
                                                  "trendline",
                                                  "trendlineLabel",
                                                  "upBar",
                                                  "valueAxis",
                                                  "wall"};
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  out +=
      fmt::format("<cs:chartStyle xmlns:cs=\"{}\" xmlns:a=\"{}\" id=\"201\">", kChartStyleNs, kDrawingMainNs);
  for (std::string_view entry : kEntries) {
    // This element carries attributes of its own and no style references, so it cannot use the
    // shared pattern below.
    if (entry == "dataPointMarkerLayout") {
      out += "<cs:dataPointMarkerLayout symbol=\"circle\" size=\"5\"/>";
      continue;
    }
    // Index 0 for line, fill and effect refers to no theme style; only the font reference names
    // something, the minor theme font in text colour 1.
    out += fmt::format(
        "<cs:{0}><cs:lnRef idx=\"0\"/><cs:fillRef idx=\"0\"/><cs:effectRef idx=\"0\"/><cs:fontRef "
        "idx=\"minor\"><a:schemeClr val=\"tx1\"/></cs:fontRef></cs:{0}>",
        entry);
  }
  out += "</cs:chartStyle>";
  return out;
}

// Lists the six accents in the same cycle accent() follows, with one empty variation after them.
std::string write_chart_colors() {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  out += fmt::format("<cs:colorStyle xmlns:cs=\"{}\" xmlns:a=\"{}\" meth=\"cycle\" id=\"10\">", kChartStyleNs,
                     kDrawingMainNs);
  for (int n = 1; n <= 6; ++n) out += fmt::format("<a:schemeClr val=\"accent{}\"/>", n);
  out += "<cs:variation/></cs:colorStyle>";
  return out;
}

}  // namespace xlsx
