#pragma once

// The five clear commands: each passes its kind to one handler that resolves
// the target ranges and runs the clear transaction.

#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"
#include "engine/engine_error.h"

namespace engine {

struct Engine;

// {range?, cell?, sheet?} -> null.
CommandResult cmd_edit_clear_all(Engine& engine, const nlohmann::json& params);
CommandResult cmd_edit_clear_formats(Engine& engine, const nlohmann::json& params);
CommandResult cmd_edit_clear_contents(Engine& engine, const nlohmann::json& params);
CommandResult cmd_edit_clear_comments(Engine& engine, const nlohmann::json& params);
CommandResult cmd_edit_clear_hyperlinks(Engine& engine, const nlohmann::json& params);

namespace commands {
extern const CommandDef kEditClearAll;
extern const CommandDef kEditClearFormats;
extern const CommandDef kEditClearContents;
extern const CommandDef kEditClearComments;
extern const CommandDef kEditClearHyperlinks;
}  // namespace commands

}  // namespace engine
