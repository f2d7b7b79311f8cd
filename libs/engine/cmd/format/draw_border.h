#pragma once

// Draw Border: one edge, the outline or the full grid, through the border
// presets of home.borders.

#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"

namespace engine {

struct Engine;

// home.drawBorder {edge?: "grid", range, style, color, ...}: runs
// home.borders with the preset the edge names in place of `edge`; every other
// key goes along.
CommandResult cmd_draw_border(Engine& engine, const nlohmann::json& params);

namespace commands {
extern const CommandDef kHomeDrawBorder;
}  // namespace commands

}  // namespace engine
