/*
 * Builds a complete theme part as one string from the model's name, colours and two Latin fonts.
 * write_theme appends the sections in the fixed order of the format: colour scheme, font scheme,
 * then a format scheme made of constants. Text from the model is escaped before it enters the
 * markup, while element names come from constants. Nothing is read back from an earlier part, so
 * equal themes give equal text.
 */
#include "xlsx/theme_writer.h"

#include <fmt/format.h>

#include "package/xml/xml_write.h"
#include "xlsx/package_names.h"
#include "xlsx/part_xml.h"

namespace xlsx {

namespace {

// Scheme element names in the order the part lists them, with the slot of
// the model's colour list each one takes (the part puts dark before light).
struct SchemeEntry {
  std::string_view element;
  model::ThemeSlot slot;
};
constexpr SchemeEntry kSchemeOrder[] = {
    {"dk1", model::kThemeDk1},         {"lt1", model::kThemeLt1},         {"dk2", model::kThemeDk2},
    {"lt2", model::kThemeLt2},         {"accent1", model::kThemeAccent1}, {"accent2", model::kThemeAccent2},
    {"accent3", model::kThemeAccent3}, {"accent4", model::kThemeAccent4}, {"accent5", model::kThemeAccent5},
    {"accent6", model::kThemeAccent6}, {"hlink", model::kThemeHlink},     {"folHlink", model::kThemeFolHlink},
};

// phClr stands for the colour that the shape using the style supplies, so these fills follow the
// shape.
constexpr std::string_view kSolidPlaceholder = "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>";

// The East Asian and complex script typefaces are written empty, since the model holds only the
// Latin one.
std::string font_element(std::string_view element, std::string_view typeface) {
  return fmt::format("<a:{0}><a:latin typeface=\"{1}\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:{0}>",
                     element, xml_escape_attr(typeface));
}

}  // namespace

std::string write_theme(const model::Theme& theme) {
  // Escaped once here, because the same text goes into three name attributes below.
  const std::string name = xml_escape_attr(theme.name.empty() ? std::string_view("Quorlin") : theme.name);
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  out += fmt::format("<a:theme xmlns:a=\"{}\" name=\"{}\"><a:themeElements><a:clrScheme name=\"{}\">",
                     kDrawingMainNs, name, name);
  for (const SchemeEntry& e : kSchemeOrder) {
    // The mask and the padding together give exactly six digits: 0x0000FF becomes "0000FF".
    out += fmt::format("<a:{0}><a:srgbClr val=\"{1:06X}\"/></a:{0}>", e.element,
                       theme.colors[e.slot] & 0xFFFFFFu);
  }
  out += "</a:clrScheme>";
  out += fmt::format("<a:fontScheme name=\"{}\">", name);
  out += font_element("majorFont", theme.major_font);
  out += font_element("minorFont", theme.minor_font);
  out += "</a:fontScheme><a:fmtScheme name=\"Quorlin\"><a:fillStyleLst>";
  // The format wants at least three entries in each style list, hence the repeats here and below.
  for (int i = 0; i < 3; ++i) out += kSolidPlaceholder;
  out += "</a:fillStyleLst><a:lnStyleLst>";
  // Widths are in EMU, 12700 to the point: 0.5, 1 and 1.5 points.
  for (int width : {6350, 12700, 19050}) {
    out += fmt::format(
        "<a:ln w=\"{}\" cap=\"flat\" cmpd=\"sng\" algn=\"ctr\">{}<a:prstDash val=\"solid\"/></a:ln>", width,
        kSolidPlaceholder);
  }
  out += "</a:lnStyleLst><a:effectStyleLst>";
  for (int i = 0; i < 3; ++i) out += "<a:effectStyle><a:effectLst/></a:effectStyle>";
  out += "</a:effectStyleLst><a:bgFillStyleLst>";
  for (int i = 0; i < 3; ++i) out += kSolidPlaceholder;
  out +=
      "</a:bgFillStyleLst></a:fmtScheme></a:themeElements><a:objectDefaults/><a:extraClrSchemeLst/></"
      "a:theme>";
  return out;
}

}  // namespace xlsx
