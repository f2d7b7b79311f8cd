/*
 * Writes one model shape as a drawing "xdr:sp" element. append_shape_item chooses the form: ink
 * becomes a custom path, an icon a named square, and everything else, including ink that cannot be
 * a path, an ordinary shape with a preset or kept geometry. Pixel measures are converted to EMU on
 * output, and colours are resolved against the theme.
 */
#include "xlsx/shape_writer.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "package/xml/xml_write.h"
#include "xlsx/package_names.h"

namespace xlsx {
namespace {

using model::ShapeKind;

// Largest magnitude accepted for an ink coordinate, and for the width and height of an ink anchor.
constexpr double kMaxInkExtent = 10'000'000;

// The number must fill the whole text: "1.5" passes, while "1.5 ", "+2" and "" do not.
// std::from_chars also reads "inf" and "nan", hence the finite test.
std::optional<float> parse_coordinate(std::string_view text) {
  float value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || !std::isfinite(value) || std::fabs(value) > kMaxInkExtent) {
    return std::nullopt;
  }
  return value;
}

// Comparisons with NaN are false, so a NaN width or height is refused without a test of its own.
bool anchor_fits_ink(const model::Anchor& a) {
  return a.width > 0 && a.width <= kMaxInkExtent && a.height > 0 && a.height <= kMaxInkExtent &&
         std::isfinite(a.dx) && std::isfinite(a.dy);
}

// Appends the stroke as a path; false, appending nothing, when it cannot be
// written as one.
bool append_ink_stroke(std::string& out, const model::Shape& shape, uint32_t id, const ThemeColors& theme) {
  // Every reason to decline is checked before the first append, because the caller then writes an
  // ordinary shape to the same string.
  const uint32_t pen = ink_pen_width(shape);
  if (shape.format.no_line || pen > kMaxInkPenWidth || !anchor_fits_ink(shape.anchor) ||
      shape.line.is_auto()) {
    return false;
  }
  auto points = parse_ink_points(shape.text);
  // A single point gives no segment to draw, so a stroke needs at least two.
  if (!points || points->size() < 2) return false;

  const model::Anchor& a = shape.anchor;
  // The path's width and height are the anchor's size in EMU, the unit of the points below, so
  // points keep their scale within the shape. The minimum of 1 prevents a zero-sized path space
  // when a tiny anchor rounds to 0.
  fmt::format_to(
      std::back_inserter(out),
      "<xdr:sp macro=\"\" textlink=\"\"><xdr:nvSpPr><xdr:cNvPr id=\"{0}\" name=\"Ink {0}\"/><xdr:cNvSpPr/>"
      "</xdr:nvSpPr><xdr:spPr>{1}<a:custGeom><a:avLst/><a:gdLst/><a:ahLst/><a:cxnLst/><a:pathLst>"
      "<a:path w=\"{2}\" h=\"{3}\" fill=\"none\">",
      id, xfrm_element("a:xfrm", xfrm_attrs_text(shape.format), a),
      std::max<int64_t>(1, emu_round(double(a.width) * kEmuPerPixel)),
      std::max<int64_t>(1, emu_round(double(a.height) * kEmuPerPixel)));
  // The first point starts the path and each later one draws a line to it: "0,0;10,5" gives a
  // moveTo at the origin and one lnTo.
  for (size_t i = 0; i < points->size(); ++i) {
    const std::string_view step = i == 0 ? "moveTo" : "lnTo";
    fmt::format_to(std::back_inserter(out), "<a:{0}><a:pt x=\"{1}\" y=\"{2}\"/></a:{0}>", step,
                   emu_round(double((*points)[i].x) * kEmuPerPixel),
                   emu_round(double((*points)[i].y) * kEmuPerPixel));
  }
  // Line widths are in EMU, 9525 for each unit of pen width, so a pen of 2 gives w="19050".
  fmt::format_to(std::back_inserter(out),
                 "</a:path></a:pathLst></a:custGeom><a:noFill/><a:ln w=\"{}\" cap=\"flat\"><a:solidFill>"
                 "<a:srgbClr val=\"{}\">",
                 int64_t(pen) * 9525, rgb_hex(shape.line, theme));
  // A wide pen draws like a highlighter.
  if (pen > 8) out += "<a:alpha val=\"45000\"/>";
  out += "</a:srgbClr></a:solidFill><a:miter/></a:ln></xdr:spPr></xdr:sp>";
  return true;
}

// An arrow shares the preset of a line; its head comes from the outline in append_ordinary_shape.
// Kinds not listed, such as text boxes, become rectangles.
std::string_view preset_of(ShapeKind kind) {
  switch (kind) {
    case ShapeKind::RoundedRectangle:
      return "roundRect";
    case ShapeKind::Ellipse:
      return "ellipse";
    case ShapeKind::Triangle:
      return "triangle";
    case ShapeKind::Line:
    case ShapeKind::Arrow:
      return "line";
    default:
      return "rect";
  }
}

// With no anchor set, only a text box states one, the top; other kinds leave the attribute out.
std::string_view body_anchor_attr(const model::Shape& shape) {
  if (!shape.format.anchor) return shape.kind == ShapeKind::TextBox ? " anchor=\"t\"" : "";
  switch (*shape.format.anchor) {
    case model::TextAnchor::Top:
      return " anchor=\"t\"";
    case model::TextAnchor::Middle:
      return " anchor=\"ctr\"";
    case model::TextAnchor::Bottom:
      return " anchor=\"b\"";
  }
  return "";
}

std::string_view paragraph_props(const model::ShapeFormat& format) {
  if (!format.align) return "";
  switch (*format.align) {
    case model::TextAlign::Left:
      return "<a:pPr algn=\"l\"/>";
    case model::TextAlign::Center:
      return "<a:pPr algn=\"ctr\"/>";
    case model::TextAlign::Right:
      return "<a:pPr algn=\"r\"/>";
  }
  return "";
}

// Writes the text as one paragraph per line, each with at most one run. Run attributes and
// children are built once up front, since the format applies to the whole text.
void append_text_body(std::string& out, const model::Shape& shape, const ThemeColors& theme) {
  const model::ShapeFormat& f = shape.format;
  std::string run_attrs;
  // A size of 0 leaves the attribute out. Others are limited to 1 to 4000 points and written in
  // hundredths, so 11 becomes sz="1100".
  if (f.font_size != 0 && std::isfinite(f.font_size)) {
    run_attrs += fmt::format(" sz=\"{}\"", emu_round(std::clamp(double(f.font_size), 1.0, 4000.0) * 100));
  }
  if (f.bold) run_attrs += " b=\"1\"";
  if (f.italic) run_attrs += " i=\"1\"";
  // The schema fixes the order of these children: outline, then fill, then typeface.
  std::string run_children;
  if (f.text_outline && !f.text_outline->color.is_auto()) {
    run_children +=
        fmt::format("<a:ln w=\"{}\"><a:solidFill>{}</a:solidFill></a:ln>",
                    emu_round(std::clamp(double(f.text_outline->width), 0.0, 100.0) * kEmuPerPoint),
                    drawingml_color_element(f.text_outline->color, theme));
  }
  if (f.text_color && !f.text_color->is_auto()) {
    run_children += "<a:solidFill>" + drawingml_color_element(*f.text_color, theme) + "</a:solidFill>";
  }
  if (f.font) run_children += "<a:latin typeface=\"" + xml_escape_attr(*f.font) + "\"/>";
  const std::string_view ppr = paragraph_props(f);

  out += "<xdr:txBody><a:bodyPr wrap=\"square\" rtlCol=\"0\"";
  out += body_anchor_attr(shape);
  out += "/><a:lstStyle/>";
  std::string_view rest = shape.text;
  // Each pass consumes one line. "a\n\nb" gives three paragraphs with an empty one in the middle,
  // and text ending in a line feed gives a last empty paragraph.
  while (true) {
    const size_t lf = rest.find('\n');
    // On the last line `lf` is npos, and substr then takes everything left.
    const std::string_view line = rest.substr(0, lf);
    out += "<a:p>";
    out += ppr;
    if (line.empty()) {
      // An empty line has no run, so its size, bold and italic go on the end-of-paragraph
      // properties.
      out += "<a:endParaRPr lang=\"en-US\"" + run_attrs + "/>";
    } else {
      out += "<a:r><a:rPr lang=\"en-US\"";
      out += run_attrs;
      if (run_children.empty()) {
        out += "/>";
      } else {
        out += '>';
        out += run_children;
        out += "</a:rPr>";
      }
      out += "<a:t>";
      append_xml_escaped_text(out, line);
      out += "</a:t></a:r>";
    }
    out += "</a:p>";
    if (lf == std::string_view::npos) break;
    rest.remove_prefix(lf + 1);
  }
  out += "</xdr:txBody>";
}

// An icon has no drawing of its own in the format: it is kept as a square of
// its colour whose name marks it and whose description is the glyph's name,
// which is also what other programs offer as its alternative text.
void append_icon(std::string& out, const model::Shape& shape, uint32_t id, uint32_t number,
                 const ThemeColors& theme, std::string_view link_id) {
  // The format string leaves the cNvPr start tag open after "descr"; close_object_properties
  // supplies its end along with any link.
  fmt::format_to(
      std::back_inserter(out),
      "<xdr:sp macro=\"\" textlink=\"\"><xdr:nvSpPr><xdr:cNvPr id=\"{}\" name=\"{}{}\" descr=\"{}\"{}"
      "<xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr>{}<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>",
      id, kIconNamePrefix, number, xml_escape_attr(shape.text), close_object_properties(link_id, shape.link),
      xfrm_element("a:xfrm", xfrm_attrs_text(shape.format), shape.anchor));
  // An automatic fill writes no fill element at all.
  if (!shape.fill.is_auto())
    out += "<a:solidFill>" + drawingml_color_element(shape.fill, theme) + "</a:solidFill>";
  out += "<a:ln><a:noFill/></a:ln></xdr:spPr></xdr:sp>";
}

// The pieces follow the order the schema sets for shape properties: transform, geometry, fill,
// outline. Text comes after the properties and is left out when empty.
void append_ordinary_shape(std::string& out, const model::Shape& shape, uint32_t id, uint32_t number,
                           const ThemeColors& theme, std::string_view link_id) {
  fmt::format_to(
      std::back_inserter(out),
      "<xdr:sp macro=\"\" textlink=\"\"><xdr:nvSpPr><xdr:cNvPr id=\"{}\" name=\"Shape {}\"{}<xdr:cNvSpPr{}/>"
      "</xdr:nvSpPr><xdr:spPr>{}",
      id, number, close_object_properties(link_id, shape.link),
      shape.kind == ShapeKind::TextBox ? " txBox=\"1\"" : "",
      xfrm_element("a:xfrm", xfrm_attrs_text(shape.format), shape.anchor));
  // Kept geometry is inserted as ready XML, unescaped, and takes the place of the preset for the
  // kind.
  if (shape.geometry) {
    out += *shape.geometry.xml;
  } else {
    fmt::format_to(std::back_inserter(out), "<a:prstGeom prst=\"{}\"><a:avLst/></a:prstGeom>",
                   preset_of(shape.kind));
  }
  if (!shape.fill.is_auto())
    out += "<a:solidFill>" + drawingml_color_element(shape.fill, theme) + "</a:solidFill>";
  // no_line wins over everything, including an arrow's head. Otherwise an outline is written for a
  // set colour or for an arrow, which needs the element to carry its head and falls back to black.
  // Other shapes with an automatic line get no outline element.
  if (shape.format.no_line) {
    out += "<a:ln><a:noFill/></a:ln>";
  } else if (!shape.line.is_auto() || shape.kind == ShapeKind::Arrow) {
    out += "<a:ln w=\"9525\"><a:solidFill>";
    out += shape.line.is_auto() ? "<a:srgbClr val=\"000000\"/>" : drawingml_color_element(shape.line, theme);
    out += "</a:solidFill>";
    if (shape.kind == ShapeKind::Arrow) out += "<a:tailEnd type=\"triangle\"/>";
    out += "</a:ln>";
  }
  out += "</xdr:spPr>";
  if (!shape.text.empty()) append_text_body(out, shape, theme);
  out += "</xdr:sp>";
}

}  // namespace

