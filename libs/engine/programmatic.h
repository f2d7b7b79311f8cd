#pragma once

// Running a command where no window can answer a file dialog: the console
// tool and the headless backend of the MCP server.

#include <span>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/catalogue.h"
#include "engine/engine.h"

namespace engine {

// engine_execute, then the queued interface effects are dropped. A command
// that succeeded only by asking for the "open" or "saveAs" picker fails
// instead with "missing `path`: programmatic calls never open dialogs" (the
// parameters it lacked named after the command); what it did stays done.
CommandResult engine_execute_programmatic(Engine& engine, std::string_view id, nlohmann::json params);

// The answer given once the command's interface effects are known.
CommandResult refuse_file_dialogs(std::string_view id, CommandResult outcome, std::span<const UiEffect> effects);

}  // namespace engine
