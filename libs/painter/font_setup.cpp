/*
 * Wraps font bytes in shared, immutable sources and assembles the default setup from embedded
 * data. A source either views static memory or keeps its own buffer alive alongside the view. The
 * default setup keys those sources by name, and its family lists refer to them through the same
 * names, so a name has to match in both places.
 */
#include "painter/font_setup.h"

extern "C" {
extern const uint8_t varnell_font_hack_start[], varnell_font_hack_end[];
extern const uint8_t varnell_font_ui_start[], varnell_font_ui_end[];
extern const uint8_t varnell_font_emoji_start[], varnell_font_emoji_end[];
extern const uint8_t varnell_font_icons_start[], varnell_font_icons_end[];
}

namespace painter {

std::string FontFamily::debug_text() const {
  switch (kind) {
    case Kind::Proportional:
      return "Proportional";
    case Kind::Monospace:
      return "Monospace";
    case Kind::Name:
      return "Name(\"" + std::string(name_view()) + "\")";
  }
  return {};
}

std::shared_ptr<const FontSource> FontSource::from_static(std::span<const uint8_t> bytes, FontAdjust adjust) {
  auto s = std::make_shared<FontSource>();
  s->bytes = bytes;
  s->adjust = std::move(adjust);
  return s;
}

std::shared_ptr<const FontSource> FontSource::from_owned(std::vector<uint8_t> bytes, uint32_t face_index,
                                                         FontAdjust adjust) {
  auto s = std::make_shared<FontSource>();
  // The vector is moved to the heap first and the span taken from there. Moving the shared pointer
  // afterwards leaves the vector in place, so the view stays valid as long as the source lives.
  auto owned = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
  s->bytes = std::span<const uint8_t>(owned->data(), owned->size());
  s->owned = std::move(owned);
  s->face_index = face_index;
  s->adjust = std::move(adjust);
  return s;
}

bool is_default_symbol_face(std::string_view name) {
  return name == "NotoEmoji-Regular" || name == "emoji-icon-font";
}

FontSetup font_setup_default() {
  auto embedded = [](const uint8_t* start, const uint8_t* end, float scale) {
    FontAdjust adjust;
    adjust.scale = scale;
    return FontSource::from_static(std::span<const uint8_t>(start, size_t(end - start)), std::move(adjust));
  };
  FontSetup setup;
  setup.fonts["Hack"] = embedded(varnell_font_hack_start, varnell_font_hack_end, 1.0f);
  setup.fonts["Ubuntu-Light"] = embedded(varnell_font_ui_start, varnell_font_ui_end, 1.0f);
  setup.fonts["NotoEmoji-Regular"] = embedded(varnell_font_emoji_start, varnell_font_emoji_end, 0.81f);
  setup.fonts["emoji-icon-font"] = embedded(varnell_font_icons_start, varnell_font_icons_end, 0.9f);
  // Order matters: the first listed face that can draw a character wins, and the first face also
  // supplies the family's metrics.
  setup.families[FontFamily::monospace()] = {"Hack", "Ubuntu-Light", "NotoEmoji-Regular", "emoji-icon-font"};
  setup.families[FontFamily::proportional()] = {"Ubuntu-Light", "NotoEmoji-Regular", "emoji-icon-font"};
  return setup;
}

}  // namespace painter
