#pragma once

// The Solver family: running Solver on the active sheet's model and writing
// its report sheets.

#include <span>

#include "engine/catalogue.h"

namespace engine {

std::span<const HandlerBinding> solver_handlers();

CommandResult cmd_solver(Engine& engine, const nlohmann::json& params);
CommandResult cmd_solver_report(Engine& engine, const nlohmann::json& params);

}  // namespace engine
