// Writing the styles part.

#include "xlsx/styles_writer.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "core/shortest_float.h"
#include "model/color.h"
#include "model/style_table.h"
#include "model/workbook.h"
#include "package/xml/xml_write.h"
#include "xlsx/feature_bags.h"
#include "xlsx/package_names.h"
#include "xlsx/written_fonts.h"

namespace xlsx {

using model::Alignment;
using model::BorderLine;
using model::Borders;
using model::BorderStyle;
using model::Color;
using model::Fill;
using model::Font;
using model::PatternType;
using model::Style;

namespace {

// Folds v into the running hash h. The shifts of h make the order count, so the same line on the
// left or on the right side generally gives different hashes. Unsigned overflow simply wraps.
uint64_t mix(uint64_t h, uint64_t v) { return h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2)); }

// ValueTable needs equal fills to hash alike. A field that equality ignores must therefore stay
// out of this hash, while leaving out one that equality compares only costs extra collisions.
struct FillHash {
  size_t operator()(const Fill& f) const {
    return size_t(mix(mix(uint64_t(f.pattern), model::color_hash(f.fg)), model::color_hash(f.bg)));
  }
};

uint64_t line_hash(const BorderLine& l) { return mix(uint64_t(l.style), model::color_hash(l.color)); }

struct BordersHash {
  size_t operator()(const Borders& b) const {
    uint64_t h = line_hash(b.left);
    // Each of the six lines goes in, in a fixed order; the order may be changed, but only as one
    // order for all values.
    for (const BorderLine* l : {&b.right, &b.top, &b.bottom, &b.diag_down, &b.diag_up})
      h = mix(h, line_hash(*l));
    return size_t(h);
  }
};

// A list with a lookup by value: the position of a value, appended first
// when no equal value is listed.
template <typename T, typename Hash>
class ValueTable {
 public:
  uint32_t id(const T& value) {
    // The next free position is offered, and try_emplace ignores it when the value is already
    // known. Asking for A, B, A gives 0, 1, 0.
    const auto [it, inserted] = index_.try_emplace(value, uint32_t(values_.size()));
    if (inserted) values_.push_back(value);
    return it->second;
  }
  const std::vector<T>& values() const { return values_; }

 private:
  // In order of first use, which is also the order of the elements in the file. The ids already
  // written into formats are positions here, so entries are never moved or removed; index_ maps
  // each value to its position.
  std::vector<T> values_;
  std::unordered_map<T, uint32_t, Hash> index_;
};

// The value is inserted as it is, with no escaping, so this is for numbers and fixed words. Font
// names, style names and format codes come from the workbook and go through append_xml_attr.
void append_attr(std::string& out, std::string_view name, std::string_view value) {
  out += ' ';
  out += name;
  out += "=\"";
  out += value;
  out += '"';
}

void append_attr(std::string& out, std::string_view name, uint32_t value) {
  // The longest uint32_t has 10 digits, so the buffer always suffices and the error code of
  // to_chars need not be looked at.
  char buf[16];
  const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
  append_attr(out, name, std::string_view(buf, size_t(end - buf)));
}

// A plain cast to double would spell out the float's rounding error, as 10.1000003814697 for a
// size of 10.1.
std::string size_text(float size) { return xml_number_text(core::shortest_double(size)); }

// The names must match the table of pattern_from_name in the reader, where the greys go by
// density: Gray50 is "mediumGray", Gray75 "darkGray". There is no default label, so a compiler
// that warns about unhandled enumerators points here when PatternType grows.
std::string_view pattern_name(PatternType p) {
  switch (p) {
    case PatternType::None:
      return "none";
    case PatternType::Solid:
      return "solid";
    case PatternType::Gray50:
      return "mediumGray";
    case PatternType::Gray75:
      return "darkGray";
    case PatternType::Gray25:
      return "lightGray";
    case PatternType::Gray125:
      return "gray125";
    case PatternType::Gray0625:
      return "gray0625";
    case PatternType::DarkHorizontal:
      return "darkHorizontal";
    case PatternType::DarkVertical:
      return "darkVertical";
    case PatternType::DarkDown:
      return "darkDown";
    case PatternType::DarkUp:
      return "darkUp";
    case PatternType::DarkGrid:
      return "darkGrid";
    case PatternType::DarkTrellis:
      return "darkTrellis";
    case PatternType::LightHorizontal:
      return "lightHorizontal";
    case PatternType::LightVertical:
      return "lightVertical";
    case PatternType::LightDown:
      return "lightDown";
    case PatternType::LightUp:
      return "lightUp";
    case PatternType::LightGrid:
      return "lightGrid";
    case PatternType::LightTrellis:
      return "lightTrellis";
  }
  return "none";
}

