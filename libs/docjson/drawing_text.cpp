/*
 * Writes floating objects and cell annotations as JSON objects through a core::JsonWriter. A chart
 * passes down through its series to their trendlines, and a chart, picture or shape also writes
 * its anchor; each function opens and closes the braces of its own value. A nested value has no
 * key of its own, so the caller must write the key first. Member names are literals here and must
 * agree in spelling and order with the field tables in names.h, while variant names are taken from
 * the tables there. The functions keep no state; the position in the text belongs to the writer.
 */
#include "docjson/drawing_text.h"

#include <variant>

#include "core/value_json.h"
#include "docjson/cell_text.h"
#include "docjson/names.h"
#include "docjson/style_text.h"
#include "docjson/writer.h"

namespace docjson {

// Charts, pictures and shapes share this form. It writes a bare object, so each of them calls
// w.key("anchor") just before it.
void anchor_serialize(const model::Anchor& anchor, core::JsonWriter& w) {
  w.begin_object();
  w.key("cell");
  core::cell_ref_serialize(w, anchor.cell);
  write_json_f32_field(w, "dx", anchor.dx);
  write_json_f32_field(w, "dy", anchor.dy);
  write_json_f32_field(w, "width", anchor.width);
  write_json_f32_field(w, "height", anchor.height);
  write_json_variant_field(w, "mode", kAnchorModeNames, anchor.mode);
  w.end_object();
}

void chart_serialize(const model::Chart& chart, core::JsonWriter& w) {
  w.begin_object();
  write_json_u32_field(w, "id", chart.id);
  write_json_variant_field(w, "kind", kChartKindNames, chart.kind);
  w.key("anchor");
  anchor_serialize(chart.anchor, w);
  write_optional_string_field(w, "title", chart.title);
  // The list helper takes the function for one element, so each series goes through
  // series_serialize and from there to its trendlines.
  write_json_list_field(w, "series", chart.series, series_serialize);
  write_json_variant_field(w, "legend", kLegendPosNames, chart.legend);
  write_json_bool_field(w, "data_labels", chart.data_labels);
  write_json_bool_field(w, "gridlines", chart.gridlines);
  write_json_u32_field(w, "style", chart.style);
  write_optional_string_field(w, "x_title", chart.x_title);
  write_optional_string_field(w, "y_title", chart.y_title);
  write_optional_string_field(w, "source", chart.source);
  write_json_bool_field(w, "by_rows", chart.by_rows);
  write_optional_string_field(w, "pivot", chart.pivot);
  // Written for every chart, even when all three flags are false; there is no null form for this
  // member.
  w.key("label_parts");
  label_parts_serialize(chart.label_parts, w);
  write_optional_string_field(w, "y2_title", chart.y2_title);
  w.end_object();
}

void series_serialize(const model::Series& series, core::JsonWriter& w) {
  w.begin_object();
  write_optional_string_field(w, "name", series.name);
  write_optional_string_field(w, "categories", series.categories);
  // The one reference a series must have. Its name, categories and bubble sizes are optional and
  // use the optional writer instead.
  write_json_string_field(w, "values", series.values);
  write_optional_string_field(w, "bubble_sizes", series.bubble_sizes);
  write_optional_color_field(w, "color", series.color);
  write_json_bool_field(w, "secondary", series.secondary);
  // A series may carry a chart kind of its own, named from the same table as the chart's kind.
  write_optional_variant_field(w, "kind", kChartKindNames, series.kind);
  write_json_bool_field(w, "smooth", series.smooth);
  write_json_list_field(w, "trendlines", series.trendlines, trendline_serialize);
  w.end_object();
}

void trendline_serialize(const model::Trendline& trendline, core::JsonWriter& w) {
  w.begin_object();
  w.key("kind");
  trend_kind_serialize(trendline.kind, w);
  write_optional_string_field(w, "name", trendline.name);
  write_optional_f64_field(w, "forward", trendline.forward);
  write_optional_f64_field(w, "backward", trendline.backward);
  write_optional_f64_field(w, "intercept", trendline.intercept);
  write_json_bool_field(w, "display_equation", trendline.display_equation);
  write_json_bool_field(w, "display_r_squared", trendline.display_r_squared);
  write_optional_color_field(w, "color", trendline.color);
  write_json_f32_field(w, "width", trendline.width);
  write_optional_variant_field(w, "dash", kDashStyleNames, trendline.dash);
  w.end_object();
}

void trend_kind_serialize(const model::TrendKind& kind, core::JsonWriter& w) {
  // The active alternative's index selects the name, so the alternatives of TrendKind::form must
  // stand in the order of kTrendKindNames: Polynomial at 3, MovingAverage at 5. Reordering one
  // side alone would write wrong names.
  const std::string_view name = kTrendKindNames[kind.form.index()];
  // Only the two kinds with a parameter become objects. A polynomial of order 3 gives
  // {"Polynomial":3}; the end_object here closes what open_variant opened.
  if (const auto* poly = std::get_if<model::TrendKind::Polynomial>(&kind.form)) {
    open_variant(w, name);
    w.u64(poly->order);
    w.end_object();
  } else if (const auto* average = std::get_if<model::TrendKind::MovingAverage>(&kind.form)) {
    open_variant(w, name);
    w.u64(average->period);
    w.end_object();
  } else {
    // The other four kinds carry nothing more, so the name alone is the value.
    w.string(name);
  }
}

void label_parts_serialize(const model::LabelParts& parts, core::JsonWriter& w) {
  w.begin_object();
  write_json_bool_field(w, "percent", parts.percent);
  write_json_bool_field(w, "category", parts.category);
  write_json_bool_field(w, "series", parts.series);
  w.end_object();
}

namespace {

// Shared by pictures and shapes for their optional link. Both strings are written as plain
// members, whereas a cell hyperlink has an optional tooltip and an "external" flag.
void object_link_serialize(const model::ObjectLink& link, core::JsonWriter& w) {
  w.begin_object();
  write_json_string_field(w, "target", link.target);
  write_json_string_field(w, "tooltip", link.tooltip);
  w.end_object();
}

}  // namespace

void image_serialize(const model::Image& image, core::JsonWriter& w) {
  w.begin_object();
  write_json_u32_field(w, "id", image.id);
  w.key("anchor");
  anchor_serialize(image.anchor, w);
  w.key("data");
  // JSON strings cannot hold raw bytes, so the picture goes out as base64, which takes four
  // characters for three bytes: 3,000 bytes become 4,000 characters.
  base64_bytes_serialize(image.data, w);
  write_json_string_field(w, "mime", image.mime);
  write_json_string_field(w, "alt", image.alt);
  write_optional_record_field(w, "link", image.link, object_link_serialize);
  w.end_object();
}

void shape_serialize(const model::Shape& shape, core::JsonWriter& w) {
  w.begin_object();
  write_json_u32_field(w, "id", shape.id);
  write_json_variant_field(w, "kind", kShapeKindNames, shape.kind);
  w.key("anchor");
  anchor_serialize(shape.anchor, w);
  write_color_field(w, "fill", shape.fill);
  // The line color is written even for a shape without a line; that state is the separate
  // "no_line" flag in the format.
  write_color_field(w, "line", shape.line);
  write_json_string_field(w, "text", shape.text);
  w.key("format");
  shape_format_serialize(shape.format, w);
  write_optional_record_field(w, "link", shape.link, object_link_serialize);
  w.end_object();
}

void shape_format_serialize(const model::ShapeFormat& format, core::JsonWriter& w) {
  w.begin_object();
  write_json_bool_field(w, "no_line", format.no_line);
  // The model keeps 0 for "no size given"; the document says so with null,
  // which reads back as 0.
  write_optional_f32_field(w, "font_size",
                           format.font_size != 0 ? std::optional<float>(format.font_size) : std::nullopt);
  write_json_bool_field(w, "bold", format.bold);
  write_json_bool_field(w, "italic", format.italic);
  write_optional_string_field(w, "font", format.font);
  write_optional_color_field(w, "text_color", format.text_color);
  // An outline is a two-element array, color first and then width, not an object, so the order
  // carries the meaning. Without an outline the key stays, with null as its value.
  w.key("text_outline");
  if (format.text_outline) {
    w.begin_array();
    w.element();
    color_serialize(format.text_outline->color, w);
    w.element();
    w.f32(format.text_outline->width);
    w.end_array();
  } else {
    w.null();
  }
  write_optional_variant_field(w, "align", kTextAlignNames, format.align);
  // This is where the text sits inside the shape, one name from kTextAnchorNames; the "anchor" of
  // the shape itself is the object that anchor_serialize writes.
  write_optional_variant_field(w, "anchor", kTextAnchorNames, format.anchor);
  write_json_f32_field(w, "rotation", format.rotation);
  write_json_bool_field(w, "flip_h", format.flip_h);
  write_json_bool_field(w, "flip_v", format.flip_v);
  w.end_object();
}

void sparkline_serialize(const model::Sparkline& sparkline, core::JsonWriter& w) {
  w.begin_object();
  // A sparkline belongs to a cell, so it has a cell reference where floating objects have an
  // anchor.
  w.key("cell");
  core::cell_ref_serialize(w, sparkline.cell);
  write_json_string_field(w, "source", sparkline.source);
  write_json_variant_field(w, "kind", kSparklineKindNames, sparkline.kind);
  write_color_field(w, "color", sparkline.color);
  write_json_bool_field(w, "markers", sparkline.markers);
  w.end_object();
}

void comment_serialize(const model::Comment& comment, core::JsonWriter& w) {
  w.begin_object();
  write_json_string_field(w, "author", comment.author);
  write_json_string_field(w, "text", comment.text);
  w.key("replies");
  write_json_string_pair_list(w, comment.replies);
  write_json_bool_field(w, "threaded", comment.threaded);
  write_json_bool_field(w, "resolved", comment.resolved);
  write_json_bool_field(w, "visible", comment.visible);
  // The only member in these functions whose key can be missing. It comes last in kCommentFields,
  // so leaving it out moves no other member.
  if (!comment.dates.empty()) {
    w.key("dates");
    write_json_string_list(w, comment.dates);
  }
  w.end_object();
}

void hyperlink_serialize(const model::Hyperlink& link, core::JsonWriter& w) {
  w.begin_object();
  write_json_string_field(w, "target", link.target);
  write_optional_string_field(w, "tooltip", link.tooltip);
  write_json_bool_field(w, "external", link.external);
  w.end_object();
}

// Must be called between begin_object and end_object of the map, since it writes a key and its
// value and no braces.
void serialize_comment_map_entry(core::JsonWriter& w, std::string_view a1, const model::Comment& comment) {
  w.key(a1);
  comment_serialize(comment, w);
}

void serialize_hyperlink_map_entry(core::JsonWriter& w, std::string_view a1, const model::Hyperlink& link) {
  w.key(a1);
  hyperlink_serialize(link, w);
}

// An empty map gives an empty object, as the braces are written outside the loop.
void write_comment_map(core::JsonWriter& w, const std::map<core::CellRef, model::Comment>& comments) {
  char a1[core::kRefTextMax];
  w.begin_object();
  for (const auto& [cell, comment] : comments) {
    // write_cell_ref fills the buffer and returns the length used, so the view needs no
    // terminator: "B12" gives a view of 3 characters. The next entry overwrites the buffer, so the
    // view is good for this one call only.
    serialize_comment_map_entry(w, std::string_view(a1, core::write_cell_ref(cell, a1)), comment);
  }
  w.end_object();
}

void write_hyperlink_map(core::JsonWriter& w, const std::map<core::CellRef, model::Hyperlink>& links) {
  // One buffer serves all entries; kRefTextMax must cover the longest reference text.
  char a1[core::kRefTextMax];
  w.begin_object();
  for (const auto& [cell, link] : links) {
    serialize_hyperlink_map_entry(w, std::string_view(a1, core::write_cell_ref(cell, a1)), link);
  }
  w.end_object();
}

}  // namespace docjson
