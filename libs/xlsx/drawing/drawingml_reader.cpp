/*
 * Turns small DrawingML fragments into model values: colours, rotation and flips, EMU lengths and
 * rich text. Colours are looked up in a fixed order of child elements, and a scheme colour goes
 * through a slot table and a tint calculation before it becomes a theme colour. Nothing here
 * reports an error: input that cannot be read gives none, zero, false or an untouched field.
 */
#include "xlsx/drawing/drawingml_reader.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "xlsx/drawingml_writer.h"

namespace xlsx {
namespace {

constexpr double kMaxPixelExtent = 10'000'000;

// The bg and tx names are aliases of the lt and dk ones, so bg1 and lt1 give the same slot.
// Matching is case-sensitive, and an unknown name gives none.
std::optional<uint8_t> scheme_slot(std::string_view name) {
  struct Slot {
    std::string_view name;
    uint8_t slot;
  };
  static constexpr Slot kSlots[] = {
      {"bg1", model::kThemeLt1},         {"lt1", model::kThemeLt1},
      {"tx1", model::kThemeDk1},         {"dk1", model::kThemeDk1},
      {"bg2", model::kThemeLt2},         {"lt2", model::kThemeLt2},
      {"tx2", model::kThemeDk2},         {"dk2", model::kThemeDk2},
      {"accent1", model::kThemeAccent1}, {"accent2", model::kThemeAccent2},
      {"accent3", model::kThemeAccent3}, {"accent4", model::kThemeAccent4},
      {"accent5", model::kThemeAccent5}, {"accent6", model::kThemeAccent6},
      {"hlink", model::kThemeHlink},     {"folHlink", model::kThemeFolHlink},
  };
  for (const Slot& s : kSlots) {
    if (s.name == name) return s.slot;
  }
  return std::nullopt;
}

// The tint a scheme colour's luminance change stands for, in thousandths:
// lumMod 1-t with lumOff t is the lighter tint t, lumMod 1+t alone the
// darker tint -t. Other changes are not tints and leave the colour as its
// slot's.
int16_t scheme_tint(const XmlElement& scheme) {
  auto value = [&](std::string_view name, int64_t fallback) -> std::optional<int64_t> {
    const XmlElement* e = child(scheme, name);
    if (!e) return fallback;
    auto v = attr(*e, "val");
    return v ? parse_xml_i64(*v) : std::nullopt;
  };
  const std::optional<int64_t> mod = value("lumMod", 100000);
  const std::optional<int64_t> off = value("lumOff", 0);
  // These bounds keep both results below within -1000..1000, which fits an int16_t.
  if (!mod || !off || *mod < 0 || *mod > 100000 || *off < 0 || *off > 100000) return 0;
  // lumMod 75000 alone gives (75000 - 100000) / 100 = -250. With lumMod 40000 and lumOff 60000 the
  // sum is 100000, so the next test gives 600.
  if (*off == 0) return int16_t((*mod - 100000) / 100);
  if (*mod + *off == 100000) return int16_t(*off / 100);
  return 0;
}

std::optional<model::Color> hex_color(std::string_view text) {
  if (auto rgb = model::parse_hex_color(text)) return model::Color::from_rgb(*rgb);
  return std::nullopt;
}

}  // namespace

std::optional<model::Color> read_drawingml_color(const XmlElement& element) {
  if (const XmlElement* srgb = child(element, "srgbClr")) {
    // A val that is present decides the result even when its hex is malformed; only without one
    // does the search go on to the next kind.
    if (auto val = attr(*srgb, "val")) return hex_color(*val);
  }
  if (const XmlElement* sys = child(element, "sysClr")) {
    if (auto last = attr(*sys, "lastClr")) return hex_color(*last);
  }
  if (const XmlElement* scheme = child(element, "schemeClr")) {
    auto val = attr(*scheme, "val");
    // The shortest and longest names in the slot table have 3 and 8 characters (bg1, folHlink), so
    // no other length could match.
    if (!val || val->size() < 3 || val->size() > 8) return std::nullopt;
    if (auto slot = scheme_slot(*val)) return model::Color::from_theme(*slot, scheme_tint(*scheme));
  }
  return std::nullopt;
}

void read_xfrm_attrs(const XmlElement& xfrm, model::ShapeFormat& format) {
  // A missing or unreadable rot leaves the rotation as it was, whereas the flips are overwritten
  // with false.
  if (auto rot = attr_f64(xfrm, "rot")) {
    format.rotation = float(normalized_rotation(float(*rot / kAngleUnitsPerDegree)));
  }
  format.flip_h = attr_bool(xfrm, "flipH").value_or(false);
  format.flip_v = attr_bool(xfrm, "flipV").value_or(false);
}

float emu_to_pixels(std::optional<std::string_view> emu) {
  if (!emu) return 0;
  auto value = parse_xml_i64(*emu);
  if (!value) return 0;
  const double pixels = std::clamp(double(*value) / kEmuPerPixel, -kMaxPixelExtent, kMaxPixelExtent);
  return float(std::max(pixels, 0.0));
}

std::optional<std::string> read_rich_text(const XmlElement& rich) {
  std::string text;
  bool first = true;
  for (const XmlElement& p : rich.children) {
    if (p.name != "p") continue;
    // Empty paragraphs count too: "a", "" and "b" give a, two line feeds, b.
    if (!first) text += '\n';
    first = false;
    for (const XmlElement& r : p.children) {
      if (r.name != "r") continue;
      if (const XmlElement* t = child(r, "t")) text += t->text;
    }
  }
  if (text.empty()) return std::nullopt;
  return text;
}

}  // namespace xlsx
