#pragma once

// The Solver family: running Solver on the active sheet's model and writing
// its report sheets.

#include <span>

#include "engine/command_def.h"

namespace engine {

namespace commands {
extern const CommandDef kDataSolver;
extern const CommandDef kDataSolverReport;
}  // namespace commands

CommandResult cmd_solver(Engine& engine, const nlohmann::json& params);
CommandResult cmd_solver_report(Engine& engine, const nlohmann::json& params);

}  // namespace engine