// The names must match the table of border_style_from_name in the reader.
std::string_view border_style_name(BorderStyle s) {
  switch (s) {
    case BorderStyle::None:
      return "none";
    case BorderStyle::Thin:
      return "thin";
    case BorderStyle::Medium:
      return "medium";
    case BorderStyle::Thick:
      return "thick";
    case BorderStyle::Dashed:
      return "dashed";
    case BorderStyle::Dotted:
      return "dotted";
    case BorderStyle::Double:
      return "double";
    case BorderStyle::Hair:
      return "hair";
    case BorderStyle::MediumDashed:
      return "mediumDashed";
    case BorderStyle::DashDot:
      return "dashDot";
    case BorderStyle::MediumDashDot:
      return "mediumDashDot";
    case BorderStyle::DashDotDot:
      return "dashDotDot";
    case BorderStyle::MediumDashDotDot:
      return "mediumDashDotDot";
    case BorderStyle::SlantDashDot:
      return "slantDashDot";
  }
  return "none";
}

// The colour's attributes, or indexed 64 (the system colour) for Auto.
std::string color_attrs_or_system(const Color& c) {
  return c.is_auto() ? " indexed=\"64\"" : write_color_attrs(c);
}

bool has_line(const BorderLine& l) { return l.style != BorderStyle::None; }

// The protection element of a style, when it is not the default one.
std::optional<std::string> protection_element(const model::Protection& p) {
  if (p.locked && !p.hidden) return std::nullopt;
  std::string out = "<protection";
  append_attr(out, "locked", p.locked ? "1" : "0");
  append_attr(out, "hidden", p.hidden ? "1" : "0");
  out += "/>";
  return out;
}

// The reader stores this word as the number format of a checkbox cell. Both spellings must agree,
// or the word would be written out as a format code.
constexpr std::string_view kCheckboxCode = "checkbox";

// The lists the formats point into, filled as a side effect of rendering them. One instance serves
// cell formats, named styles and differential formats, so that their ids refer to the same lists.
// A list may be written only when everything that can add to it has been rendered.
struct Tables {
  WrittenFonts fonts;
  ValueTable<Fill, FillHash> fills;
  ValueTable<Borders, BordersHash> borders;
  NumFmtRegistry numfmts;
};

// Asking for an id also registers the value, so a call can lengthen the lists in `t`. Each call
// appends exactly one element, and its position is the style index that cells use.
void append_cell_xf(std::string& out, const Style& s, Tables& t) {
  const uint32_t font_id = t.fonts.id(s.font);
  const uint32_t fill_id = t.fills.id(s.fill);
  const uint32_t border_id = t.borders.id(s.borders);
  const bool checkbox = s.num_fmt.view() == kCheckboxCode;
  // The checkbox word is not a real format code and must not reach the registry. Such a cell gets
  // number format 0, and the extension appended at the end marks it as a checkbox.
  const uint32_t numfmt_id = checkbox ? 0 : numfmt_id_for_code(t.numfmts, s.num_fmt.view());
  const auto align = write_alignment(s.align);
  const auto protection = protection_element(s.protection);

  out += "<xf";
  append_attr(out, "numFmtId", numfmt_id);
  append_attr(out, "fontId", font_id);
  append_attr(out, "fillId", fill_id);
  append_attr(out, "borderId", border_id);
  // Each cell format is based on style format 0, "Normal"; its own ids hold the complete look.
  append_attr(out, "xfId", "0");
  // Id 0 is the base entry of each list, so only other ids are flagged as set by this format
  // itself.
  if (numfmt_id != 0) append_attr(out, "applyNumberFormat", "1");
  if (font_id != 0) append_attr(out, "applyFont", "1");
  if (fill_id != 0) append_attr(out, "applyFill", "1");
  if (border_id != 0) append_attr(out, "applyBorder", "1");
  if (align) append_attr(out, "applyAlignment", "1");
  if (protection) append_attr(out, "applyProtection", "1");
  if (!checkbox && !align && !protection) {
    out += "/>";
    return;
  }
  out += '>';
  // The schema fixes the order of the children: alignment, protection, then the extension.
  if (align) out += *align;
  if (protection) out += *protection;
  if (checkbox) {
    out += checkbox_xf_ext_xml();
  }
  out += "</xf>";
}