// Reads "x,y" pairs separated by semicolons, all or nothing: "1,2;3,4" gives two points. Empty
// text or a trailing semicolon leaves a segment without a comma and fails the whole list.
std::optional<std::vector<InkPoint>> parse_ink_points(std::string_view text) {
  std::vector<InkPoint> points;
  while (true) {
    // Tested before another segment is read, so exactly kMaxInkPoints points are accepted and one
    // more is refused.
    if (points.size() == kMaxInkPoints) return std::nullopt;
    const size_t semi = text.find(';');
    const std::string_view segment = text.substr(0, semi);
    const size_t comma = segment.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    auto x = parse_coordinate(segment.substr(0, comma));
    // A second comma stays in this part and makes it unreadable, so "1,2,3" fails.
    auto y = parse_coordinate(segment.substr(comma + 1));
    if (!x || !y) return std::nullopt;
    points.push_back({*x, *y});
    if (semi == std::string_view::npos) break;
    text.remove_prefix(semi + 1);
  }
  return points;
}

// For ink, the red byte of the fill carries the pen width, not a colour: 0x050000 gives 5 and a
// red of 0 counts as 1. A fill that is not RGB gives 2.
uint32_t ink_pen_width(const model::Shape& shape) {
  if (!shape.fill.is_rgb()) return 2;
  const uint32_t red = (shape.fill.rgb >> 16) & 0xFF;
  return red == 0 ? 1 : red;
}

void append_shape_item(std::string& out, const model::Shape& shape, uint32_t id, uint32_t number,
                       const ThemeColors& theme, std::string_view link_id) {
  // A declined stroke falls through to the ordinary shape, so the item is still written. Ink is
  // named after `id`, the other forms after `number`.
  if (shape.kind == ShapeKind::Ink && append_ink_stroke(out, shape, id, theme)) return;
  if (shape.kind == ShapeKind::Icon) return append_icon(out, shape, id, number, theme, link_id);
  append_ordinary_shape(out, shape, id, number, theme, link_id);
}

}  // namespace xlsx
