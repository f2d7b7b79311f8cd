/*
 * Converts a font size to text and back, and turns a chosen text into the `home.fontSize` command.
 * Both directions go through charconv, which ignores the locale, so the decimal mark is a point
 * everywhere.
 */
#include "ui/ribbon/font_size_text.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

namespace ui {

std::string font_size_text(double size) {
  if (std::isnan(size)) return "NaN";
  char buffer[32];
  // Without a format argument to_chars writes the shortest text that reads back as the same value;
  // 32 bytes hold any double.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, size);
  if (ec != std::errc()) return {};
  return std::string(buffer, end);
}

std::string font_size_text(float size) {
  if (std::isnan(size)) return "NaN";
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, size);
  if (ec != std::errc()) return {};
  return std::string(buffer, end);
}

std::optional<double> parse_font_size(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be consumed: "12pt" stops at the "p" and gives none. "inf" does parse,
  // so finiteness is checked separately.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

void apply_font_size(const CommandRunner& commands, std::string_view text) {
  if (std::optional<double> size = parse_font_size(text))
    commands.run("home.fontSize", nlohmann::json{{"size", *size}});
}

}  // namespace ui
