#pragma once

// What the grid and the page renderer need to draw an icon-set icon: its
// colour, and for arrow sets the outline of the arrow. Both are pure, so
// screen and page draw the same icon.

#include <array>
#include <cstdint>
#include <string_view>

namespace cf {

struct IconColor {
  uint8_t red = 0, green = 0, blue = 0;
  friend bool operator==(const IconColor&, const IconColor&) = default;
};

// Grey for "gray" sets; a red-to-green ramp for four- and five-icon sets that
// are not arrows; otherwise red, amber for the middle icons, green for the
// last (and any index past it).
IconColor icon_set_color(std::string_view set_name, uint32_t icon_index);

struct IconPoint {
  float x = 0, y = 0;
};

// An arrow in the unit square (y grows downwards), each part a convex
// polygon in drawing order. Diagonal arrows are drawn at 0.8 of full size so
// they fit the same box.
struct ArrowIcon {
  std::array<IconPoint, 3> head;
  std::array<IconPoint, 4> shaft;
};

ArrowIcon arrow_icon_geometry(std::string_view set_name, uint32_t icon_index);

// Whether a set is drawn with arrows: its lower-cased name contains "arrow".
bool is_arrow_icon_set(std::string_view set_name);

}  // namespace cf
