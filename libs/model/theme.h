#pragma once

// The document theme: twelve colour slots and the heading and body fonts.
// Theme colours are resolved through it whenever something is drawn or
// exported.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "model/color.h"

namespace model {

// Slot order of Theme::colors.
enum ThemeSlot : uint8_t {
  kThemeLt1 = 0,
  kThemeDk1 = 1,
  kThemeLt2 = 2,
  kThemeDk2 = 3,
  kThemeAccent1 = 4,
  kThemeAccent2 = 5,
  kThemeAccent3 = 6,
  kThemeAccent4 = 7,
  kThemeAccent5 = 8,
  kThemeAccent6 = 9,
  kThemeHlink = 10,
  kThemeFolHlink = 11,
};
inline constexpr size_t kThemeColorCount = 12;

struct Theme {
  std::string name = "Quorlin";
  // 0xRRGGBB per slot: lt1, dk1, lt2, dk2, accent1..accent6, hlink, folHlink.
  std::array<uint32_t, kThemeColorCount> colors = {0xFFFFFF, 0x000000, 0xE8E8E8, 0x0E2841,
                                                   0x156082, 0xE97132, 0x196B24, 0x0F9ED5,
                                                   0xA02B93, 0x4EA72E, 0x467886, 0x96607D};
  std::string major_font = "Calibri";  // headings
  std::string minor_font = "Calibri";  // body

  friend bool operator==(const Theme&, const Theme&) = default;
};

Theme theme_default();

// None for Auto; a theme slot above 11 resolves to black.
std::optional<Rgb> resolve_color(const Color& color, const Theme& theme);

// "#RRGGBB" in upper case of the resolved colour; none for Auto.
std::optional<std::string> color_to_hex(const Color& color, const Theme& theme);

}  // namespace model
