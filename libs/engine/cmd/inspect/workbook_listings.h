#pragma once

// Small answers for the formula editor and the Data tab: the functions used
// most recently, a defined name put into the cell editor, and the tables of
// the workbook.

#include <span>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"

namespace engine {

struct Engine;
class Journal;

// The functions called by the formulas entered with cell.set, newest entry
// first, each name once. The walk stops after the entry that brings the list
// to ten names or more, so it can hold more than ten.
std::vector<std::string> recently_used_functions(const Journal& journal);

// {} -> ["SUM", ...]
CommandResult cmd_formulas_recently_used(Engine& engine, const nlohmann::json& params);
// {name} -> null; starts editing the active cell with "=" and the name.
CommandResult cmd_formulas_use_in_formula(Engine& engine, const nlohmann::json& params);
// {} -> [{name, range, rows, sheet}] for every table, sheets in order.
CommandResult cmd_data_queries_connections(Engine& engine, const nlohmann::json& params);

namespace commands {
extern const CommandDef kFormulasRecentlyUsed;
extern const CommandDef kFormulasUseInFormula;
extern const CommandDef kDataQueriesConnections;
}  // namespace commands

}  // namespace engine
