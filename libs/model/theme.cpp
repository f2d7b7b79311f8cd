/*
 * Turns a stored colour into RGB through the theme, and then into hex text; color_to_hex builds on
 * resolve_color, so both give none for Auto.
 */
#include "model/theme.h"

namespace model {

Theme theme_default() { return Theme{}; }

std::optional<Rgb> resolve_color(const Color& color, const Theme& theme) {
  switch (color.kind) {
    case Color::Kind::Auto:
      return std::nullopt;
    case Color::Kind::Rgb:
      return Rgb::from_packed(color.rgb);
    case Color::Kind::Theme: {
      uint32_t base = color.theme < kThemeColorCount ? theme.colors[color.theme] : 0x000000;
      // The tint is stored in thousandths: 400 means 0.4.
      return apply_tint(Rgb::from_packed(base), color.tint / 1000.0);
    }
  }
  return std::nullopt;
}

std::optional<std::string> color_to_hex(const Color& color, const Theme& theme) {
  std::optional<Rgb> rgb = resolve_color(color, theme);
  if (!rgb) return std::nullopt;
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out(7, '#');
  const uint8_t channels[3] = {rgb->red, rgb->green, rgb->blue};
  for (int i = 0; i < 3; ++i) {
    // Channel i fills positions 1 + 2i and 2 + 2i, high digit first.
    out[1 + 2 * i] = kDigits[channels[i] >> 4];
    out[2 + 2 * i] = kDigits[channels[i] & 0xF];
  }
  return out;
}

}  // namespace model
