/*
 * Turns the XML tree of an extended chart part into a model chart. The data blocks under chartData
 * are gathered first, because each series in the plot area region holds only a dataId that has to
 * be looked up among them. Title, legend and axes are read once at least one series has been kept.
 * A layout without a model kind, or a region without a kept series, gives no chart at all rather
 * than a partial one.
 */
#include "xlsx/chart/chartex_part.h"

#include <string_view>
#include <vector>

#include "xlsx/drawing/drawingml_reader.h"
#include "xlsx/formula_text.h"

namespace xlsx {
namespace {

using model::ChartKind;

struct ChartexData {
  std::string id;
  std::optional<std::string> categories;
  std::optional<std::string> values;
};

// Only one leading '=' goes, after the trim: " =A1 " gives "A1", while "==A1" keeps its second
// sign.
std::string trimmed_formula(std::string_view text) {
  text = trim_unicode_space(text);
  if (!text.empty() && text.front() == '=') text.remove_prefix(1);
  return std::string(text);
}

std::optional<std::string> first_formula_child(const XmlElement* dimension) {
  const XmlElement* f = dimension ? child(*dimension, "f") : nullptr;
  if (!f) return std::nullopt;
  return formula_from_ooxml(trimmed_formula(f->text));
}

// Document order decides between several matches, not the order of `types`: for {"cat", "x"} an
// "x" dimension that stands first wins. A dimension without a type matches none of the lists used
// here.
const XmlElement* dimension_of(const XmlElement& data, std::string_view name,
                               std::initializer_list<std::string_view> types) {
  for (const XmlElement& c : data.children) {
    if (c.name != name) continue;
    const std::string_view type = attr(c, "type").value_or("");
    for (std::string_view t : types) {
      if (type == t) return &c;
    }
  }
  return nullptr;
}

std::optional<ChartKind> layout_kind(std::string_view layout) {
  if (layout == "clusteredColumn") return ChartKind::Histogram;
  if (layout == "waterfall") return ChartKind::Waterfall;
  if (layout == "funnel") return ChartKind::Funnel;
  if (layout == "treemap") return ChartKind::Treemap;
  if (layout == "sunburst") return ChartKind::Sunburst;
  if (layout == "boxWhisker") return ChartKind::BoxWhisker;
  return std::nullopt;
}

std::optional<std::string> title_of(const XmlElement* holder) {
  const XmlElement* tx = holder ? child_path(*holder, {"title", "tx"}) : nullptr;
  return tx ? read_chartex_text(*tx) : std::nullopt;
}

}  // namespace

// Inside txData the formula wins over the "v" text beside it, and the result does not tell which
// of the two it was. Rich text is looked at only when there is no txData.
std::optional<std::string> read_chartex_text(const XmlElement& tx) {
  if (const XmlElement* data = child(tx, "txData")) {
    if (const XmlElement* f = child(*data, "f")) return trimmed_formula(f->text);
    if (const XmlElement* v = child(*data, "v")) return v->text;
    return std::nullopt;
  }
  const XmlElement* rich = child(tx, "rich");
  return rich ? read_rich_text(*rich) : std::nullopt;
}

std::optional<model::Chart> read_chartex(const XmlElement& root) {
  const XmlElement* chart_element = child(root, "chart");
  const XmlElement* area = chart_element ? child(*chart_element, "plotArea") : nullptr;
  const XmlElement* region = area ? child(*area, "plotAreaRegion") : nullptr;
  if (!region) return std::nullopt;

  std::vector<ChartexData> data;
  if (const XmlElement* chart_data = child(root, "chartData")) {
    for (const XmlElement& d : chart_data->children) {
      if (d.name != "data") continue;
      ChartexData entry;
      entry.id = std::string(attr(d, "id").value_or(""));
      // Categories are usually text, but may be numbers such as years, so a numeric dimension is
      // the fallback.
      const XmlElement* cat = dimension_of(d, "strDim", {"cat", "x"});
      if (!cat) cat = dimension_of(d, "numDim", {"cat", "x"});
      entry.categories = first_formula_child(cat);
      entry.values = first_formula_child(dimension_of(d, "numDim", {"val", "y", "size"}));
      data.push_back(std::move(entry));
    }
  }

  model::Chart chart;
  chart.style = 2;
  bool any = false;
  for (const XmlElement& s : region->children) {
    if (s.name != "series") continue;
    const std::string_view layout = attr(s, "layoutId").value_or("");
    // This skip has to come before layout_kind, which knows no pareto line and would make the
    // whole chart unreadable. A histogram with such a line keeps its columns.
    if (layout == "paretoLine") continue;
    auto kind = layout_kind(layout);
    if (!kind) return std::nullopt;
    // The first kept series sets the kind of the chart; later ones join it whatever their own
    // layout.
    if (!any) chart.kind = *kind;
    // Counts kept series only, so a skipped pareto line does not shift the default accent tested
    // below.
    const size_t position = chart.series.size();
    any = true;
    model::Series series;
    if (const XmlElement* id = child(s, "dataId")) {
      const std::string_view val = attr(*id, "val").value_or("");
      // The first block with the id wins. Without a match the series stays, with no categories and
      // its values unset.
      for (const ChartexData& d : data) {
        if (d.id != val) continue;
        series.categories = d.categories;
        series.values = d.values.value_or(std::string());
        break;
      }
    }
    if (const XmlElement* tx = child(s, "tx")) series.name = read_chartex_text(*tx);
    if (const XmlElement* visibility = child_path(s, {"dataLabels", "visibility"})) {
      if (attr_bool(*visibility, "value").value_or(false)) chart.data_labels = true;
    }
    if (const XmlElement* fill = child_path(s, {"spPr", "solidFill"})) {
      // Theme colour 4 is accent1, so the accents repeat every six series: for position 7 the
      // default is 4 + 7 % 6 = 5, accent2. That is the accent the chartex writer gives an
      // uncoloured series, so dropping it here keeps a default from turning into a chosen colour.
      series.color = read_drawingml_color(*fill);
      // The default accent of the series' place is no colour of its own.
      if (series.color && series.color->is_theme() && series.color->tint == 0 &&
          series.color->theme == 4 + position % 6)
        series.color.reset();
    }
    chart.series.push_back(std::move(series));
  }
  if (!any) return std::nullopt;

  chart.title = title_of(chart_element);
  if (const XmlElement* legend = child(*chart_element, "legend")) {
    const std::string_view pos = attr(*legend, "pos").value_or("");
    // A legend with a missing or other position goes to the right; without a legend element the
    // model's default stays.
    chart.legend = pos == "b"   ? model::LegendPos::Bottom
                   : pos == "t" ? model::LegendPos::Top
                   : pos == "l" ? model::LegendPos::Left
                                : model::LegendPos::Right;
  }
  // The first axis with each id supplies the title, even when that title is empty, and later ones
  // with the same id are passed over. Gridlines on any axis set the chart's single flag.
  bool x_found = false;
  bool y_found = false;
  for (const XmlElement& axis : area->children) {
    if (axis.name != "axis") continue;
    if (child(axis, "majorGridlines")) chart.gridlines = true;
    const std::string_view id = attr(axis, "id").value_or("");
    if (id == "0" && !x_found) {
      x_found = true;
      chart.x_title = title_of(&axis);
    } else if (id == "1" && !y_found) {
      y_found = true;
      chart.y_title = title_of(&axis);
    }
  }
  return chart;
}

}  // namespace xlsx
