#pragma once

// What the drawing, shape and chart-frame writers share: English Metric
// Units, the "xfrm" element of a drawn object, and colours written as RGB
// with theme colours resolved.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/color.h"
#include "model/drawing.h"
#include "model/theme.h"

namespace xlsx {

using ThemeColors = std::array<uint32_t, model::kThemeColorCount>;

inline constexpr double kEmuPerPixel = 9525;
inline constexpr double kEmuPerPoint = 12700;
inline constexpr double kAngleUnitsPerDegree = 60000;

// Rounded half away from zero; out-of-range values saturate and NaN gives 0.
int64_t emu_round(double value);

// RRGGBB in upper-case hexadecimal of an Rgb or Theme colour (theme slots
// resolved and tinted; a slot past the theme is black); empty for Auto.
std::string rgb_hex(const model::Color& color, const ThemeColors& theme);
// The colour element of a colour: '<a:srgbClr val="RRGGBB"/>' for Rgb; for
// Theme the scheme colour of its slot, its tint as a luminance change
// (lumMod 1-t with lumOff t lighter, lumMod 1+t darker), so that the colour
// follows the theme where it is read (a slot past the theme: black); nothing
// for Auto.
std::string drawingml_color_element(const model::Color& color, const ThemeColors& theme);
// The name a theme slot has in a schemeClr: bg1, tx1, bg2, tx2, accent1..6,
// hlink, folHlink; empty past the last slot.
std::string_view scheme_color_name(uint8_t slot);

// Rotation in degrees reduced to 0..360 (a non-finite or too large value gives 0).
double normalized_rotation(float degrees);
// ' rot=".."' (when not a whole turn), ' flipH="1"', ' flipV="1"'.
std::string xfrm_attrs_text(const model::ShapeFormat& format);
// '<{name}{attrs}><a:off x="0" y="0"/><a:ext cx=".." cy=".."/></{name}>' for
// the anchor's size; the position stays in the anchor.
std::string xfrm_element(std::string_view name, std::string_view attrs, const model::Anchor& anchor);

// The end of an object's "xdr:cNvPr" start tag: "/>", or its click hyperlink
// and the end tag when `link_id` is not empty.
std::string close_object_properties(std::string_view link_id, const std::optional<model::ObjectLink>& link);

}  // namespace xlsx
