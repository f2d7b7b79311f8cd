#pragma once

// Turning cells into checkboxes: each cell of the target ranges gets the
// checkbox form of its effective style, and an empty cell starts unticked.

#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"

namespace engine {

struct Engine;

// {range | cell, sheet?}: one undo step; a range of more than 100,000
// positions refuses the whole command.
CommandResult cmd_insert_checkbox(Engine& engine, const nlohmann::json& params);

namespace commands {
extern const CommandDef kInsertCheckbox;
}  // namespace commands

}  // namespace engine
