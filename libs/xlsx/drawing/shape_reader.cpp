/*
 * Turns a shape element of a drawing into a model shape and names the formatting that the model
 * does not hold. read_shape first tries the strict ink stroke form, in which each element and
 * attribute must be as expected; on any mismatch it falls back to a general reading that takes
 * what it knows and ignores the rest. Custom geometry is carried along as DrawingML text, and the
 * shape is refused if that text cannot be rebuilt. An icon is recognised last, because the test
 * depends on the kind and geometry already read.
 */
#include "xlsx/drawing/shape_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "package/xml/xml_tokenizer.h"
#include "package/xml/xml_write.h"
#include "xlsx/drawing/drawingml_reader.h"
#include "xlsx/drawingml_writer.h"
#include "xlsx/shape_writer.h"

namespace xlsx {
namespace {

using model::ShapeKind;

constexpr double kMaxInkCoordinate = 10'000'000;

// Checks only that nothing unexpected is present: missing attributes pass, and so does an element
// without any. Callers test the required ones themselves.
bool only_attributes(const XmlElement& e, std::initializer_list<std::string_view> allowed) {
  return std::all_of(e.attributes.begin(), e.attributes.end(), [&](const XmlAttribute& a) {
    return std::find(allowed.begin(), allowed.end(), a.name) != allowed.end();
  });
}

// Repeated children pass as well, which is why the ink readers fetch theirs with sole_child.
bool only_children(const XmlElement& e, std::initializer_list<std::string_view> allowed) {
  return std::all_of(e.children.begin(), e.children.end(), [&](const XmlElement& c) {
    return std::find(allowed.begin(), allowed.end(), c.name) != allowed.end();
  });
}

bool bare(const XmlElement& e) { return e.attributes.empty() && e.children.empty(); }

// The one child of that name; none when there is none or more than one.
const XmlElement* sole_child(const XmlElement& e, std::string_view name) {
  const XmlElement* found = nullptr;
  for (const XmlElement& c : e.children) {
    if (c.name != name) continue;
    if (found) return nullptr;
    found = &c;
  }
  return found;
}

bool true_attr(const XmlElement& e, std::string_view name) { return attr_bool(e, name).value_or(false); }

bool text_box_flag(const XmlElement& element) {
  const XmlElement* c_nv = child_path(element, {"nvSpPr", "cNvSpPr"});
  return c_nv && true_attr(*c_nv, "txBox");
}

// The stored extent is in whole EMU while the model has a float, so equality needs slack. At 100
// pixels the relative part is about 0.00002, so 0.001 applies; above about 4194 pixels the
// relative part takes over and grows with the spacing of floats.
bool extent_matches(double emu, float pixels) {
  const double tolerance = std::max(double(pixels) * std::ldexp(1.0, -22), 0.001);
  return std::fabs(emu / kEmuPerPixel - double(pixels)) <= tolerance;
}

// An ink stroke's frame must say the same as its anchor: offset zero and an extent equal to the
// anchor's size. Otherwise the points, which are scaled by the anchor, would not match what the
// file describes.
bool valid_xfrm(const XmlElement& xfrm, const model::Anchor& anchor) {
  if (!only_attributes(xfrm, {"rot", "flipH", "flipV"}) || !only_children(xfrm, {"off", "ext"})) return false;
  // An attribute that is present but unreadable refuses the stroke, where read_xfrm_attrs would
  // quietly pass over it.
  if (attr(xfrm, "rot") && !attr_i64(xfrm, "rot")) return false;
  for (std::string_view flip : {"flipH", "flipV"}) {
    if (attr(xfrm, flip) && !attr_bool(xfrm, flip)) return false;
  }
  const XmlElement* off = sole_child(xfrm, "off");
  const XmlElement* ext = sole_child(xfrm, "ext");
  // A missing x or y compares unequal to 0, so it is refused too.
  if (!off || !ext || attr_i64(*off, "x") != 0 || attr_i64(*off, "y") != 0) return false;
  auto cx = attr_i64(*ext, "cx");
  auto cy = attr_i64(*ext, "cy");
  if (!cx || !cy || *cx < 1 || *cy < 1) return false;
  const float w = anchor.width;
  const float h = anchor.height;
  // Written as a negated conjunction so that a NaN size also fails.
  if (!(w > 0 && h > 0 && w <= kMaxInkCoordinate && h <= kMaxInkCoordinate)) return false;
  return extent_matches(double(*cx), w) && extent_matches(double(*cy), h);
}

// The pen width in pixels and colour of the stroke's outline.
struct Pen {
  uint32_t width = 0;
  uint32_t rgb = 0;
};

// Accepts only an outline that a plain pen width and colour describe completely: flat cap, single
// line, centred, mitred, one solid RGB colour. Anything else gives none, and the shape is then
// read the general way.
std::optional<Pen> read_pen(const XmlElement& ln) {
  if (!only_attributes(ln, {"w", "cap", "cmpd", "algn"}) || attr(ln, "cap") != "flat") return std::nullopt;
  if (auto cmpd = attr(ln, "cmpd"); cmpd && *cmpd != "sng") return std::nullopt;
  if (auto algn = attr(ln, "algn"); algn && *algn != "ctr") return std::nullopt;
  if (!only_children(ln, {"miter", "solidFill"})) return std::nullopt;
  auto w = attr_i64(ln, "w");
  // The width must be a whole number of pixels at 9525 EMU each: 28575 gives 3, while 30000 is
  // refused.
  if (!w || *w % 9525 != 0 || *w / 9525 < 1 || *w / 9525 > int64_t(kMaxInkPenWidth)) return std::nullopt;
  const XmlElement* miter = sole_child(ln, "miter");
  const XmlElement* fill = sole_child(ln, "solidFill");
  if (!miter || !bare(*miter) || !fill || fill->children.size() != 1) return std::nullopt;
  const XmlElement* srgb = sole_child(*fill, "srgbClr");
  if (!srgb || srgb->attributes.size() != 1 || !only_children(*srgb, {"alpha"})) return std::nullopt;
  auto val = attr(*srgb, "val");
  auto rgb = val ? model::parse_hex_color(*val) : std::nullopt;
  if (!rgb) return std::nullopt;
  // sole_child gives null both for no alpha and for several, so the count is needed to tell these
  // apart.
  const size_t alphas = srgb->children.size();
  const XmlElement* alpha = sole_child(*srgb, "alpha");
  // 85725 EMU is 9 pixels. From that width on the pen must carry an alpha of exactly 45000; a
  // thinner one has no alpha or one of 100000. The width alone therefore implies the opacity, and
  // Pen needs no field for it.
  const bool wide = *w >= 85725;
  if (wide) {
    if (!alpha || alphas != 1 || alpha->attributes.size() != 1 || !alpha->children.empty() ||
        attr(*alpha, "val") != "45000")
      return std::nullopt;
  } else if (alphas != 0) {
    if (!alpha || alpha->attributes.size() != 1 || !alpha->children.empty() ||
        attr(*alpha, "val") != "100000")
      return std::nullopt;
  }
  return Pen{uint32_t(*w / 9525), *rgb};
}

// Reads a single open polyline: one moveTo followed by lnTo steps, each with one point. Points are
// scaled from the path's own coordinate space to the anchor's size in pixels. Curves, closed
// paths, several paths or guides give none.
std::optional<std::vector<model::ShapePoint>> read_path(const XmlElement& geom, const model::Anchor& anchor) {
  if (!geom.attributes.empty() ||
      !only_children(geom, {"rect", "avLst", "gdLst", "ahLst", "cxnLst", "pathLst"}))
    return std::nullopt;
  size_t rects = 0;
  for (const XmlElement& c : geom.children) {
    if (c.name == "rect") {
      if (++rects > 1 || !c.children.empty() || !only_attributes(c, {"l", "t", "r", "b"}))
        return std::nullopt;
    } else if (c.name != "pathLst" && !bare(c)) {
      return std::nullopt;
    }
  }
  const XmlElement* list = sole_child(geom, "pathLst");
  if (!list || list->children.size() != 1) return std::nullopt;
  const XmlElement* path = sole_child(*list, "path");
  if (!path || !only_attributes(*path, {"w", "h", "fill", "stroke", "extrusionOk"})) return std::nullopt;
  auto pw = attr_i64(*path, "w");
  auto ph = attr_i64(*path, "h");
  if (!pw || !ph || *pw < 1 || *ph < 1 || attr(*path, "fill") != "none") return std::nullopt;
  // An attribute with a malformed value reads as none, which differs from the expected value and
  // is refused.
  if (attr(*path, "stroke") && attr_bool(*path, "stroke") != true) return std::nullopt;
  if (attr(*path, "extrusionOk") && attr_bool(*path, "extrusionOk") != false) return std::nullopt;
  const size_t count = path->children.size();
  // Checked before the reserve, so the file cannot dictate an unbounded allocation; fewer than two
  // points make no line.
  if (count < 2 || count > kMaxInkPoints) return std::nullopt;
  std::vector<model::ShapePoint> points;
  points.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const XmlElement& step = path->children[i];
    if (step.name != (i == 0 ? "moveTo" : "lnTo") || !step.attributes.empty() || step.children.size() != 1)
      return std::nullopt;
    const XmlElement& pt = step.children.front();
    if (pt.name != "pt" || !pt.children.empty() || !only_attributes(pt, {"x", "y"})) return std::nullopt;
    auto x = attr_i64(pt, "x");
    auto y = attr_i64(pt, "y");
    if (!x || !y) return std::nullopt;
    // With a path width of 952500 and an anchor 100 pixels wide, x = 476250 gives 50. Points may
    // lie outside the frame, even at negative coordinates, up to the limit tested below.
    const double px = double(*x) * double(anchor.width) / double(*pw);
    const double py = double(*y) * double(anchor.height) / double(*ph);
    if (std::fabs(px) > kMaxInkCoordinate || std::fabs(py) > kMaxInkCoordinate) return std::nullopt;
    points.push_back({float(px), float(py)});
  }
  return points;
}

// A stroke is recognised only when the model can hold all of it. Since nvSpPr and spPr are the
// only children allowed, a shape with a text body or a style never counts as ink.
std::optional<model::Shape> read_ink_stroke(const XmlElement& sp, const model::Anchor& anchor) {
  if (sp.name != "sp" || !only_children(sp, {"nvSpPr", "spPr"}) ||
      !only_attributes(sp, {"macro", "textlink"}))
    return std::nullopt;
  // Both attributes may be present but must be empty, as a macro or a linked cell would otherwise
  // be lost.
  if (attr(sp, "macro").value_or("") != "" || attr(sp, "textlink").value_or("") != "") return std::nullopt;
  if (text_box_flag(sp)) return std::nullopt;
  const XmlElement* pr = sole_child(sp, "spPr");
  if (!pr || !pr->attributes.empty() || !only_children(*pr, {"ln", "xfrm", "noFill", "custGeom"}))
    return std::nullopt;
  const XmlElement* no_fill = sole_child(*pr, "noFill");
  const XmlElement* xfrm = sole_child(*pr, "xfrm");
  const XmlElement* geom = sole_child(*pr, "custGeom");
  const XmlElement* ln = sole_child(*pr, "ln");
  if (!no_fill || !bare(*no_fill) || !xfrm || !geom || !ln || !valid_xfrm(*xfrm, anchor)) return std::nullopt;
  auto pen = read_pen(*ln);
  if (!pen) return std::nullopt;
  auto points = read_path(*geom, anchor);
  if (!points) return std::nullopt;
  model::Shape shape;
  shape.kind = ShapeKind::Ink;
  shape.anchor = anchor;
  shape.text = ink_points_text(*points);
  shape.line = model::Color::from_rgb(pen->rgb);
  // Ink has no fill of its own, so the fill colour carries the pen width from bit 16 up: a width
  // of 3 is stored as 0x030000. Code that handles ink shapes must not take this for a visible
  // colour.
  shape.fill = model::Color::from_rgb(pen->width << 16);
  read_xfrm_attrs(*xfrm, shape.format);
  return shape;
}

// The elements a custom geometry is made of.
bool names_path_part(std::string_view name) {
  static constexpr std::string_view kNames[] = {
      "custGeom", "avLst",   "gdLst", "gd",    "ahLst",  "ahXY", "ahPolar", "pos",       "cxnLst",     "cxn",
      "rect",     "pathLst", "path",  "close", "moveTo", "lnTo", "arcTo",   "quadBezTo", "cubicBezTo", "pt"};
  return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

// The custom geometry as DrawingML text, every element in the "a" prefix the
// drawings declare; false when it holds something else, which could not be
// written back so.
bool append_geometry_text(std::string& out, const XmlElement& e) {
  if (!names_path_part(e.name)) return false;
  // White space between elements is accepted but not copied.
  if (!std::all_of(e.text.begin(), e.text.end(), is_xml_space)) return false;
  out += "<a:";
  out += e.name;
  for (const XmlAttribute& a : e.attributes) {
    out += ' ';
    out += a.name;
    out += "=\"";
    append_xml_escaped_attr(out, a.value);
    out += '"';
  }
  if (e.children.empty()) {
    out += "/>";
    return true;
  }
  out += '>';
  for (const XmlElement& c : e.children) {
    if (!append_geometry_text(out, c)) return false;
  }
  out += "</a:";
  out += e.name;
  out += '>';
  return true;
}

// The text box flag wins over any preset. Without a prstGeom the preset counts as rect, so a shape
// with custom geometry becomes a Rectangle whose geometry says how it really looks. Presets not
// listed here end up as Rectangle too.
ShapeKind kind_of(const XmlElement& element, const XmlElement& pr) {
  if (text_box_flag(element)) return ShapeKind::TextBox;
  const XmlElement* geom = child(pr, "prstGeom");
  const std::string_view preset = geom ? attr(*geom, "prst").value_or("rect") : "rect";
  if (preset == "line" || preset == "straightConnector1") {
    const XmlElement* ln = child(pr, "ln");
    const XmlElement* head = ln ? child(*ln, "tailEnd") : nullptr;
    if (ln && !head) head = child(*ln, "headEnd");
    // An end marker of type none, or without a type, draws no head, so the shape remains a Line.
    const bool arrow_head = head && attr(*head, "type") && *attr(*head, "type") != "none";
    return arrow_head ? ShapeKind::Arrow : ShapeKind::Line;
  }
  if (preset == "rightArrow") return ShapeKind::Arrow;
  if (preset == "roundRect") return ShapeKind::RoundedRectangle;
  if (preset == "ellipse") return ShapeKind::Ellipse;
  if (preset == "triangle") return ShapeKind::Triangle;
  return ShapeKind::Rectangle;
}

void read_run_format(const XmlElement& run_pr, model::ShapeFormat& format) {
  // sz is in hundredths of a point: 1100 gives 11.
  if (auto sz = attr_f64(run_pr, "sz")) format.font_size = float(std::clamp(*sz / 100.0, 1.0, 4000.0));
  format.bold = true_attr(run_pr, "b");
  format.italic = true_attr(run_pr, "i");
  if (const XmlElement* latin = child(run_pr, "latin")) {
    const std::string_view face = attr(*latin, "typeface").value_or("");
    // A typeface that starts with '+' refers to a theme font rather than naming one, so the font
    // is left unset.
    if (!face.empty() && face.front() != '+') format.font = std::string(face);
  }
  if (const XmlElement* fill = child(run_pr, "solidFill")) format.text_color = read_drawingml_color(*fill);
  if (const XmlElement* ln = child(run_pr, "ln")) {
    if (const XmlElement* fill = child(*ln, "solidFill")) {
      if (auto color = read_drawingml_color(*fill)) {
        auto w = attr_f64(*ln, "w");
        // A width of 19050 EMU gives 1.5 points at 12700 each. An outline whose colour cannot be
        // read is left out altogether.
        const float width = w ? float(std::clamp(*w / kEmuPerPoint, 0.0, 100.0)) : 0.75f;
        format.text_outline = model::TextOutline{*color, width};
      }
    }
  }
}

// The model has one format for the whole text, so the alignment comes from the first paragraph and
// the character format from the first run that has an rPr, in whichever paragraph that is. Later
// formats are ignored, but the text of all runs is kept.
void read_text_body(const XmlElement& body, model::Shape& shape) {
  std::string text;
  bool first_paragraph = true;
  bool run_format_read = false;
  for (const XmlElement& p : body.children) {
    if (p.name != "p") continue;
    if (!first_paragraph) text += '\n';
    if (first_paragraph) {
      if (const XmlElement* ppr = child(p, "pPr")) {
        const std::string_view algn = attr(*ppr, "algn").value_or("");
        // Without algn the alignment keeps its default; any value other than r and ctr, such as
        // just, becomes Left.
        if (attr(*ppr, "algn")) {
          shape.format.align = algn == "r"     ? model::TextAlign::Right
                               : algn == "ctr" ? model::TextAlign::Center
                                               : model::TextAlign::Left;
        }
      }
    }
    first_paragraph = false;
    for (const XmlElement& r : p.children) {
      if (r.name != "r") continue;
      if (const XmlElement* t = child(r, "t")) text += t->text;
      if (!run_format_read) {
        if (const XmlElement* rpr = child(r, "rPr")) {
          read_run_format(*rpr, shape.format);
          run_format_read = true;
        }
      }
    }
  }
  shape.text = std::move(text);
  if (const XmlElement* pr = child(body, "bodyPr")) {
    if (auto anchor = attr(*pr, "anchor")) {
      shape.format.anchor = *anchor == "b"     ? model::TextAnchor::Bottom
                            : *anchor == "ctr" ? model::TextAnchor::Middle
                                               : model::TextAnchor::Top;
    }
  }
}

// The glyph of a shape written as an icon: a plain rectangle without text
// whose name carries the icon mark and whose description names the glyph.
std::optional<std::string_view> icon_glyph(const XmlElement& element, const model::Shape& shape) {
  // Needs shape.kind and shape.geometry to be set already.
  if (shape.kind != ShapeKind::Rectangle || shape.geometry || child(element, "txBody")) return std::nullopt;
  const XmlElement* nv = child(element, "nvSpPr");
  const XmlElement* props = nv ? child(*nv, "cNvPr") : nullptr;
  if (!props || !attr(*props, "name").value_or("").starts_with(kIconNamePrefix)) return std::nullopt;
  const std::optional<std::string_view> glyph = attr(*props, "descr");
  if (!glyph || glyph->empty()) return std::nullopt;
  // Points into the element's attribute, so the caller copies it before the element goes away.
  return glyph;
}

}  // namespace

// Points are written as "x,y" joined by semicolons: (0, 0) and (12.5, 3) give "0,0;12.5,3".
std::string ink_points_text(const std::vector<model::ShapePoint>& points) {
  std::string out;
  out.reserve(points.size() * 12);
  // Large enough for any finite float in fixed notation, where even the tiniest values need only
  // about 50 characters.
  char buffer[64];
  for (size_t i = 0; i < points.size(); ++i) {
    if (i) out += ';';
    // to_chars without a precision writes the shortest digits that read back as the same float,
    // and it does not depend on the locale.
    auto x = std::to_chars(buffer, buffer + sizeof buffer, points[i].x, std::chars_format::fixed);
    out.append(buffer, x.ptr);
    out += ',';
    auto y = std::to_chars(buffer, buffer + sizeof buffer, points[i].y, std::chars_format::fixed);
    out.append(buffer, y.ptr);
  }
  return out;
}

namespace {

// Whether a colour element's changes are more than the luminance change that
// a tint is (read_drawingml_color keeps only that).
bool colour_changed_otherwise(const XmlElement& fill) {
  for (const XmlElement& colour : fill.children)
    for (const XmlElement& change : colour.children)
      if (change.name != "lumMod" && change.name != "lumOff") return true;
  return false;
}

}  // namespace

// Builds a readable list for a message: a gradFill together with a dashed outline gives "a
// gradient fill, a dashed outline". Empty when nothing was found or there is no spPr.
std::string shape_parts_not_held(const XmlElement& element) {
  std::vector<std::string_view> parts;
  const XmlElement* pr = child(element, "spPr");
  if (!pr) return {};
  for (auto [name, words] :
       {std::pair{"gradFill", "a gradient fill"}, std::pair{"pattFill", "a pattern fill"},
        std::pair{"blipFill", "a picture fill"}})
    if (child(*pr, name)) parts.push_back(words);
  if (const XmlElement* fill = child(*pr, "solidFill"); fill && colour_changed_otherwise(*fill))
    parts.push_back("a shaded fill colour");
  if (const XmlElement* ln = child(*pr, "ln")) {
    const XmlElement* fill = child(*ln, "solidFill");
    if (child(*ln, "gradFill") || child(*ln, "pattFill") || (fill && colour_changed_otherwise(*fill)))
      parts.push_back("its outline colour");
    if (child(*ln, "prstDash") || child(*ln, "custDash")) parts.push_back("a dashed outline");
  }
  // An empty effectLst states that there are no effects, so only one with children counts.
  if (const XmlElement* effects = child(*pr, "effectLst");
      (effects && !effects->children.empty()) || child(*pr, "effectDag"))
    parts.push_back("effects");
  if (child(*pr, "scene3d") || child(*pr, "sp3d")) parts.push_back("3-D formatting");
  std::string text;
  for (std::string_view part : parts) {
    if (!text.empty()) text += ", ";
    text += part;
  }
  return text;
}

// Gives none in two cases: there is no spPr, or the custom geometry cannot be rebuilt as text.
std::optional<model::Shape> read_shape(const XmlElement& element, const model::Anchor& anchor) {
  const XmlElement* pr = child(element, "spPr");
  if (!pr) return std::nullopt;
  // Has to come first: the general reading would also accept a stroke, but as a Rectangle with
  // custom geometry instead of editable ink points.
  if (auto ink = read_ink_stroke(element, anchor)) return ink;
  model::Shape shape;
  shape.anchor = anchor;
  shape.kind = kind_of(element, *pr);
  if (const XmlElement* geom = child(*pr, "custGeom")) {
    std::string text;
    // A refused geometry refuses the whole shape, since without it the shape would turn into a
    // plain rectangle.
    if (!append_geometry_text(text, *geom)) return std::nullopt;
    shape.geometry.xml = std::make_shared<const std::string>(std::move(text));
  }
  // A solidFill whose colour cannot be read still sets the fill, to a default Color; without a
  // solidFill the field is not touched.
  if (const XmlElement* fill = child(*pr, "solidFill"))
    shape.fill = read_drawingml_color(*fill).value_or(model::Color{});
  if (const XmlElement* ln = child(*pr, "ln")) {
    if (const XmlElement* fill = child(*ln, "solidFill"))
      shape.line = read_drawingml_color(*fill).value_or(model::Color{});
    shape.format.no_line = child(*ln, "noFill") != nullptr;
  }
  if (const XmlElement* body = child(element, "txBody")) read_text_body(*body, shape);
  if (const XmlElement* xfrm = child(*pr, "xfrm")) read_xfrm_attrs(*xfrm, shape.format);
  if (std::optional<std::string_view> glyph = icon_glyph(element, shape)) {
    shape.kind = ShapeKind::Icon;
    shape.text = std::string(*glyph);
    // Replaces whatever outline was read above; the fill colour and the rotation stay as read.
    shape.line = model::Color::automatic();
    shape.format.no_line = false;
  }
  return shape;
}

}  // namespace xlsx
