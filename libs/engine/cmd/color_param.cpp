/*
 * Reads one JSON value as a colour. parse_color_param deals with keywords and hex texts itself and
 * passes objects to theme_color, which forces index and tint into range; none leaves the choice of
 * error to the command.
 */
#include "engine/cmd/color_param.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/ascii.h"

namespace engine {

namespace {

std::optional<model::Color> theme_color(const nlohmann::json& object) {
  auto theme = object.find("theme");
  if (theme == object.end()) return std::nullopt;
  uint64_t index = 0;
  // The JSON library keeps signed and unsigned integers apart, so both kinds are read; 3.0 is a
  // float and gives none.
  if (theme->is_number_unsigned()) {
    index = theme->get<uint64_t>();
  } else if (theme->is_number_integer()) {
    const int64_t v = theme->get<int64_t>();
    if (v < 0) return std::nullopt;
    index = uint64_t(v);
  } else {
    return std::nullopt;
  }
  double tint = 0;
  if (auto t = object.find("tint"); t != object.end() && t->is_number()) tint = t->get<double>();
  // std::clamp lets NaN through, and converting it to an integer is undefined.
  if (std::isnan(tint)) tint = 0;
  tint = std::clamp(tint, -1.0, 1.0) * 1000.0;
  // Cut toward zero: a tint of -0.2499 becomes -249.9 and is kept as -249.
  const auto thousandths = int16_t(std::trunc(std::clamp(tint, -32768.0, 32767.0)));
  // Limited before narrowing; otherwise 256 would wrap to theme 0.
  return model::Color::from_theme(uint8_t(std::min<uint64_t>(index, 11)), thousandths);
}

}  // namespace

std::optional<model::Color> parse_color_param(const nlohmann::json* value) {
  if (!value) return std::nullopt;
  if (value->is_string()) {
    const std::string_view text = value->get_ref<const std::string&>();
    if (core::ascii_iequals(text, "none") || core::ascii_iequals(text, "auto") ||
        core::ascii_iequals(text, "automatic"))
      return model::Color::automatic();
    if (std::optional<uint32_t> rgb = model::parse_hex_color(text)) return model::Color::from_rgb(*rgb);
    return std::nullopt;
  }
  if (value->is_object()) return theme_color(*value);
  return std::nullopt;
}

}  // namespace engine
