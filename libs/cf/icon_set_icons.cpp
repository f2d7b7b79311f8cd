/*
 * Picks the colour of an icon from its set name and index, and computes arrow outlines by rotating
 * an upward arrow about the centre of the unit square. The name decides everything about the set:
 * a substring test finds arrow and gray sets, and model::icon_set_size gives the icon count.
 */
#include "cf/icon_set_icons.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "model/rules.h"

namespace cf {
namespace {

// Only the ASCII letters of the name are lowered, so the needle has to be lower case already.
bool lower_name_contains(std::string_view name, std::string_view needle) {
  std::string lower(name);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower.find(needle) != std::string::npos;
}

uint8_t channel(double v) { return static_cast<uint8_t>(std::clamp(std::round(v), 0.0, 255.0)); }

// Clockwise from straight up, in degrees, per icon of an n-icon arrow set.
float arrow_direction(uint32_t icon_count, uint32_t icon_index) {
  static constexpr float kThree[] = {180, 90, 0, 0};
  static constexpr float kFour[] = {180, 135, 45, 0};
  static constexpr float kFive[] = {180, 135, 90, 45};
  // The tables hold four entries, so this keeps the index in bounds; the fifth icon of a five-icon
  // set points straight up this way.
  if (icon_index > 3) return 0;
  if (icon_count == 4) return kFour[icon_index];
  if (icon_count == 5) return kFive[icon_index];
  return kThree[icon_index];
}

}  // namespace

bool is_arrow_icon_set(std::string_view set_name) { return lower_name_contains(set_name, "arrow"); }

IconColor icon_set_color(std::string_view set_name, uint32_t icon_index) {
  if (lower_name_contains(set_name, "gray")) return {128, 128, 128};
  uint32_t n = model::icon_set_size(set_name);
  if (n >= 4 && !is_arrow_icon_set(set_name)) {
    // Index 2 of 5 gives f = 0.5 and the colour 128, 109, 63; the cap holds an index past the end
    // at the last colour.
    double f = std::min(static_cast<double>(icon_index) / (n - 1), 1.0);
    return {channel(209 - 163 * f), channel(59 + 99 * f), channel(47 + 32 * f)};
  }
  if (icon_index == 0) return {209, 59, 47};
  if (icon_index + 1 < n) return {242, 184, 46};
  return {46, 158, 79};
}

ArrowIcon arrow_icon_geometry(std::string_view set_name, uint32_t icon_index) {
  float theta = arrow_direction(model::icon_set_size(set_name), icon_index);
  float s = std::fmod(theta, 90.0f) == 0.0f ? 1.0f : 0.8f;
  float radians = theta * 0.017453292f;
  float S = std::sin(radians), C = std::cos(radians);
  // The base of the head lies this far behind the centre, where the shaft starts, so the two parts
  // overlap. At 0 degrees the tip is (0.5, 0) and the base runs from (0, 0.52) to (1, 0.52).
  const float h = 0.52f - 0.5f;
  ArrowIcon icon;
  icon.head = {{{0.5f + 0.5f * s * S, 0.5f - 0.5f * s * C},
                {0.5f + 0.5f * s * C - h * s * S, 0.5f + 0.5f * s * S + h * s * C},
                {0.5f - 0.5f * s * C - h * s * S, 0.5f - 0.5f * s * S + h * s * C}}};
  icon.shaft = {{{0.5f - 0.19f * s * C, 0.5f - 0.19f * s * S},
                 {0.5f + 0.19f * s * C, 0.5f + 0.19f * s * S},
                 {0.5f + 0.19f * s * C - 0.5f * s * S, 0.5f + 0.19f * s * S + 0.5f * s * C},
                 {0.5f - 0.19f * s * C - 0.5f * s * S, 0.5f - 0.19f * s * S + 0.5f * s * C}}};
  return icon;
}

}  // namespace cf