// Adds to two texts in step: the format to `style_xfs` and the name that points to it to `named`.
// `xf_id` must be the position the format takes in `style_xfs`, where position 0 belongs to
// "Normal".
void append_named_style(std::string& style_xfs, std::string& named, const std::string& name, const Style& s,
                        uint32_t xf_id, Tables& t) {
  const uint32_t font_id = t.fonts.id(s.font);
  const uint32_t fill_id = t.fills.id(s.fill);
  const uint32_t border_id = t.borders.id(s.borders);
  const uint32_t numfmt_id = numfmt_id_for_code(t.numfmts, s.num_fmt.view());
  const auto align = write_alignment(s.align);
  const auto protection = protection_element(s.protection);

  style_xfs += "<xf";
  append_attr(style_xfs, "numFmtId", numfmt_id);
  append_attr(style_xfs, "fontId", font_id);
  append_attr(style_xfs, "fillId", fill_id);
  append_attr(style_xfs, "borderId", border_id);
  if (!align && !protection) {
    style_xfs += "/>";
  } else {
    style_xfs += '>';
    if (align) style_xfs += *align;
    if (protection) style_xfs += *protection;
    style_xfs += "</xf>";
  }

  named += "<cellStyle";
  append_xml_attr(named, "name", name);
  append_attr(named, "xfId", xf_id);
  append_attr(named, "customBuiltin", "1");
  named += "/>";
}

void append_dxf(std::string& out, const Style& s, Tables& t) {
  // The yardstick for leaving things out: a font, fill or border equal to the base style's is not
  // written, and read_dxf starts from that same base when the element is absent.
  static const Style base;
  out += "<dxf>";
  const Font& f = s.font;
  // A name or size other than the base one is part of the format too, and
  // would read back as the base one if it were left out.
  if (f.bold || f.italic || f.strike || f.underline != model::Underline::None || !f.color.is_auto() ||
      f.vert != model::VertAlign::Baseline || f.name != base.font.name || f.size != base.font.size) {
    out += write_font(f, true, false);
  }
  if (s.num_fmt.view() != "General") {
    out += "<numFmt";
    // The lookup may register a new code, so this has to run before the list of number formats is
    // written. The code is repeated beside the id because read_dxf takes the code first.
    append_attr(out, "numFmtId", numfmt_id_for_code(t.numfmts, s.num_fmt.view()));
    append_xml_attr(out, "formatCode", s.num_fmt.view());
    out += "/>";
  }
  if (s.fill != base.fill) out += write_fill(s.fill, true);
  // The alignment stands between fill and border because the schema orders the children that way.
  if (auto align = write_alignment(s.align)) out += *align;
  if (s.borders != base.borders) out += write_border(s.borders);
  out += "</dxf>";
}

// `content` must hold exactly `count` elements; nothing here checks that, so callers have to keep
// the two in step.
void append_container(std::string& out, std::string_view name, size_t count, std::string_view content) {
  out += '<';
  out += name;
  append_attr(out, "count", uint32_t(count));
  out += '>';
  out += content;
  out += "</";
  out += name;
  out += '>';
}

}  // namespace

// Each attribute begins with a space, so callers can join the result directly to an element name.
// The automatic colour is spelled out too and never gives an empty text.
std::string write_color_attrs(const Color& c) {
  std::string out;
  switch (c.kind) {
    case Color::Kind::Auto:
      append_attr(out, "auto", "1");
      break;
    case Color::Kind::Rgb: {
      // Room for eight digits and the terminator. The mask keeps the colour to six digits behind
      // the opaque alpha, so 0x1F4E79 gives "FF1F4E79".
      char buf[9];
      std::snprintf(buf, sizeof buf, "FF%06X", unsigned(c.rgb & 0xFFFFFFu));
      append_attr(out, "rgb", buf);
      break;
    }
    case Color::Kind::Theme:
      append_attr(out, "theme", uint32_t(c.theme));
      // Turns thousandths back into a fraction, -250 into -0.25, reversing tint_thousandths in the
      // reader.
      if (c.tint != 0) append_attr(out, "tint", xml_number_text(double(c.tint) / 1000.0));
      break;
  }
  return out;
}

