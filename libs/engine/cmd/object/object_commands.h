#pragma once

// Placing a floating object of the active sheet, found by kind and id:
// moving, resizing, rotating and flipping it, deleting it, and choosing how
// it follows the cells under it.

#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"

namespace engine {

struct Engine;

CommandResult cmd_object_move(Engine& engine, const nlohmann::json& params);
CommandResult cmd_object_delete(Engine& engine, const nlohmann::json& params);
CommandResult cmd_object_set_anchor_mode(Engine& engine, const nlohmann::json& params);

namespace commands {
extern const CommandDef kObjectDelete;
extern const CommandDef kObjectMove;
extern const CommandDef kObjectSetAnchorMode;
}  // namespace commands

}  // namespace engine
