#pragma once

// The colour parameter that formatting, border, tab-colour and drawing
// commands share: "none", "auto" or "automatic" (any letter case) for the
// automatic colour, a hex text such as "#1F4E79" or "FF1F4E79", or an object
// {theme: 0..11, tint: -1..1}.

#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "model/color.h"

namespace engine {

// None for an absent value (null pointer) and for anything that is no colour
// in one of the forms above: other texts, numbers, booleans, arrays, and
// objects without a non-negative integer `theme`. A theme above 11 reads as
// 11; the tint is clamped to -1..1 and kept in thousandths, cut toward zero.
std::optional<model::Color> parse_color_param(const nlohmann::json* value);

// What a command that refuses a value it cannot read as a colour says.
inline constexpr std::string_view kColorParamRefusal =
    "`color` must be a color: a hex text such as \"FF0000\", \"auto\" or \"none\", or a theme color "
    "{theme: 0..11, tint: -1..1}";

}  // namespace engine