// Outside `dxf_mode` the entry is complete, with size, colour and name always present. In
// `dxf_mode` those three are written only where they differ from the default font, and
// `minor_scheme` has no effect.
std::string write_font(const Font& f, bool dxf_mode, bool minor_scheme) {
  std::string out = "<font>";
  if (f.bold) out += "<b/>";
  if (f.italic) out += "<i/>";
  if (f.strike) out += "<strike/>";
  switch (f.underline) {
    case model::Underline::None:
      break;
    case model::Underline::Single:
      out += "<u/>";
      break;
    case model::Underline::Double:
      out += "<u val=\"double\"/>";
      break;
    case model::Underline::SingleAccounting:
      out += "<u val=\"singleAccounting\"/>";
      break;
    case model::Underline::DoubleAccounting:
      out += "<u val=\"doubleAccounting\"/>";
      break;
  }
  if (f.vert == model::VertAlign::Superscript) out += "<vertAlign val=\"superscript\"/>";
  if (f.vert == model::VertAlign::Subscript) out += "<vertAlign val=\"subscript\"/>";
  if (dxf_mode) {
    // read_font starts from the same default Font, so a size or name left out here reads back
    // unchanged.
    static const Font base;
    if (f.size != base.size) {
      out += "<sz";
      append_attr(out, "val", size_text(f.size));
      out += "/>";
    }
    if (!f.color.is_auto()) out += "<color" + write_color_attrs(f.color) + "/>";
    if (f.name != base.name) {
      out += "<name";
      append_xml_attr(out, "val", f.name);
      out += "/>";
    }
  } else {
    out += "<sz";
    append_attr(out, "val", size_text(f.size));
    out += "/><color";
    // read_font turns theme colour 1 without tint back into the automatic colour, so the two
    // directions must keep to the same number.
    out += f.color.is_auto() ? std::string(" theme=\"1\"") : write_color_attrs(f.color);
    out += "/><name";
    append_xml_attr(out, "val", f.name);
    out += "/><family val=\"2\"/>";
    if (minor_scheme) out += "<scheme val=\"minor\"/>";
  }
  out += "</font>";
  return out;
}

std::string write_fill(const Fill& fill, bool dxf_mode) {
  std::string out = "<fill><patternFill";
  // A fill without a pattern loses any colours it holds, and read_fill gives none back.
  if (fill.pattern == PatternType::None) {
    out += " patternType=\"none\"/></fill>";
    return out;
  }
  append_attr(out, "patternType", pattern_name(fill.pattern));
  out += '>';
  // In a differential format read_fill looks for the colour in bgColor first, in an ordinary one
  // it is in fgColor. Writing the same colour to both serves either reading; fill.bg itself is not
  // written here.
  if (fill.pattern == PatternType::Solid && dxf_mode) {
    const std::string attrs = write_color_attrs(fill.fg);
    out += "<fgColor" + attrs + "/><bgColor" + attrs + "/>";
  } else {
    // An automatic foreground is left out for gray125, so the reserved second fill has only its
    // bgColor; a missing fgColor reads back as automatic.
    if (!(fill.pattern == PatternType::Gray125 && fill.fg.is_auto())) {
      out += "<fgColor" + color_attrs_or_system(fill.fg) + "/>";
    }
    out += "<bgColor" + color_attrs_or_system(fill.bg) + "/>";
  }
  out += "</patternFill></fill>";
  return out;
}

std::string write_border_line(std::string_view element, const BorderLine& line) {
  std::string out = "<";
  out += element;
  // A side without a line still gets its element, only empty. read_border_line finds no style in
  // it and gives no line.
  if (!has_line(line)) {
    out += "/>";
    return out;
  }
  append_attr(out, "style", border_style_name(line.style));
  out += "><color" + color_attrs_or_system(line.color) + "/></";
  out += element;
  out += '>';
  return out;
}

