/*
 * Turns model values into the small DrawingML pieces that other writers splice into their
 * elements: whole EMU numbers, colours, rotation and flips, sizes and click links. The functions
 * keep no state, and out-of-range numbers are brought into range rather than refused. Sizes and
 * angles both pass through emu_round, which makes the final integer.
 */
#include "xlsx/drawingml_writer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "package/xml/xml_write.h"
#include "xlsx/package_names.h"

namespace xlsx {

int64_t emu_round(double value) {
  if (std::isnan(value)) return 0;
  // 2^63 as a double: every double below it converts without overflow.
  constexpr double kLimit = 9223372036854775808.0;
  // std::round takes halves away from zero: 2.5 gives 3 and -2.5 gives -3.
  const double r = std::round(value);
  // Converting a double outside the int64_t range is undefined, so the limits are returned
  // instead. The tests differ because -2^63 itself fits while 2^63 does not.
  if (r >= kLimit) return std::numeric_limits<int64_t>::max();
  if (r < -kLimit) return std::numeric_limits<int64_t>::min();
  return int64_t(r);
}

std::string rgb_hex(const model::Color& color, const ThemeColors& theme) {
  uint32_t rgb = 0;
  switch (color.kind) {
    case model::Color::Kind::Auto:
      return {};
    case model::Color::Kind::Rgb:
      rgb = color.rgb;
      break;
    case model::Color::Kind::Theme:
      // A theme index past the end leaves rgb at 0, which is written as 000000.
      if (color.theme < theme.size()) {
        rgb = model::apply_tint(model::Rgb::from_packed(theme[color.theme]), color.tint / 1000.0).packed();
      }
      break;
  }
  // The mask drops the top byte so that the text has exactly six digits: 0xFF12AB34 gives 12AB34.
  return fmt::format("{:06X}", rgb & 0xFFFFFFu);
}

std::string_view scheme_color_name(uint8_t slot) {
  static constexpr std::string_view kNames[] = {"bg1",     "tx1",     "bg2",     "tx2",
                                                "accent1", "accent2", "accent3", "accent4",
                                                "accent5", "accent6", "hlink",   "folHlink"};
  return slot < std::size(kNames) ? kNames[slot] : std::string_view();
}

std::string drawingml_color_element(const model::Color& color, const ThemeColors& theme) {
  if (color.is_auto()) return {};
  const std::string_view scheme = color.is_theme() ? scheme_color_name(color.theme) : std::string_view();
  // Reached by plain RGB colours and by theme slots without a scheme name; both are written as a
  // fixed colour.
  if (scheme.empty()) return "<a:srgbClr val=\"" + rgb_hex(color, theme) + "\"/>";
  // Thousandths of the tint as hundred-thousandths of the luminance.
  const int64_t tint = std::clamp<int64_t>(color.tint, -1000, 1000) * 100;
  std::string out = fmt::format("<a:schemeClr val=\"{}\"", scheme);
  if (tint == 0) return out + "/>";
  // A tint of 400 becomes 40000, giving lumMod 60000 and lumOff 40000; -250 becomes -25000, giving
  // lumMod 75000 alone.
  if (tint > 0)
    return out +
           fmt::format("><a:lumMod val=\"{}\"/><a:lumOff val=\"{}\"/></a:schemeClr>", 100000 - tint, tint);
  return out + fmt::format("><a:lumMod val=\"{}\"/></a:schemeClr>", 100000 + tint);
}

double normalized_rotation(float degrees) {
  if (!std::isfinite(degrees)) return 0;
  // fmod keeps the sign, so -90 stays -90 and becomes 270 below.
  double r = std::fmod(double(degrees), 360.0);
  if (r < 0) r += 360.0;
  // A tiny negative angle plus 360 can round to exactly 360, which must count as 0.
  return r >= 360.0 ? 0 : r;
}

std::string xfrm_attrs_text(const model::ShapeFormat& format) {
  std::string out;
  // Rounding can reach a full turn again, as 359.999999 degrees does; the remainder makes that 0
  // and the attribute is left out.
  const int64_t rot = emu_round(normalized_rotation(format.rotation) * kAngleUnitsPerDegree) % 21'600'000;
  if (rot != 0) out += fmt::format(" rot=\"{}\"", rot);
  if (format.flip_h) out += " flipH=\"1\"";
  if (format.flip_v) out += " flipV=\"1\"";
  return out;
}

std::string xfrm_element(std::string_view name, std::string_view attrs, const model::Anchor& anchor) {
  // A NaN passes through std::max unchanged, and emu_round then makes it 0.
  const double width = std::max(double(anchor.width), 0.0);
  const double height = std::max(double(anchor.height), 0.0);
  return fmt::format("<{0}{1}><a:off x=\"0\" y=\"0\"/><a:ext cx=\"{2}\" cy=\"{3}\"/></{0}>", name, attrs,
                     emu_round(width * kEmuPerPixel), emu_round(height * kEmuPerPixel));
}

std::string close_object_properties(std::string_view link_id, const std::optional<model::ObjectLink>& link) {
  // Both the id and the link are needed; otherwise the tag the caller left open is closed without
  // a child.
  if (link_id.empty() || !link) return "/>";
  std::string out = "><a:hlinkClick r:id=\"" + xml_escape_attr(link_id) + '"';
  if (!link->tooltip.empty()) out += " tooltip=\"" + xml_escape_attr(link->tooltip) + '"';
  out += "/></xdr:cNvPr>";
  return out;
}

}  // namespace xlsx
