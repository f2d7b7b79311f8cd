#pragma once

// Colours as documents store them: automatic, an explicit RGB value, or a
// slot of the document theme with a tint. They become RGB only when drawn or
// exported (see theme.h), so that changing the theme recolours the document.

#include <cstdint>
#include <optional>
#include <string_view>

namespace model {

// Three channel bytes of a resolved colour.
struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  friend constexpr bool operator==(Rgb, Rgb) = default;

  static constexpr Rgb from_packed(uint32_t rgb) {
    return Rgb{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)};
  }
  constexpr uint32_t packed() const { return (uint32_t(red) << 16) | (uint32_t(green) << 8) | blue; }
};

// Eight bytes, trivially copyable. Only the fields of the active kind carry
// meaning; equality looks at nothing else.
struct Color {
  enum class Kind : uint8_t { Auto, Rgb, Theme };

  Kind kind = Kind::Auto;
  uint8_t theme = 0;  // slot 0..11 when kind is Theme
  int16_t tint = 0;   // thousandths when kind is Theme: 1000 is +1.0, -250 is -0.25
  uint32_t rgb = 0;   // 0xRRGGBB when kind is Rgb

  static constexpr Color automatic() { return Color{}; }
  static constexpr Color from_rgb(uint32_t packed) { return Color{Kind::Rgb, 0, 0, packed & 0xFFFFFFu}; }
  static constexpr Color from_theme(uint8_t slot, int16_t tint_thousandths) {
    return Color{Kind::Theme, slot, tint_thousandths, 0};
  }

  constexpr bool is_auto() const { return kind == Kind::Auto; }
  constexpr bool is_rgb() const { return kind == Kind::Rgb; }
  constexpr bool is_theme() const { return kind == Kind::Theme; }

  friend constexpr bool operator==(const Color& a, const Color& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
      case Kind::Auto:
        return true;
      case Kind::Rgb:
        return a.rgb == b.rgb;
      case Kind::Theme:
        return a.theme == b.theme && a.tint == b.tint;
    }
    return false;
  }
};

// A hash consistent with Color's equality.
uint64_t color_hash(const Color& color);

// "#1f4e79", "1F4E79", " ##1F4E79 " and "FF1F4E79" (alpha first) all give
// 0x1F4E79; any other length or a non-hexadecimal character gives none.
std::optional<uint32_t> parse_hex_color(std::string_view text);

// Moves the lightness of a colour towards white (tint > 0) or black (tint < 0);
// `tint` lies in -1..1. A tint of exactly 0 returns the colour unchanged.
Rgb apply_tint(Rgb color, double tint);

}  // namespace model