std::string write_border(const Borders& b) {
  std::string out = "<border";
  // These flags tell which directions the single diagonal element applies to. When both are set,
  // the downward line is the one written, and read_border gives it to both directions.
  if (has_line(b.diag_up)) append_attr(out, "diagonalUp", "1");
  if (has_line(b.diag_down)) append_attr(out, "diagonalDown", "1");
  out += '>';
  out += write_border_line("left", b.left);
  out += write_border_line("right", b.right);
  out += write_border_line("top", b.top);
  out += write_border_line("bottom", b.bottom);
  // The format holds one diagonal line for both directions.
  out += write_border_line("diagonal", has_line(b.diag_down) ? b.diag_down : b.diag_up);
  out += "</border>";
  return out;
}

std::optional<std::string> write_alignment(const Alignment& a) {
  // Returning nothing lets the callers leave out the element, and append_cell_xf the matching
  // apply flag as well.
  if (a == Alignment{}) return std::nullopt;
  std::string out = "<alignment";
  switch (a.h) {
    case model::HAlign::General:
      break;
    case model::HAlign::Left:
      append_attr(out, "horizontal", "left");
      break;
    case model::HAlign::Center:
      append_attr(out, "horizontal", "center");
      break;
    case model::HAlign::Right:
      append_attr(out, "horizontal", "right");
      break;
    case model::HAlign::Fill:
      append_attr(out, "horizontal", "fill");
      break;
    case model::HAlign::Justify:
      append_attr(out, "horizontal", "justify");
      break;
    case model::HAlign::CenterAcross:
      append_attr(out, "horizontal", "centerContinuous");
      break;
    case model::HAlign::Distributed:
      append_attr(out, "horizontal", "distributed");
      break;
  }
  switch (a.v) {
    case model::VAlign::Bottom:
      break;
    case model::VAlign::Top:
      append_attr(out, "vertical", "top");
      break;
    case model::VAlign::Center:
      append_attr(out, "vertical", "center");
      break;
    case model::VAlign::Justify:
      append_attr(out, "vertical", "justify");
      break;
    case model::VAlign::Distributed:
      append_attr(out, "vertical", "distributed");
      break;
  }
  // Clockwise angles are stored negative and written from 91 to 180; 255
  // is vertical text. Nothing else can be carried.
  uint32_t rotation = 0;
  if (a.rotation >= 1 && a.rotation <= 90) rotation = uint32_t(a.rotation);
  // An angle of -45 is written as 90 + 45 = 135 and -90 as 180, which read_alignment turns back.
  if (a.rotation >= -90 && a.rotation <= -1) rotation = uint32_t(90 - a.rotation);
  if (a.rotation == 255) rotation = 255;
  // A rotation of 0, or one outside the accepted values such as 120, leaves the attribute out and
  // reads back as the default.
  if (rotation != 0) append_attr(out, "textRotation", rotation);
  if (a.wrap) append_attr(out, "wrapText", "1");
  if (a.indent != 0) append_attr(out, "indent", uint32_t(a.indent));
  if (a.shrink) append_attr(out, "shrinkToFit", "1");
  out += "/>";
  return out;
}

// The result is the position at which the format will be written, since write_styles keeps the
// order of `dxfs`. Entries must therefore not be moved or removed once a position has been given
// out. The search is linear and compares whole styles.
uint32_t intern_dxf(std::vector<Style>& dxfs, const Style& style) {
  for (size_t i = 0; i < dxfs.size(); ++i) {
    if (dxfs[i] == style) return uint32_t(i);
  }
  dxfs.push_back(style);
  return uint32_t(dxfs.size() - 1);
}

