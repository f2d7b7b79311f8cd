#include "engine/cmd/insert/cf_rule_commands.h"
#include "engine/cmd/insert/chart_commands.h"
#include "engine/cmd/insert/chart_recommend.h"
#include "engine/cmd/insert/insert_commands.h"
#include "engine/cmd/insert/sparkline_command.h"

namespace engine {

namespace {

constexpr HandlerBinding kInsertObjectHandlers[] = {
    {"insert.chart", cmd_insert_chart},
    {"insert.recommendedCharts", cmd_insert_recommended_charts},
    {"insert.chartRecommendations", cmd_insert_chart_recommendations},
    {"chart.set", cmd_chart_set},
    {"chart.switchRowColumn", cmd_chart_switch_row_column},
    {"chart.delete", cmd_chart_delete},
    {"insert.sparkline", cmd_insert_sparkline},
    {"home.conditionalFormat", cmd_conditional_format},
    {"home.clearRules", cmd_home_clear_rules},
    {"home.manageRules", cmd_home_manage_rules},
};

}  // namespace

std::span<const HandlerBinding> insert_object_handlers() { return kInsertObjectHandlers; }

}  // namespace engine
