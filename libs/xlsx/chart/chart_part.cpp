/*
 * Converts between chart part XML and model::Chart. On the way in, parse_chart_part builds an
 * element tree without the bulky point caches, and read_chart walks it: plot elements give the
 * kind and the series, and axis ids tie plots to axis titles and decide which series are
 * secondary. On the way out, write_chart returns kept source text if there is some; otherwise it
 * sorts the series into plots, appends them through append_plot, then writes the axes. Ids 1 and 2
 * are the primary pair, 3 and 4 the secondary, and plots and axes must agree on them.
 */
#include "xlsx/chart/chart_part.h"

#include <fmt/format.h>

#include <string.h>
#include <algorithm>

#include <cctype>
#include <charconv>
#include <utility>
#include <vector>

#include "model/workbook.h"
#include "package/xml/xml_reader.h"
#include "package/xml/xml_write.h"
#include "xlsx/chart/chart_series.h"
#include "xlsx/drawing/drawingml_reader.h"
#include "xlsx/drawing_writer.h"

namespace xlsx {
namespace {

using model::ChartKind;

// Neither stands for clustered, standard, an unknown value and a missing grouping element alike.
enum class Grouping : uint8_t { Neither, Stacked, Percent };

Grouping grouping_of(const XmlElement& plot) {
  const XmlElement* g = child(plot, "grouping");
  const std::string_view val = g ? attr(*g, "val").value_or("") : "";
  if (val == "stacked") return Grouping::Stacked;
  if (val == "percentStacked") return Grouping::Percent;
  return Grouping::Neither;
}

// The plot's marker flag counts as set when the element or its value is missing, but it takes
// effect only if some series does not hide its symbol. With the flag set, symbols none and circle
// give true, none and none give false, and a plot without series gives the flag itself.
bool line_has_markers(const XmlElement& plot) {
  bool flag = true;
  if (const XmlElement* marker = child(plot, "marker")) {
    if (auto val = attr(*marker, "val")) flag = *val == "true" || *val == "1";
  }
  bool any_series = false;
  for (const XmlElement& ser : plot.children) {
    if (ser.name != "ser") continue;
    any_series = true;
    const XmlElement* symbol = child_path(ser, {"marker", "symbol"});
    const bool hidden = symbol && attr(*symbol, "val") == "none";
    if (!hidden) return flag;
  }
  return flag && !any_series;
}

// One series without an explicit noFill on its line is enough for lines, since a line is drawn
// unless it is turned off. A style of marker overrides that. write_chart puts lineMarker for both
// scatter kinds, so for such files the series decide.
ChartKind scatter_kind(const XmlElement& plot) {
  bool lines = false;
  bool any_series = false;
  for (const XmlElement& ser : plot.children) {
    if (ser.name != "ser") continue;
    any_series = true;
    const XmlElement* ln = child_path(ser, {"spPr", "ln"});
    if (!ln || !child(*ln, "noFill")) {
      lines = true;
      break;
    }
  }
  const XmlElement* style = child(plot, "scatterStyle");
  if (style && attr(*style, "val") == "marker") return ChartKind::Scatter;
  if (lines) return ChartKind::ScatterLines;
  return any_series ? ChartKind::Scatter : ChartKind::ScatterLines;
}

// Also acts as the filter in read_chart: axes, layout and other children of the plot area give
// none. 3-D forms fold into the flat kinds, and lines or areas stacked to percent become plain
// stacked, so those differences are not in the model kind.
std::optional<ChartKind> plot_kind_of(const XmlElement& e) {
  const std::string_view n = e.name;
  if (n == "barChart" || n == "bar3DChart") {
    const XmlElement* dir = child(e, "barDir");
    const bool bar = dir && attr(*dir, "val") == "bar";
    switch (grouping_of(e)) {
      case Grouping::Stacked:
        return bar ? ChartKind::BarStacked : ChartKind::ColumnStacked;
      case Grouping::Percent:
        return bar ? ChartKind::BarStacked100 : ChartKind::ColumnStacked100;
      case Grouping::Neither:
        return bar ? ChartKind::BarClustered : ChartKind::ColumnClustered;
    }
  }
  if (n == "lineChart" || n == "line3DChart") {
    if (grouping_of(e) != Grouping::Neither) return ChartKind::LineStacked;
    return line_has_markers(e) ? ChartKind::LineMarkers : ChartKind::Line;
  }
  if (n == "pieChart" || n == "pie3DChart" || n == "ofPieChart") return ChartKind::Pie;
  if (n == "doughnutChart") return ChartKind::Doughnut;
  if (n == "areaChart" || n == "area3DChart")
    return grouping_of(e) != Grouping::Neither ? ChartKind::AreaStacked : ChartKind::Area;
  if (n == "scatterChart") return scatter_kind(e);
  if (n == "bubbleChart") return ChartKind::Bubble;
  if (n == "radarChart") return ChartKind::Radar;
  if (n == "stockChart") return ChartKind::Stock;
  return std::nullopt;
}

// Document order is kept because read_chart takes the first id as the x axis and the second as the
// y axis. The views point into the tree, so it must outlive them.
std::vector<std::string_view> axis_ids(const XmlElement& plot) {
  std::vector<std::string_view> ids;
  for (const XmlElement& c : plot.children) {
    if (c.name != "axId") continue;
    if (auto val = attr(c, "val")) ids.push_back(*val);
  }
  return ids;
}

const XmlElement* find_axis_by_id(const XmlElement& plot_area, std::string_view id) {
  for (const XmlElement& c : plot_area.children) {
    if (c.name != "catAx" && c.name != "valAx" && c.name != "serAx" && c.name != "dateAx") continue;
    const XmlElement* ax = child(c, "axId");
    if (ax && attr(*ax, "val") == id) return &c;
  }
  return nullptr;
}

// The labels flag: any plot or series labels element, not deleted, that shows it.
bool data_label_flag(const std::vector<const XmlElement*>& plots, std::string_view flag) {
  // A delete element without a value counts as deleted, and a flag element without one counts as
  // shown. Labels with a delete element stay alive only when it is explicitly false.
  auto shows = [&](const XmlElement* labels) {
    if (!labels) return false;
    if (const XmlElement* del = child(*labels, "delete")) {
      if (attr_bool(*del, "val") != false) return false;
    }
    const XmlElement* f = child(*labels, flag);
    return f && attr_bool(*f, "val").value_or(true);
  };
  for (const XmlElement* plot : plots) {
    if (shows(child(*plot, "dLbls"))) return true;
    for (const XmlElement& ser : plot->children) {
      if (ser.name == "ser" && shows(child(ser, "dLbls"))) return true;
    }
  }
  return false;
}

std::optional<std::string> axis_title(const XmlElement* axis) {
  const XmlElement* title = axis ? child(*axis, "title") : nullptr;
  return title ? read_title_text(*title) : std::nullopt;
}

// Tells two value axes apart by side, for scatter and bubble plots whose ids do not resolve. The
// first match in document order wins, and the length test drops a missing position, which arrives
// as an empty text.
const XmlElement* value_axis_at(const XmlElement& plot_area,
                                std::initializer_list<std::string_view> positions) {
  for (const XmlElement& c : plot_area.children) {
    if (c.name != "valAx") continue;
    const XmlElement* pos = child(c, "axPos");
    const std::string_view val = pos ? attr(*pos, "val").value_or("") : "";
    if (val.size() != 1) continue;
    for (std::string_view p : positions) {
      if (val == p) return &c;
    }
  }
  return nullptr;
}

// Falls back to 2 for a missing value and for text that is not wholly a number fitting 32 bits:
// 12x, an empty text and -1 all give 2. The range is not checked here, so 300 comes back as 300
// and write_chart, which takes 1 to 48, leaves it out.
uint32_t style_of(const XmlElement& root) {
  const XmlElement* style = child(root, "style");
  auto val = style ? attr(*style, "val") : std::nullopt;
  if (!val) return 2;
  std::string_view text = *val;
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  uint32_t n = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return 2;
  return n;
}

// ---- Writing ----

std::string rich_title(std::string_view text) {
  std::string out = "<c:title><c:tx><c:rich><a:bodyPr/><a:lstStyle/>";
  // One paragraph for each line of text. The test comes after the append, so an empty text still
  // gives one paragraph, and a text ending in a newline gives an empty last one.
  for (size_t start = 0;;) {
    const size_t end = text.find('\n', start);
    const std::string_view piece = text.substr(start, end == std::string_view::npos ? end : end - start);
    out += "<a:p><a:pPr><a:defRPr/></a:pPr><a:r><a:t>" + xml_escape_text(piece) + "</a:t></a:r></a:p>";
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  out += "</c:rich></c:tx><c:overlay val=\"0\"/></c:title>";
  return out;
}

// write_chart fills this by position, so the order of the fields is part of its use. cross_id must
// be the id of the partner axis, and the partner must name this one.
struct AxisSpec {
  std::optional<std::string> title;
  std::string_view position;
  uint32_t id = 0;
  uint32_t cross_id = 0;
  bool is_category = false;
  bool deleted = false;
  bool gridlines = false;
  bool crosses_max = false;
};

// The schema fixes the order of child elements, so gridlines and title stay between the position
// and the number format. The closing tag sits in the final piece and depends on the same
// is_category as the opening one.
std::string chart_axis(const AxisSpec& a) {
  const std::string_view tag = a.is_category ? "c:catAx" : "c:valAx";
  std::string out = fmt::format(
      "<{}><c:axId val=\"{}\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling><c:delete val=\"{}\"/>"
      "<c:axPos val=\"{}\"/>",
      tag, a.id, a.deleted ? 1 : 0, a.position);
  if (a.gridlines) out += "<c:majorGridlines/>";
  if (a.title) out += rich_title(*a.title);
  fmt::format_to(std::back_inserter(out),
                 "<c:numFmt formatCode=\"General\" sourceLinked=\"1\"/><c:majorTickMark val=\"out\"/>"
                 "<c:minorTickMark val=\"none\"/><c:tickLblPos val=\"nextTo\"/><c:crossAx val=\"{}\"/>"
                 "<c:crosses val=\"{}\"/>",
                 a.cross_id, a.crosses_max ? "max" : "autoZero");
  out += a.is_category ? "<c:auto val=\"1\"/><c:lblAlgn val=\"ctr\"/><c:lblOffset "
                         "val=\"100\"/><c:noMultiLvlLbl val=\"0\"/>"
                         "</c:catAx>"
                       : "<c:crossBetween val=\"between\"/></c:valAx>";
  return out;
}

using SeriesPairs = std::vector<std::pair<size_t, const model::Series*>>;

// Appends one plot element with its series; the series' caches go straight
// into the part text.
void append_plot(std::string& out, const PlotSpec& spec, const SeriesPairs& series, const model::Chart& chart,
                 const model::Workbook& workbook, size_t sheet_index, uint32_t id1, uint32_t id2) {
  const std::string labels = fmt::format(
      "<c:dLbls><c:showLegendKey val=\"0\"/><c:showVal val=\"{}\"/><c:showCatName val=\"{}\"/>"
      "<c:showSerName val=\"{}\"/><c:showPercent val=\"{}\"/><c:showBubbleSize val=\"0\"/></c:dLbls>",
      chart.data_labels ? 1 : 0, chart.label_parts.category ? 1 : 0, chart.label_parts.series ? 1 : 0,
      chart.label_parts.percent ? 1 : 0);
  const std::string ids = fmt::format("<c:axId val=\"{}\"/><c:axId val=\"{}\"/>", id1, id2);
  // The schema wants labels, gap, overlap and axis ids after the series. So each case writes its
  // opening to out at once and leaves the rest, closing tag included, here until the series are
  // in.
  std::string tail;  // after the series
  switch (spec.family) {
    case PlotFamily::Bar:
      fmt::format_to(std::back_inserter(out),
                     "<c:barChart><c:barDir val=\"{}\"/><c:grouping val=\"{}\"/><c:varyColors val=\"0\"/>",
                     spec.flag ? "bar" : "col", spec.grouping);
      // Stacked and percent-stacked bars need full overlap, or the segments of one category would
      // be drawn offset from each other.
      tail = fmt::format("{}<c:gapWidth val=\"150\"/>{}{}</c:barChart>", labels,
                         spec.grouping != "clustered" ? "<c:overlap val=\"100\"/>" : "", ids);
      break;
    case PlotFamily::Line:
      fmt::format_to(std::back_inserter(out),
                     "<c:lineChart><c:grouping val=\"{}\"/><c:varyColors val=\"0\"/>",
                     spec.flag ? "stacked" : "standard");
      tail = labels + "<c:marker val=\"1\"/>" + ids + "</c:lineChart>";
      break;
    // Round plots carry no axis ids, and write_chart writes no axes for them.
    case PlotFamily::Pie:
      out += "<c:pieChart><c:varyColors val=\"1\"/>";
      tail = labels + "<c:firstSliceAng val=\"0\"/></c:pieChart>";
      break;
    case PlotFamily::Doughnut:
      out += "<c:doughnutChart><c:varyColors val=\"1\"/>";
      tail = labels + "<c:firstSliceAng val=\"0\"/><c:holeSize val=\"50\"/></c:doughnutChart>";
      break;
    case PlotFamily::Area:
      fmt::format_to(std::back_inserter(out),
                     "<c:areaChart><c:grouping val=\"{}\"/><c:varyColors val=\"0\"/>",
                     spec.flag ? "stacked" : "standard");
      tail = labels + ids + "</c:areaChart>";
      break;
    case PlotFamily::Scatter:
      out += "<c:scatterChart><c:scatterStyle val=\"lineMarker\"/><c:varyColors val=\"0\"/>";
      tail = labels + ids + "</c:scatterChart>";
      break;
    case PlotFamily::Bubble:
      out += "<c:bubbleChart><c:varyColors val=\"0\"/>";
      tail = labels + "<c:bubbleScale val=\"100\"/><c:showNegBubbles val=\"0\"/>" + ids + "</c:bubbleChart>";
      break;
    case PlotFamily::Radar:
      out += "<c:radarChart><c:radarStyle val=\"marker\"/><c:varyColors val=\"0\"/>";
      tail = labels + ids + "</c:radarChart>";
      break;
    case PlotFamily::Stock:
      out += "<c:stockChart>";
      tail = labels + "<c:hiLowLines/>" + ids + "</c:stockChart>";
      break;
  }
  // position is the index in chart.series, not the rank within this plot. A combo with series 0
  // and 2 as bars and 1 as a line passes 0, 2 and then 1, so no number repeats within the chart.
  for (const auto& [position, s] : series) append_series(out, position, *s, spec, workbook, sheet_index);
  out += tail;
}

PlotSpec bar(bool horizontal, std::string_view grouping) {
  return {PlotFamily::Bar, horizontal, false, grouping};
}
PlotSpec plain_line() { return {PlotFamily::Line, false, false, "clustered"}; }

// The flag, second in PlotSpec, depends on the family: horizontal for bars, stacked for lines and
// areas, joined by lines for scatter. Kinds without a case, such as ColumnClustered and Histogram,
// come out as clustered columns.
PlotSpec plot_spec_of(ChartKind kind, size_t series_count) {
  switch (kind) {
    case ChartKind::ColumnStacked:
      return bar(false, "stacked");
    case ChartKind::ColumnStacked100:
      return bar(false, "percentStacked");
    case ChartKind::BarClustered:
      return bar(true, "clustered");
    case ChartKind::BarStacked:
      return bar(true, "stacked");
    case ChartKind::BarStacked100:
      return bar(true, "percentStacked");
    case ChartKind::Line:
      return plain_line();
    case ChartKind::LineMarkers:
      return {PlotFamily::Line, false, true, "clustered"};
    case ChartKind::LineStacked:
      return {PlotFamily::Line, true, false, "clustered"};
    case ChartKind::Pie:
      return {PlotFamily::Pie};
    case ChartKind::Doughnut:
      return {PlotFamily::Doughnut};
    case ChartKind::Area:
      return {PlotFamily::Area, false};
    case ChartKind::AreaStacked:
      return {PlotFamily::Area, true};
    case ChartKind::Scatter:
      return {PlotFamily::Scatter, false};
    case ChartKind::ScatterLines:
      return {PlotFamily::Scatter, true};
    case ChartKind::Bubble:
      return {PlotFamily::Bubble};
    case ChartKind::Radar:
      return {PlotFamily::Radar};
    case ChartKind::Stock:
      // A stock plot takes high, low and close, with or without open, so three or four series;
      // other counts fall back to lines.
      return series_count == 3 || series_count == 4 ? PlotSpec{PlotFamily::Stock} : plain_line();
    default:
      return bar(false, "clustered");
  }
}

// Sorts a combo's primary series into its bar plot or its line plot. Since write_chart gives the
// bar plot one fixed form, clustered columns, a true here means drawn as columns even for Pie or
// BarStacked.
bool bar_group_kind(ChartKind k) {
  switch (k) {
    case ChartKind::ColumnClustered:
    case ChartKind::ColumnStacked:
    case ChartKind::ColumnStacked100:
    case ChartKind::BarClustered:
    case ChartKind::BarStacked:
    case ChartKind::BarStacked100:
    case ChartKind::Pie:
    case ChartKind::Doughnut:
    case ChartKind::Bubble:
    case ChartKind::Histogram:
    case ChartKind::Waterfall:
    case ChartKind::Funnel:
    case ChartKind::Treemap:
    case ChartKind::Sunburst:
    case ChartKind::BoxWhisker:
    case ChartKind::Stock:
      return true;
    default:
      return false;
  }
}

// A combo's second plot: bars keep their own form, every other kind is drawn
// as a plain line.
PlotSpec secondary_spec(std::optional<ChartKind> kind, size_t series_count) {
  if (!kind) return plain_line();
  switch (*kind) {
    case ChartKind::Stock:
      // The price series of a volume chart: high, low and close (with open) stay a stock plot.
      return plot_spec_of(*kind, series_count);
    case ChartKind::Line:
    case ChartKind::LineMarkers:
    case ChartKind::LineStacked:
    case ChartKind::Pie:
    case ChartKind::Doughnut:
    case ChartKind::Area:
    case ChartKind::AreaStacked:
    case ChartKind::Scatter:
    case ChartKind::ScatterLines:
    case ChartKind::Bubble:
    case ChartKind::Radar:
      return plain_line();
    default:
      return plot_spec_of(*kind, 0);
  }
}

// Rich text wins over a reference in read_title_text, so a title with both needs no cached text.
bool title_from_reference(const XmlElement* title) {
  return title && child_path(*title, {"tx", "strRef"}) && !child_path(*title, {"tx", "rich"});
}

// Whether a chart or axis title names a cell, whose cached text the first
// parse dropped.
bool titles_want_cache(const XmlElement& root) {
  const XmlElement* chart = child(root, "chart");
  if (!chart) return false;
  if (title_from_reference(child(*chart, "title"))) return true;
  const XmlElement* area = child(*chart, "plotArea");
  if (!area) return false;
  return std::any_of(area->children.begin(), area->children.end(),
                     [](const XmlElement& axis) { return title_from_reference(child(axis, "title")); });
}

// The text without its cache elements, found by a byte search so that
// millions of points cost no tokenizing; none when nothing was cut or a
// cache does not end. Caches hold only points, never markup that names them.
std::optional<std::string> without_caches(std::string_view text, bool& text_caches) {
  std::string out;
  // copied is the end of the last cut in the source, and from is where the next search starts.
  // They part when a hit is passed over, because the skipped text still has to be copied.
  size_t copied = 0;
  size_t from = 0;
  for (;;) {
    const size_t hit = text.find("Cache", from);
    if (hit == std::string_view::npos) break;
    from = hit + 5;
    // The local name: numCache, strCache or multiLvlStrCache.
    size_t name_start = hit;
    while (name_start > 0 && std::isalpha(static_cast<unsigned char>(text[name_start - 1]))) --name_start;
    // With an opening tag at offset 0 and the prefix c, numCache starts at 3 and the hit is at 6.
    // The walk over letters stops at the colon, so local covers 3 to 10, and the prefix walk below
    // then moves tag_start from 3 to 1, just after the bracket.
    const std::string_view local = text.substr(name_start, hit + 5 - name_start);
    if (local != "numCache" && local != "strCache" && local != "multiLvlStrCache") continue;
    size_t tag_start = name_start;
    if (tag_start > 0 && text[tag_start - 1] == ':') {
      --tag_start;
      while (tag_start > 0 && text[tag_start - 1] != '<' && text[tag_start - 1] != '/' &&
             !std::isspace(static_cast<unsigned char>(text[tag_start - 1])))
        --tag_start;
    }
    if (tag_start == 0 || text[tag_start - 1] != '<') continue;  // an end tag or text
    const std::string_view qualified = text.substr(tag_start, hit + 5 - tag_start);
    const size_t after = hit + 5;
    if (after >= text.size()) return std::nullopt;
    const size_t gt = text.find('>', after);
    if (gt == std::string_view::npos) return std::nullopt;
    size_t end;
    if (text[gt - 1] == '/') {
      end = gt + 1;
    } else {
      // The end must repeat the same prefix and name. If it cannot be found, none is returned
      // rather than a half-cut text, and parse_chart_part turns to the full parse.
      const std::string close = "</" + std::string(qualified) + ">";
      const void* at = memmem(text.data() + gt, text.size() - gt, close.data(), close.size());
      if (!at) return std::nullopt;
      end = size_t(static_cast<const char*>(at) - text.data()) + close.size();
    }
    // multiLvlStrCache does not count, because read_title_text takes cached text from strCache
    // alone.
    text_caches = text_caches || local == "strCache";
    // tag_start lies one past the opening bracket, so the copy stops one earlier to drop the
    // bracket as well.
    out.append(text.substr(copied, tag_start - 1 - copied));
    copied = end;
    from = end;
  }
  if (copied == 0) return std::nullopt;
  out.append(text.substr(copied));
  return out;
}

}  // namespace

// Runs up to three parses. First comes a quick one over the text with caches cut out, then, if
// nothing was cut or that parse fails, one over the original bytes. A further one follows just
// when a title refers to a cell and a text cache was seen, because the cached title is then
// needed.
XlsxResult<XmlElement> parse_chart_part(std::string_view bytes) {
  bool text_caches = false;
  auto drop = [&](XmlElement&& cache) -> XlsxStatus {
    text_caches = text_caches || cache.name == "strCache";
    return {};
  };
  std::optional<XlsxResult<XmlElement>> root;
  if (auto cut = without_caches(bytes, text_caches)) {
    auto quick = parse_xml_dom(*cut, {"numCache", "strCache", "multiLvlStrCache"}, drop);
    if (quick) root.emplace(std::move(quick));
  }
  // Markup the search could not follow: the caches go by the parser's sink instead.
  if (!root) {
    // The search may have set the flag before giving up, so this parse starts afresh and decides
    // it alone.
    text_caches = false;
    root.emplace(parse_xml_dom(bytes, {"numCache", "strCache", "multiLvlStrCache"}, drop));
  }
  // A parse error leaves here as it is. It comes from the original bytes, since a failed quick
  // parse is not kept.
  if (!*root || !text_caches || !titles_want_cache(**root)) return std::move(*root);
  auto keep_text = [](XmlElement&&) -> XlsxStatus { return {}; };
  // strCache is missing from this list so that it stays in the tree, that of the series as well as
  // the titles.
  return parse_xml_dom(bytes, {"numCache", "multiLvlStrCache"}, keep_text);
}

// Tries rich text, then the first cached point, then the formula itself, so a title naming
// Sheet1!$A$1 without a cache shows that reference. None means there was nothing to read.
std::optional<std::string> read_title_text(const XmlElement& title) {
  const XmlElement* tx = child(title, "tx");
  if (!tx) return std::nullopt;
  if (const XmlElement* rich = child(*tx, "rich")) return read_rich_text(*rich);
  if (const XmlElement* ref = child(*tx, "strRef")) {
    if (const XmlElement* v = child_path(*ref, {"strCache", "pt", "v"})) return v->text;
    if (const XmlElement* f = child(*ref, "f")) return std::string(trim_unicode_space(f->text));
  }
  return std::nullopt;
}

// None means no plot area or no known plot in it. The order of plots and series in the document is
// kept, and one plot gives its own kind while two or more give Combo.
std::optional<model::Chart> read_chart(const XmlElement& root) {
  const XmlElement* chart_element = child(root, "chart");
  const XmlElement* area = chart_element ? child(*chart_element, "plotArea") : nullptr;
  if (!area) return std::nullopt;
  std::vector<const XmlElement*> plots;
  std::vector<ChartKind> kinds;
  for (const XmlElement& c : area->children) {
    if (auto kind = plot_kind_of(c)) {
      plots.push_back(&c);
      kinds.push_back(*kind);
    }
  }
  if (plots.empty()) return std::nullopt;

  model::Chart chart;
  chart.kind = plots.size() == 1 ? kinds.front() : ChartKind::Combo;
  // The first plot's ids define the primary axes. With ids 1, 2 and then 3, 4, the second plot's
  // series are secondary; with 1, 2 on both, none are.
  const std::vector<std::string_view> first_ids = axis_ids(*plots.front());
  const XmlElement* secondary_plot = nullptr;
  for (size_t p = 0; p < plots.size(); ++p) {
    const std::vector<std::string_view> ids = axis_ids(*plots[p]);
    const bool differs = p > 0 && ids != first_ids;
    if (differs && !secondary_plot && (!first_ids.empty() || !ids.empty())) secondary_plot = plots[p];
    for (const XmlElement& ser : plots[p]->children) {
      if (ser.name != "ser") continue;
      model::Series s = read_series(ser);
      // With several plots each series names its own plot's kind, the first
      // plot's too: without it a combo draws and saves that plot's first
      // series as columns and the others as lines, whatever the plot was.
      if (plots.size() > 1) s.kind = kinds[p];
      s.secondary = differs;
      chart.series.push_back(std::move(s));
    }
  }

  const XmlElement* x = nullptr;
  const XmlElement* y = nullptr;
  // Both ids must lead to an axis; otherwise the axes are picked by their side for scatter and
  // bubble, or by their element type for the rest.
  if (first_ids.size() >= 2 && find_axis_by_id(*area, first_ids[0]) && find_axis_by_id(*area, first_ids[1])) {
    x = find_axis_by_id(*area, first_ids[0]);
    y = find_axis_by_id(*area, first_ids[1]);
  } else if (kinds.front() == ChartKind::Scatter || kinds.front() == ChartKind::ScatterLines ||
             kinds.front() == ChartKind::Bubble) {
    x = value_axis_at(*area, {"b", "t"});
    y = value_axis_at(*area, {"l", "r"});
  } else {
    x = child(*area, "catAx");
    if (!x) x = child(*area, "dateAx");
    y = child(*area, "valAx");
  }
  chart.x_title = axis_title(x);
  chart.y_title = axis_title(y);
  if (secondary_plot) {
    const std::vector<std::string_view> ids = axis_ids(*secondary_plot);
    // The second id is taken as the value axis, in line with write_chart, which names 3, the
    // category axis, before 4.
    if (ids.size() >= 2) chart.y2_title = axis_title(find_axis_by_id(*area, ids[1]));
  }

  if (const XmlElement* title = child(*chart_element, "title")) {
    chart.title = read_title_text(*title);
  } else if (const XmlElement* deleted = child(*chart_element, "autoTitleDeleted");
             deleted && attr_bool(*deleted, "val").value_or(true)) {
    // A title taken off the chart reads as the empty title, which shows
    // nothing; without the mark a chart of one series names it in its title.
    chart.title = std::string();
  }
  if (const XmlElement* legend = child(*chart_element, "legend")) {
    const XmlElement* pos = child(*legend, "legendPos");
    const std::string_view val = pos ? attr(*pos, "val").value_or("") : "";
    // A missing or unlisted position, tr for instance, reads as right.
    chart.legend = val == "b"   ? model::LegendPos::Bottom
                   : val == "t" ? model::LegendPos::Top
                   : val == "l" ? model::LegendPos::Left
                                : model::LegendPos::Right;
  }
  for (const XmlElement& c : area->children) {
    if (c.name == "valAx" && child(c, "majorGridlines")) chart.gridlines = true;
  }
  chart.style = style_of(root);
  // A name of nothing but spaces leaves the pivot unset.
  if (const XmlElement* name = child_path(root, {"pivotSource", "name"})) {
    const std::string_view text = trim_unicode_space(name->text);
    if (!text.empty()) chart.pivot = std::string(text);
  }
  chart.data_labels = data_label_flag(plots, "showVal");
  chart.label_parts.percent = data_label_flag(plots, "showPercent");
  chart.label_parts.category = data_label_flag(plots, "showCatName");
  chart.label_parts.series = data_label_flag(plots, "showSerName");
  return chart;
}

std::string write_chart(const model::Workbook& workbook, size_t sheet_index, const model::Chart& chart) {
  // Kept source text wins outright: the other fields of chart and the sheet index play no part in
  // that case.
  if (auto kept = model::chart_source_xml(chart)) return std::string(*kept);
  std::string out = fmt::format(
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<c:chartSpace xmlns:c=\"{}\" "
      "xmlns:a=\"{}\" xmlns:r=\"{}\"><c:roundedCorners val=\"0\"/>",
      kChartNs, kDrawingMainNs, kOfficeRelationshipsNs);
  if (chart.style >= 1 && chart.style <= 48)
    fmt::format_to(std::back_inserter(out), "<c:style val=\"{}\"/>", chart.style);
  if (chart.pivot) {
    const std::string_view pivot = trim_unicode_space(*chart.pivot);
    if (!pivot.empty())
      fmt::format_to(std::back_inserter(out),
                     "<c:pivotSource><c:name>{}</c:name><c:fmtId val=\"0\"/></c:pivotSource>",
                     xml_escape_text(pivot));
  }
  out += "<c:chart>";
  // An automatic title stays automatic; only a title taken off is marked deleted.
  if (chart.title && !chart.title->empty()) {
    out += rich_title(*chart.title);
    out += "<c:autoTitleDeleted val=\"0\"/>";
  } else {
    // The title has three states: text, empty for one taken off, and unset for automatic. The last
    // two differ in this mark alone, and read_chart tells them apart by it.
    out += chart.title ? "<c:autoTitleDeleted val=\"1\"/>" : "<c:autoTitleDeleted val=\"0\"/>";
  }
  out += "<c:plotArea><c:layout/>";

  bool secondary_axes = false;
  if (chart.kind == ChartKind::Combo) {
    SeriesPairs bars, lines, secondary;
    for (size_t i = 0; i < chart.series.size(); ++i) {
      const model::Series& s = chart.series[i];
      // Secondary comes first, whatever the kind. Among the rest, a series without a kind is a
      // column if it is the first of the chart and a line otherwise.
      if (s.secondary) {
        secondary.emplace_back(i, &s);
      } else if (!s.kind || *s.kind == ChartKind::Combo) {
        (i == 0 ? bars : lines).emplace_back(i, &s);
      } else {
        (bar_group_kind(*s.kind) ? bars : lines).emplace_back(i, &s);
      }
    }
    // A combo with no series still gets an empty column plot, so the plot area has a plot to go
    // with axes 1 and 2.
    if (!bars.empty() || (lines.empty() && secondary.empty()))
      append_plot(out, bar(false, "clustered"), bars, chart, workbook, sheet_index, 1, 2);
    if (!lines.empty()) append_plot(out, plain_line(), lines, chart, workbook, sheet_index, 1, 2);
    if (!secondary.empty()) {
      append_plot(out, secondary_spec(secondary.front().second->kind, secondary.size()), secondary, chart,
                  workbook, sheet_index, 3, 4);
      secondary_axes = true;
    }
  } else if (model::is_upright_category_kind(chart.kind)) {
    // Series that keep a kind of their own get a plot of that kind on the same axes.
    std::vector<std::pair<ChartKind, SeriesPairs>> plots{{chart.kind, {}}};
    for (size_t i = 0; i < chart.series.size(); ++i) {
      const model::Series& s = chart.series[i];
      // A series whose kind is not an upright category kind is drawn in the chart's own kind,
      // since it gets no plot of its own on these axes.
      const ChartKind kind = s.kind && model::is_upright_category_kind(*s.kind) ? *s.kind : chart.kind;
      auto plot = std::find_if(plots.begin(), plots.end(), [&](const auto& p) { return p.first == kind; });
      if (plot == plots.end()) plot = plots.insert(plots.end(), {kind, {}});
      plot->second.emplace_back(i, &s);
    }
    // The chart's own kind opens the list even if no series uses it. That empty plot is skipped
    // when others exist and written when it stands alone.
    for (const auto& [kind, series] : plots)
      if (!series.empty() || plots.size() == 1)
        append_plot(out, plot_spec_of(kind, series.size()), series, chart, workbook, sheet_index, 1, 2);
  } else {
    SeriesPairs all;
    for (size_t i = 0; i < chart.series.size(); ++i) all.emplace_back(i, &chart.series[i]);
    append_plot(out, plot_spec_of(chart.kind, chart.series.size()), all, chart, workbook, sheet_index, 1, 2);
  }

  // Axes follow the plots and reuse the ids given to append_plot. Pie and Doughnut have none.
  switch (chart.kind) {
    case ChartKind::Pie:
    case ChartKind::Doughnut:
      break;
    case ChartKind::Scatter:
    case ChartKind::ScatterLines:
    case ChartKind::Bubble:
      out += chart_axis({chart.x_title, "b", 1, 2, false, false, false, false});
      out += chart_axis({chart.y_title, "l", 2, 1, false, false, chart.gridlines, false});
      break;
    case ChartKind::BarClustered:
    case ChartKind::BarStacked:
    case ChartKind::BarStacked100:
      // Horizontal bars turn the frame: categories go to the left and values to the bottom, while
      // x_title stays with the categories.
      out += chart_axis({chart.x_title, "l", 1, 2, true, false, false, false});
      out += chart_axis({chart.y_title, "b", 2, 1, false, false, chart.gridlines, false});
      break;
    default:
      out += chart_axis({chart.x_title, "b", 1, 2, true, false, false, false});
      out += chart_axis({chart.y_title, "l", 2, 1, false, false, chart.gridlines, false});
      break;
  }
  if (secondary_axes) {
    // The secondary category axis is marked deleted but still written, since value axis 4 must
    // name a partner to cross. Crossing at the maximum puts axis 4 on the right-hand side.
    out += chart_axis({std::nullopt, "b", 3, 4, true, true, false, false});
    out += chart_axis({chart.y2_title, "r", 4, 3, false, false, false, true});
  }
  out += "</c:plotArea>";
  if (chart.legend != model::LegendPos::None) {
    const std::string_view p = chart.legend == model::LegendPos::Bottom ? "b"
                               : chart.legend == model::LegendPos::Top  ? "t"
                               : chart.legend == model::LegendPos::Left ? "l"
                                                                        : "r";
    fmt::format_to(std::back_inserter(out),
                   "<c:legend><c:legendPos val=\"{}\"/><c:overlay val=\"0\"/></c:legend>", p);
  }
  out += "<c:plotVisOnly val=\"1\"/><c:dispBlanksAs val=\"gap\"/></c:chart></c:chartSpace>";
  return out;
}

}  // namespace xlsx