// Works in two passes. All formats are first rendered into separate texts, which fills the tables;
// then the tables are written, followed by those texts, because the file lists fonts, fills and
// borders ahead of the formats using them. Writing a list before the rendering is done would leave
// ids that point past its end.
WrittenStyles write_styles(const model::Workbook& wb, std::span<const Style> dxfs,
                           std::span<const std::string> extra_codes, const WrittenFonts* fonts,
                           std::string_view table_styles) {
  const model::StyleTable& table = *wb.styles;
  // A given font list is copied: its ids stay valid for whoever already used them, fonts met here
  // are added to the copy, and the caller's list does not change.
  Tables t{fonts ? *fonts : WrittenFonts(wb), {}, {}, {}};
  // Spreadsheet programs reserve fills 0 and 1 for "none" and gray125, whatever the file puts
  // there. Registering both before any format keeps a real fill from landing on either position.
  t.fills.id(Fill{});
  t.fills.id(Fill{PatternType::Gray125, Color{}, Color{}});
  // Makes the empty border entry 0, so formats without borders get id 0 and no apply flag.
  t.borders.id(Borders{});

  // An empty list still has the built-in default style at position 0, which
  // every cell wears; it is written so that format 0 exists.
  const std::span<const Style> styles =
      table.styles.empty() ? std::span<const Style>(&model::style_at(table, 0), 1) : std::span(table.styles);
  std::string cell_xfs;
  // One format per style, in table order and without merging, so a style's position in the model
  // is its index in the file.
  for (const Style& s : styles) append_cell_xf(cell_xfs, s, t);

  // Position 0 of both lists is "Normal", written here by hand; its zeros refer to the first entry
  // of each table.
  std::string style_xfs = "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>";
  std::string named = "<cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>";
  // Serves as the next free position and, after the loop, as the count of both lists. Two named
  // styles take 1 and 2 and leave 3, "Normal" included; skipped names do not advance it.
  uint32_t n = 1;
  for (const auto& [name, style] : *wb.cell_styles) {
    if (name.empty() || name == "Normal") continue;
    append_named_style(style_xfs, named, name, style, n, t);
    ++n;
  }

  std::string dxf_text;
  for (const Style& s : dxfs) append_dxf(dxf_text, s, t);

  // Codes that no style uses still need an id, and need it before the list of number formats is
  // written below.
  for (const std::string& code : extra_codes) numfmt_id_for_code(t.numfmts, code);

  WrittenStyles out;
  std::string& x = out.xml;
  x.reserve(512 + cell_xfs.size() + style_xfs.size() + named.size() + dxf_text.size());
  x += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<styleSheet";
  append_attr(x, "xmlns", kSpreadsheetMainNs);
  x += '>';
  // The list is left out altogether when no code was registered.
  if (!t.numfmts.codes.empty()) {
    std::string codes;
    for (const auto& [id, code] : t.numfmts.codes) {
      codes += "<numFmt";
      append_attr(codes, "numFmtId", id);
      append_xml_attr(codes, "formatCode", code);
      codes += "/>";
    }
    append_container(x, "numFmts", t.numfmts.codes.size(), codes);
  }
  {
    std::string fonts;
    const auto& list = t.fonts.values();
    for (size_t i = 0; i < list.size(); ++i) {
      // Only the first font can be tied to the theme's minor font, and only while it has that
      // font's name.
      fonts += write_font(list[i], false, i == 0 && list[i].name == wb.theme->minor_font);
    }
    append_container(x, "fonts", list.size(), fonts);
  }
  {
    std::string fills;
    for (const Fill& f : t.fills.values()) fills += write_fill(f, false);
    append_container(x, "fills", t.fills.values().size(), fills);
  }
  {
    std::string borders;
    for (const Borders& b : t.borders.values()) borders += write_border(b);
    append_container(x, "borders", t.borders.values().size(), borders);
  }
  // `n` counts "Normal" as well, matching the entry each of the two texts started with.
  append_container(x, "cellStyleXfs", n, style_xfs);
  append_container(x, "cellXfs", styles.size(), cell_xfs);
  append_container(x, "cellStyles", n, named);
  append_container(x, "dxfs", dxfs.size(), dxf_text);
  // A given text must be the complete element, as it is inserted unchanged. Otherwise an empty
  // element with the default table style names takes its place.
  if (table_styles.empty()) {
    x += "<tableStyles count=\"0\"";
    x += kBuiltInTableStyleDefaults;
    x += "/>";
  } else {
    x += table_styles;
  }
  x += "</styleSheet>";

  // The registry's pairs turned round, so that callers can look up the id of a code, such as one
  // they passed in `extra_codes`.
  for (const auto& [id, code] : t.numfmts.codes) out.custom_ids.emplace(code, id);
  return out;
}

}  // namespace xlsx
