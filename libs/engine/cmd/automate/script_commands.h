#pragma once

// Scripts: store, list, delete, run and record named lists of command steps.

#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"

namespace engine {

struct Engine;

// {name, commands?}: stores the steps as given, replacing a script of that name.
CommandResult cmd_automate_new_script(Engine& engine, const nlohmann::json& params);
// {name}: removes the script; a missing one is no error.
CommandResult cmd_automate_delete_script(Engine& engine, const nlohmann::json& params);
// {}: the scripts in name order, then a macro project when the file has one.
CommandResult cmd_automate_all_scripts(Engine& engine, const nlohmann::json& params);
// {name, allowFiles?}: replays the steps as the user's own commands, one
// undo step for the whole run. A step that reads or writes a file, or one
// recorded without its password, stops the run before any step runs.
CommandResult cmd_automate_run_script(Engine& engine, const nlohmann::json& params);
// {stop?, name?}: starts a recording, or stops one and saves it as a script.
CommandResult cmd_automate_record_actions(Engine& engine, const nlohmann::json& params);

namespace commands {
extern const CommandDef kViewMacros;
extern const CommandDef kAutomateRecordActions;
extern const CommandDef kAutomateNewScript;
extern const CommandDef kAutomateAllScripts;
extern const CommandDef kAutomateRunScript;
extern const CommandDef kAutomateDeleteScript;
}  // namespace commands

}  // namespace engine
