/*
 * Runs one table of JSON values through parse_color_param and compares each result with the
 * expected colour or nullopt.
 */
#include <gtest/gtest.h>

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/cmd/color_param.h"

namespace engine {
namespace {

using nlohmann::json;

TEST(ColorParam, Forms) {
  struct Case {
    json value;
    std::optional<model::Color> expected;
  };
  // A tint becomes thousandths cut towards zero: -0.25 gives -250, -0.0009 gives 0. Out-of-range
  // numbers are clamped, theme 25 to 11 and tint 3 to 1000. A tint of the wrong type counts as 0,
  // while a negative, fractional or text theme refuses the whole value.
  const Case cases[] = {
      {"AUTO", model::Color::automatic()},
      {"Automatic", model::Color::automatic()},
      {"None", model::Color::automatic()},
      {"#ff0000", model::Color::from_rgb(0xFF0000)},
      {"80FF0000", model::Color::from_rgb(0xFF0000)},
      {"red", std::nullopt},
      {"autom", std::nullopt},
      {12, std::nullopt},
      {true, std::nullopt},
      {nullptr, std::nullopt},
      {json::array({"#ff0000"}), std::nullopt},
      {{{"tint", 0.5}}, std::nullopt},
      {{{"theme", 4}, {"tint", -0.25}}, model::Color::from_theme(4, -250)},
      {{{"theme", 25}}, model::Color::from_theme(11, 0)},
      {{{"theme", 1}, {"tint", 3}}, model::Color::from_theme(1, 1000)},
      {{{"theme", 1}, {"tint", "0.5"}}, model::Color::from_theme(1, 0)},
      {{{"theme", 1}, {"tint", -0.0009}}, model::Color::from_theme(1, 0)},
      {{{"theme", -1}}, std::nullopt},
      {{{"theme", 2.5}}, std::nullopt},
      {{{"theme", "2"}}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_color_param(&c.value), c.expected) << c.value;
  // A null pointer is a separate case from the JSON null in the table, which has an address.
  EXPECT_EQ(parse_color_param(nullptr), std::nullopt);
}

}  // namespace
}  // namespace engine
