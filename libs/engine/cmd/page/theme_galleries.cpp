/*
 * Completes a partial theme choice with values from the active workbook's theme, then runs the
 * pageLayout.theme command with the result. Neither handler changes the workbook itself: each
 * builds a JSON object and returns whatever that command answers. Without an active document both
 * fail before anything is built.
 */
#include "engine/cmd/page/theme_galleries.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/cmd/page_setup/page_theme.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/params.h"

namespace engine {
namespace {

// Drops the bits above the low 24 and pads with zeros to six digits, so 0x00FF becomes "#0000FF".
std::string theme_color_text(uint32_t rgb) { return fmt::format("#{:06X}", rgb & 0xFFFFFFu); }

}  // namespace

CommandResult cmd_theme_colors(Engine& engine, const nlohmann::json& params) {
  Outcome<Document*> doc = active_document(engine);
  if (!doc) return std::move(doc).error();
  nlohmann::json theme = params.is_object() ? params : nlohmann::json::object();
  // Only a missing key is filled in. A `name` that is present, even as null, goes on unchanged for
  // the theme command to judge.
  if (!theme.contains("name")) theme["name"] = doc.value()->workbook->theme->name;
  return engine_execute(engine, commands::kPageLayoutTheme.id, std::move(theme));
}

CommandResult cmd_theme_fonts(Engine& engine, const nlohmann::json& params) {
  Outcome<Document*> doc = active_document(engine);
  if (!doc) return std::move(doc).error();
  // A reference into the workbook, so name and colours are copied into `theme` before the nested
  // command runs and may replace the theme it points to.
  const model::Theme& current = *doc.value()->workbook->theme;
  nlohmann::json colors = nlohmann::json::array();
  for (uint32_t rgb : current.colors) colors.push_back(theme_color_text(rgb));
  // A font that was not given is passed as an explicit null, not left out, so the theme command
  // sees both font keys in every call from here.
  auto member_or_null = [&](const char* key) {
    if (!params.is_object()) return nlohmann::json(nullptr);
    auto it = params.find(key);
    return it == params.end() ? nlohmann::json(nullptr) : *it;
  };
  nlohmann::json theme{{"name", current.name},
                       {"colors", std::move(colors)},
                       {"majorFont", member_or_null("major")},
                       {"minorFont", member_or_null("minor")}};
  return engine_execute(engine, commands::kPageLayoutTheme.id, std::move(theme));
}

namespace commands {

constexpr ParamDef kPageLayoutThemeColorsParams[] = {
    {.name = "name", .type = ParamType::TextOnly, .required = true},
    {.name = "colors", .type = ParamType::Array},
};
const CommandDef kPageLayoutThemeColors = {
    .id = "pageLayout.themeColors",
    .label = "Colors",
    .ribbon = {"Page Layout", "Themes"},
    .doc = R"~({name: theme name | colors: [12 hex]})~",
    .params = kPageLayoutThemeColorsParams,
    .journal = true,
    .undo = true,
    .handler = cmd_theme_colors,
};

constexpr ParamDef kPageLayoutThemeFontsParams[] = {
    {.name = "major", .type = ParamType::TextOnly, .required = true},
    {.name = "minor", .type = ParamType::TextOnly, .required = true},
};
const CommandDef kPageLayoutThemeFonts = {
    .id = "pageLayout.themeFonts",
    .label = "Fonts",
    .ribbon = {"Page Layout", "Themes"},
    .doc = R"~({major, minor})~",
    .params = kPageLayoutThemeFontsParams,
    .journal = true,
    .undo = true,
    .handler = cmd_theme_fonts,
};

}  // namespace commands

}  // namespace engine
