// Reading the styles part.

#include "xlsx/styles_reader.h"

#include <algorithm>
#include <cmath>

#include "core/ascii.h"
#include "model/color.h"
#include "package/xml/xml_element.h"
#include "xlsx/feature_bags.h"
#include "xlsx/indexed_palette.h"
#include "xlsx/package_names.h"

namespace xlsx {

using model::BorderLine;
using model::Borders;
using model::BorderStyle;
using model::Color;
using model::Fill;
using model::Font;
using model::PatternType;
using model::Style;

namespace {

template <typename Fn>
void each_child(const XmlElement& parent, std::string_view name, Fn&& fn) {
  for (const XmlElement& c : parent.children) {
    if (c.name == name) fn(c);
  }
}

// The children of that name inside the first container of that name, in
// order. An entry another producer wrapped in alternate content counts as
// its fallback, which is what a reader without that producer's extension
// takes: skipping it would move every later entry to the place of the one
// before, and cells would wear the wrong fonts and formats.
template <typename Fn>
void each_in_container(const XmlElement& root, std::string_view container, std::string_view name, Fn&& fn) {
  const XmlElement* list = child(root, container);
  // Without the container fn is never called, and the caller's list stays empty.
  if (!list) return;
  for (const XmlElement& c : list->children) {
    if (c.name == name) {
      fn(c);
    } else if (c.name == "AlternateContent") {
      // Each matching child of the fallback counts as an entry of its own, so one wrapper can add
      // several.
      if (const XmlElement* fallback = child(c, "Fallback")) each_child(*fallback, name, fn);
    }
  }
}

// The inverse of pattern_name in the styles writer: a row changed here and not there would change
// patterns when a workbook is read and saved again. "none" has no row, so it gives nullopt like an
// unknown name, and read_fill turns both into an empty fill.
std::optional<PatternType> pattern_from_name(std::string_view name) {
  static constexpr std::pair<std::string_view, PatternType> kPatterns[] = {
      {"solid", PatternType::Solid},
      {"mediumGray", PatternType::Gray50},
      {"darkGray", PatternType::Gray75},
      {"lightGray", PatternType::Gray25},
      {"gray125", PatternType::Gray125},
      {"gray0625", PatternType::Gray0625},
      {"darkHorizontal", PatternType::DarkHorizontal},
      {"darkVertical", PatternType::DarkVertical},
      {"darkDown", PatternType::DarkDown},
      {"darkUp", PatternType::DarkUp},
      {"darkGrid", PatternType::DarkGrid},
      {"darkTrellis", PatternType::DarkTrellis},
      {"lightHorizontal", PatternType::LightHorizontal},
      {"lightVertical", PatternType::LightVertical},
      {"lightDown", PatternType::LightDown},
      {"lightUp", PatternType::LightUp},
      {"lightGrid", PatternType::LightGrid},
      {"lightTrellis", PatternType::LightTrellis},
  };
  for (const auto& [n, p] : kPatterns) {
    if (n == name) return p;
  }
  return std::nullopt;
}

// Counterpart of border_style_name in the styles writer; the two must agree. "none" and unknown
// names give nullopt, which read_border_line treats as no line.
std::optional<BorderStyle> border_style_from_name(std::string_view name) {
  static constexpr std::pair<std::string_view, BorderStyle> kStyles[] = {
      {"thin", BorderStyle::Thin},
      {"medium", BorderStyle::Medium},
      {"thick", BorderStyle::Thick},
      {"dashed", BorderStyle::Dashed},
      {"dotted", BorderStyle::Dotted},
      {"double", BorderStyle::Double},
      {"hair", BorderStyle::Hair},
      {"mediumDashed", BorderStyle::MediumDashed},
      {"dashDot", BorderStyle::DashDot},
      {"mediumDashDot", BorderStyle::MediumDashDot},
      {"dashDotDot", BorderStyle::DashDotDot},
      {"mediumDashDotDot", BorderStyle::MediumDashDotDot},
      {"slantDashDot", BorderStyle::SlantDashDot},
  };
  for (const auto& [n, s] : kStyles) {
    if (n == name) return s;
  }
  return std::nullopt;
}

Color color_child(const XmlElement& parent, std::string_view name, std::span<const uint32_t> palette) {
  const XmlElement* c = child(parent, name);
  return c ? read_color(*c, palette) : Color{};
}

// Present flag elements ("b", "i", "strike") are on unless their "val" says
// otherwise.
bool flag_child(const XmlElement& font, std::string_view name) {
  const XmlElement* c = child(font, name);
  // A missing element means off, while one without a readable "val" means on.
  return c && attr_bool(*c, "val").value_or(true);
}

// The file gives a tint as a fraction from -1 to 1 and the model keeps whole thousandths:
// -0.249977 becomes -249.977, rounded to -250. Without the attribute the tint is 0.
int16_t tint_thousandths(const XmlElement& e) {
  const auto tint = attr_f64(e, "tint");
  if (!tint) return 0;
  const double t = std::round(*tint * 1000.0);  // halves away from zero
  // Clamping comes before the narrowing, so a tint of 50 gives 1000 and not a value that int16_t
  // cannot hold.
  return int16_t(std::clamp(t, -1000.0, 1000.0));
}

// With the element present, a missing attribute takes its default: locked, not hidden. Without the
// element the style keeps what it had, which for both callers is the value of a fresh Style.
void read_style_protection(const XmlElement& parent, Style& style) {
  if (const XmlElement* p = child(parent, "protection")) {
    style.protection.locked = attr_bool(*p, "locked").value_or(true);
    style.protection.hidden = attr_bool(*p, "hidden").value_or(false);
  }
}

}  // namespace

// The attributes are tried in the order auto, rgb, theme, indexed. An rgb that does not parse or a
// theme number out of range ends the search with the automatic colour; the later attributes are
// not consulted. An index past the end of the palette is automatic too. A tint is applied to theme
// colours only.
Color read_color(const XmlElement& e, std::span<const uint32_t> palette) {
  if (attr_bool(e, "auto") == true) return Color{};
  if (const auto rgb = attr(e, "rgb")) {
    const auto packed = model::parse_hex_color(*rgb);
    return packed ? Color::from_rgb(*packed) : Color{};
  }
  if (const auto theme = attr_u32(e, "theme")) {
    // Theme positions run from 0 to 11. The check also makes the narrowing to uint8_t exact.
    if (*theme >= 12) return Color{};
    return Color::from_theme(uint8_t(*theme), tint_thousandths(e));
  }
  if (const auto indexed = attr_u32(e, "indexed"); indexed && *indexed < palette.size()) {
    return Color::from_rgb(palette[*indexed]);
  }
  return Color{};
}

// Starts from the default Font and overrides only what the element states, so a missing or
// unreadable name or size leaves the default one in place.
Font read_font(const XmlElement& e, std::span<const uint32_t> palette) {
  Font f;
  const XmlElement* name = child(e, "name");
  // Rich-text runs name their font in "rFont" where the styles part uses "name"; trying both lets
  // this function read either.
  if (!name) name = child(e, "rFont");
  if (name) {
    if (const auto val = attr(*name, "val")) f.name = std::string(*val);
  }
  if (const XmlElement* sz = child(e, "sz")) {
    // Sizes are held to 1 to 409 points: 0 reads as 1 and 500 as 409.
    if (const auto size = attr_f64(*sz, "val")) f.size = float(std::clamp(*size, 1.0, 409.0));
  }
  f.bold = flag_child(e, "b");
  f.italic = flag_child(e, "i");
  f.strike = flag_child(e, "strike");
  if (const XmlElement* u = child(e, "u")) {
    // An element without "val", or with an unknown one, means a single underline; the tests below
    // replace that for the values they know.
    f.underline = model::Underline::Single;
    const auto val = attr(*u, "val");
    if (val == "none") f.underline = model::Underline::None;
    if (val == "double") f.underline = model::Underline::Double;
    if (val == "singleAccounting") f.underline = model::Underline::SingleAccounting;
    if (val == "doubleAccounting") f.underline = model::Underline::DoubleAccounting;
  }
  if (const XmlElement* v = child(e, "vertAlign")) {
    const auto val = attr(*v, "val");
    if (val == "superscript") f.vert = model::VertAlign::Superscript;
    if (val == "subscript") f.vert = model::VertAlign::Subscript;
  }
  f.color = color_child(e, "color", palette);
  // Theme colour 1 (dark text) without tint is what automatic text shows,
  // and it is how automatic font colours are written.
  if (f.color == Color::from_theme(1, 0)) f.color = Color{};
  return f;
}

// A patternFill decides the result even when it gives an empty fill; the gradient is looked at
// only when there is none. `dxf_mode` selects the rules of differential formats, where a solid
// fill's colour sits in another element than in cell formats.
Fill read_fill(const XmlElement& e, std::span<const uint32_t> palette, bool dxf_mode) {
  if (const XmlElement* pattern = child(e, "patternFill")) {
    const Color fg = color_child(*pattern, "fgColor", palette);
    const Color bg = color_child(*pattern, "bgColor", palette);
    const auto type = attr(*pattern, "patternType");
    // In a differential fill a missing patternType counts as solid. In a cell format it does not,
    // and falls through to the empty fill below.
    if (dxf_mode && (!type || *type == "solid")) {
      // Differential fills name their colour in bgColor; fgColor stands in.
      const Color c = bg.is_auto() ? fg : bg;
      // An explicit "solid" gives a solid fill even when both colours are automatic. With no type
      // stated there must be a colour, otherwise the element says nothing and the fill stays
      // empty.
      if (type || !c.is_auto()) return Fill{PatternType::Solid, c, Color{}};
      return Fill{};
    }
    const auto p = type ? pattern_from_name(*type) : std::nullopt;
    // The colours are dropped along with an unknown pattern or "none".
    if (!p) return Fill{};
    return Fill{*p, fg, bg};
  }
  // A gradient is shown as its first stop's colour.
  if (const XmlElement* gradient = child(e, "gradientFill")) {
    // A gradient without a stop, or whose first stop has no colour, ends as the empty fill.
    if (const XmlElement* stop = child(*gradient, "stop")) {
      if (const XmlElement* c = child(*stop, "color"))
        return Fill{PatternType::Solid, read_color(*c, palette), {}};
    }
  }
  return Fill{};
}

// The style decides whether there is a line at all: when it is missing, unknown or "none", the
// colour is not read.
BorderLine read_border_line(const XmlElement* side, std::span<const uint32_t> palette) {
  if (!side) return {};
  const auto name = attr(*side, "style");
  const auto style = name ? border_style_from_name(*name) : std::nullopt;
  if (!style) return {};
  return BorderLine{*style, color_child(*side, "color", palette)};
}

Borders read_border(const XmlElement& e, std::span<const uint32_t> palette) {
  auto side = [&](std::string_view name, std::string_view alternative) {
    const XmlElement* s = child(e, name);
    // The alternative name is tried only when the first element is absent. An empty "left" element
    // therefore still wins over a "start" that has a line.
    if (!s && !alternative.empty()) s = child(e, alternative);
    return read_border_line(s, palette);
  };
  Borders b;
  b.left = side("left", "start");
  b.right = side("right", "end");
  b.top = side("top", {});
  b.bottom = side("bottom", {});
  // One element describes the diagonal for both directions, and the two attributes on the border
  // say which of them get it. With neither set the line is dropped.
  const BorderLine diagonal = side("diagonal", {});
  if (attr_bool(e, "diagonalDown") == true) b.diag_down = diagonal;
  if (attr_bool(e, "diagonalUp") == true) b.diag_up = diagonal;
  return b;
}

// Values not tested for below, "general" and "bottom" among them, leave the model's default
// alignment in place.
model::Alignment read_alignment(const XmlElement& e) {
  model::Alignment a;
  const auto h = attr(e, "horizontal");
  if (h == "left") a.h = model::HAlign::Left;
  if (h == "center") a.h = model::HAlign::Center;
  if (h == "right") a.h = model::HAlign::Right;
  if (h == "fill") a.h = model::HAlign::Fill;
  if (h == "justify") a.h = model::HAlign::Justify;
  if (h == "centerContinuous") a.h = model::HAlign::CenterAcross;
  if (h == "distributed") a.h = model::HAlign::Distributed;
  const auto v = attr(e, "vertical");
  if (v == "top") a.v = model::VAlign::Top;
  if (v == "center") a.v = model::VAlign::Center;
  if (v == "justify") a.v = model::VAlign::Justify;
  if (v == "distributed") a.v = model::VAlign::Distributed;
  a.wrap = attr_bool(e, "wrapText") == true;
  a.shrink = attr_bool(e, "shrinkToFit") == true;
  // The cap comes before the narrowing to uint8_t; without it an indent of 300 would wrap round to
  // 44.
  a.indent = uint8_t(std::min<uint32_t>(attr_u32(e, "indent").value_or(0), 250));
  // The file counts 0 to 90 upwards and 91 to 180 downwards, while the model stores downward
  // angles as negative: 135 becomes 90 - 135 = -45, and 180 becomes -90. Other numbers leave the
  // default rotation. write_alignment does the reverse.
  if (const auto r = attr_i64(e, "textRotation")) {
    if (*r >= 0 && *r <= 90) a.rotation = int16_t(*r);
    if (*r >= 91 && *r <= 180) a.rotation = int16_t(90 - *r);  // clockwise
    if (*r == 255) a.rotation = 255;                           // vertical text
  }
  return a;
}

// Ids are positions in the lists passed in, so those lists must be complete before the first call.
// The ids are taken as they stand: neither the "apply" attributes nor the named style behind
// "xfId" is consulted.
Style read_xf(const XmlElement& e, std::span<const Font> fonts, std::span<const Fill> fills,
              std::span<const Borders> borders, const NumFmtMap& num_fmts,
              const std::vector<bool>& checkbox_flags) {
  Style s;
  if (const auto id = attr_u32(e, "fontId"); id && *id < fonts.size()) {
    s.font = fonts[*id];
  } else if (!fonts.empty()) {
    // A missing or out-of-range font id takes font 0, whereas such a fill or border id below
    // leaves the base style's value.
    s.font = fonts[0];
  }
  if (const auto id = attr_u32(e, "fillId"); id && *id < fills.size()) s.fill = fills[*id];
  if (const auto id = attr_u32(e, "borderId"); id && *id < borders.size()) s.borders = borders[*id];
  s.num_fmt = number_format_for_id(attr_u32(e, "numFmtId").value_or(0), num_fmts);
  // Has to follow the normal lookup, whose result it replaces. The word "checkbox" stands in for a
  // format code, and append_cell_xf in the styles writer recognises it.
  if (xf_has_checkbox_complement(e, checkbox_flags)) s.num_fmt = core::SharedText("checkbox");
  if (const XmlElement* a = child(e, "alignment")) s.align = read_alignment(*a);
  read_style_protection(e, s);
  return s;
}

// Elements that are absent leave the base Style's values, so the result does not tell "not stated"
// from "stated with the base value".
Style read_dxf(const XmlElement& e, std::span<const uint32_t> palette, const NumFmtMap& num_fmts) {
  Style s;
  if (const XmlElement* f = child(e, "font")) s.font = read_font(*f, palette);
  if (const XmlElement* n = child(e, "numFmt")) {
    // A code given in the element itself wins; the id is looked up only when there is no code.
    if (const auto code = attr(*n, "formatCode")) {
      s.num_fmt = core::SharedText(*code);
    } else if (const auto id = attr_u32(*n, "numFmtId")) {
      s.num_fmt = number_format_for_id(*id, num_fmts);
    }
  }
  if (const XmlElement* f = child(e, "fill")) s.fill = read_fill(*f, palette, true);
  if (const XmlElement* b = child(e, "border")) s.borders = read_border(*b, palette);
  if (const XmlElement* a = child(e, "alignment")) s.align = read_alignment(*a);
  read_style_protection(e, s);
  return s;
}

// The order of the steps matters. The palette comes first because fonts, fills and borders resolve
// their colours through it; number formats, fonts, fills and borders must be complete before the
// formats that point to them; the differential formats come before the table styles that use them.
StylesPart read_styles(const XmlElement& root, const std::vector<bool>& checkbox_flags) {
  StylesPart part;
  const auto defaults = default_indexed_palette();
  part.palette.assign(defaults.begin(), defaults.end());
  if (const XmlElement* colors = child(root, "colors")) {
    if (const XmlElement* indexed = child(*colors, "indexedColors")) {
      std::vector<uint32_t> own;
      each_child(*indexed, "rgbColor", [&](const XmlElement& c) {
        const Color color = read_color(c, defaults);
        // An entry that yields no RGB colour becomes black and is not skipped, because skipping it
        // would shift the index of each later colour.
        own.push_back(color.is_rgb() ? color.rgb : 0);
      });
      // The file's own list replaces the default palette as a whole. If it has 8 entries, index 10
      // gives the automatic colour and not the default one.
      if (!own.empty()) part.palette = std::move(own);
    }
  }
  // This view points into part.palette, so the palette must not be changed from here on.
  const std::span<const uint32_t> palette = part.palette;

  each_in_container(root, "numFmts", "numFmt", [&](const XmlElement& n) {
    const auto id = attr_u32(n, "numFmtId");
    const auto code = attr(n, "formatCode");
    // When an id occurs twice, the later code wins.
    if (id && code) part.num_fmts[*id] = std::string(*code);
  });

  // The fonts are also handed out as a list of their own; fills and borders are needed only until
  // the formats below have copied them.
  std::vector<Font>& fonts = part.fonts;
  each_in_container(root, "fonts", "font",
                    [&](const XmlElement& f) { fonts.push_back(read_font(f, palette)); });
  std::vector<Fill> fills;
  each_in_container(root, "fills", "fill",
                    [&](const XmlElement& f) { fills.push_back(read_fill(f, palette, false)); });
  std::vector<Borders> borders;
  each_in_container(root, "borders", "border",
                    [&](const XmlElement& b) { borders.push_back(read_border(b, palette)); });

  each_in_container(root, "cellXfs", "xf", [&](const XmlElement& xf) {
    part.cell_xfs.push_back(read_xf(xf, fonts, fills, borders, part.num_fmts, checkbox_flags));
  });
  // Kept local: a style format leaves this function only as the copy held by a named style.
  std::vector<Style> style_xfs;
  each_in_container(root, "cellStyleXfs", "xf", [&](const XmlElement& xf) {
    style_xfs.push_back(read_xf(xf, fonts, fills, borders, part.num_fmts, {}));
  });
  each_in_container(root, "cellStyles", "cellStyle", [&](const XmlElement& cs) {
    const auto name = attr(cs, "name");
    const auto xf_id = attr_u32(cs, "xfId");
    // "Normal" is left out because write_styles always writes that style itself. An entry without
    // a name, or whose format does not exist, is dropped.
    if (!name || !xf_id || *xf_id >= style_xfs.size() || *name == "Normal") return;
    part.cell_styles.emplace_back(std::string(*name), style_xfs[*xf_id]);
  });
  each_in_container(root, "dxfs", "dxf",
                    [&](const XmlElement& d) { part.dxfs.push_back(read_dxf(d, palette, part.num_fmts)); });
  if (const XmlElement* table_styles = child(root, "tableStyles"))
    part.table_styles = read_table_styles(*table_styles, part.dxfs);
  return part;
}

}  // namespace xlsx
