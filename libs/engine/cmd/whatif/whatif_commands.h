/*
 * Declares the what-if command definitions together with the handlers they point to, so that a
 * catalogue can collect the former and the definitions can take the addresses of the latter.
 */
#pragma once

// The what-if family: goal seek, data tables, consolidation, scenarios and the advanced filter.

#include <span>

#include "engine/command_def.h"

namespace engine {

namespace commands {
// extern gives these constants external linkage; the source that defines them has to include this
// header for that to take effect.
extern const CommandDef kDataGoalSeek;
extern const CommandDef kDataDataTable;
extern const CommandDef kDataConsolidate;
extern const CommandDef kDataScenarioAdd;
extern const CommandDef kDataScenarioShow;
extern const CommandDef kDataScenarioDelete;
extern const CommandDef kDataScenarioManager;
extern const CommandDef kDataScenarioSummary;
extern const CommandDef kDataAdvancedFilter;
}  // namespace commands

// The handlers share one signature because each is stored in CommandDef::handler; changing one
// alone breaks its definition.
CommandResult cmd_goal_seek(Engine& engine, const nlohmann::json& params);
CommandResult cmd_data_table(Engine& engine, const nlohmann::json& params);
CommandResult cmd_consolidate(Engine& engine, const nlohmann::json& params);
CommandResult cmd_scenario_add(Engine& engine, const nlohmann::json& params);
CommandResult cmd_scenario_show(Engine& engine, const nlohmann::json& params);
CommandResult cmd_scenario_delete(Engine& engine, const nlohmann::json& params);
CommandResult cmd_scenario_manager(Engine& engine, const nlohmann::json& params);
CommandResult cmd_scenario_summary(Engine& engine, const nlohmann::json& params);
CommandResult cmd_advanced_filter(Engine& engine, const nlohmann::json& params);

}  // namespace engine
