#include "engine/cmd/whatif/whatif_commands.h"

namespace engine {
namespace {

constexpr HandlerBinding kWhatIfHandlers[] = {
    {"data.goalSeek", cmd_goal_seek},
    {"data.dataTable", cmd_data_table},
    {"data.consolidate", cmd_consolidate},
    {"data.scenarioAdd", cmd_scenario_add},
    {"data.scenarioShow", cmd_scenario_show},
    {"data.scenarioDelete", cmd_scenario_delete},
    {"data.scenarioManager", cmd_scenario_manager},
    {"data.scenarioSummary", cmd_scenario_summary},
    {"data.advancedFilter", cmd_advanced_filter},
};

}  // namespace

std::span<const HandlerBinding> whatif_handlers() { return kWhatIfHandlers; }

}  // namespace engine
