#pragma once

// The Colors and Fonts galleries of the Themes group: each keeps what it
// does not choose from the current theme and applies the result through
// pageLayout.theme.

#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"

namespace engine {

struct Engine;

// pageLayout.themeColors {name?, colors?}: the current theme's name unless
// the caller gives one.
CommandResult cmd_theme_colors(Engine& engine, const nlohmann::json& params);
// pageLayout.themeFonts {major?, minor?}: the current name and colours with
// the fonts given.
CommandResult cmd_theme_fonts(Engine& engine, const nlohmann::json& params);

namespace commands {
extern const CommandDef kPageLayoutThemeColors;
extern const CommandDef kPageLayoutThemeFonts;
}  // namespace commands

}  // namespace engine
