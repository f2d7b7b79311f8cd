#pragma once

// Running a command: look it up, check that it can run, call its handler
// under a guard, then record the journal entry, the undo entry and the
// version changes the command's flags and effects call for.

#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/result.h"
#include "engine/catalogue.h"
#include "engine/engine_error.h"

namespace engine {

struct Engine;

// Handlers may call this themselves. The inner command's journal entry comes
// before the outer one's and is marked nested; it pushes no undo entry while
// a command with the undo flag encloses it, so the user undoes the whole
// command in one step.
CommandResult engine_execute(Engine& engine, std::string_view id, nlohmann::json params);

// Runs a record already found: the availability check, the handler and the
// recording. engine_execute looks the id up and calls this.
CommandResult execute_command(Engine& engine, const CommandSpec& spec, nlohmann::json params);

}  // namespace engine
