#pragma once

// Formulas commands that answer without changing the workbook: evaluating a
// formula at a cell, and the list of worksheet functions.

#include <span>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"
#include "functions/function_entry.h"

namespace engine {

struct Engine;

// {"name", "category", "signature", "description"} per registry entry, in order.
void function_infos_json(std::span<const functions::FunctionSpec> entries, std::vector<nlohmann::json>& out);

// The registry's functions, then the forms the evaluator handles itself that
// the registry lacks, sorted by name.
std::vector<nlohmann::json> list_worksheet_functions();

CommandResult cmd_formulas_functions(Engine& engine, const nlohmann::json& params);
CommandResult cmd_formulas_evaluate(Engine& engine, const nlohmann::json& params);

namespace commands {
extern const CommandDef kFormulasFunctions;
extern const CommandDef kFormulasEvaluate;
}  // namespace commands

}  // namespace engine
